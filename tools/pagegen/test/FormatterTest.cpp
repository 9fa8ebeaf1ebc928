// Tests of the formatter on memory streams.
#include "Formatter.h"

#include "Definitions.h"
#include "TestSupport.h"

#include "streams/TokenStream.h"

#include "support/ClassNames.h"
#include "support/Timing.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {
struct Fixture {
    Definitions defs;
    TokenStream tokens;
    Stream output;
    Formatter formatter{defs, output};
    explicit Fixture(const std::string& definitions) {
        Stream input;
        fill(input, definitions);
        defs.readStream(tokens, input);
    }
    std::string format(const std::string& text) {
        Stream input;
        fill(input, text);
        output.clear();
        formatter.formatStream(tokens, input);
        output.setLength(output.tell());
        return contents(output);
    }
};
} // namespace

TEST(Formatter, FillTemplate) {
    Fixture s("");
    s.formatter.currentClass.put("List");
    struct Case {
        const char* templateText;
        const char* result;
    };
    const Case cases[] = {
        {"", ""},
        {"...", "X"},
        {"[...|...]", "[X|X]"},
        {"CLASSNAME::...", "List::X"},
        // Letters that can begin no keyword are skipped, so a prefix does not
        // hide the keyword; a longer word does.
        {"xCLASSNAME CLASSNAMES ....", "xList CLASSNAMES X."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateText);
        Stream t;
        fill(t, c.templateText);
        String text("X");
        EXPECT_EQ(contents(s.formatter.fillTemplate(&t, text)), c.result);
    }
    String text("X");
    EXPECT_EQ(contents(s.formatter.fillTemplate(nullptr, text)), "");
}

TEST(Formatter, ClassNameIsCappedAt200Characters) {
    Fixture s("tag \"Class\"\" tag \"Id\"CLASSNAME\"");
    std::string name(300, 'A');
    EXPECT_EQ(s.format("$Class$" + name + "\f$Id$x\f"), std::string(200, 'A'));
}

TEST(Formatter, UnbalancedSpanStopsTheText) {
    Fixture s("delimit \"<>\"[...]\"");
    Stream input;
    fill(input, "a<" + std::string(31, 'b') + ">c\fd\fe");
    s.tokens.tokens = &s.defs.textKeywords;
    s.defs.textKeywords.prepare();
    testing::internal::CaptureStdout();
    EXPECT_EQ(s.formatter.formatText(s.tokens, Formatter::noEnd, s.output, input), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Unbalanced delimitor\n`" + std::string(30, 'b') + "...'");
    EXPECT_EQ(input.tell(), 36) << "the input stands after the form feed";
    EXPECT_EQ(s.format("a<" + std::string(30, 'b') + ">c"), "a[" + std::string(30, 'b') + "]c");
}

TEST(Formatter, ManyReplaceWordsCostLinearTime) {
    // A glossary of member names all beginning with "get" (their String
    // hashes share few values), and a document of four words per key, half
    // of them keys: reading and formatting both grow with the size alone.
    struct Size {
        std::string definitions, document, expected;
        std::unique_ptr<Fixture> read;
    };
    std::map<uint32_t, Size> sizes;
    for (uint32_t keys : {5000u, 20000u}) {
        Size& z = sizes[keys];
        z.definitions = "preamble\n";
        for (uint32_t i = 0; i < keys; ++i)
            z.definitions +=
                "replace \"get" + className(i) + "\"<b>" + std::to_string(i) + "</b>\"\n";
        for (uint32_t i = 0; i < 2 * keys; ++i) {
            z.document += "get" + className((i * 7919) % keys) + " word ";
            z.expected += "<b>" + std::to_string((i * 7919) % keys) + "</b> word ";
        }
        z.read = std::make_unique<Fixture>(z.definitions);
        EXPECT_EQ(z.read->format(z.document), z.expected);
    }
    auto [read1, read4] =
        bestTimes([&](uint32_t keys) { Fixture f(sizes[keys].definitions); }, 5000, 20000);
    auto [format1, format4] = bestTimes(
        [&](uint32_t keys) { sizes[keys].read->format(sizes[keys].document); }, 5000, 20000);
    EXPECT_LT(read4, 8 * read1 + 0.05) << read1 << " " << read4;
    EXPECT_LT(format4, 8 * format1 + 0.05) << format1 << " " << format4;
}
