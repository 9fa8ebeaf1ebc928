// Tests of the script's token stream: replacements read in place of names,
// and the bounds that make every expansion end.
#include "ScriptTokens.h"
#include "KeywordTables.h"
#include "MacroTable.h"

#include "streams/Stream.h"
#include "streams/Tokens.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using KT = KeywordTables;

class Expander {
public:
    // The text follows a blank, so that definitions made at 0 come before it.
    explicit Expander(const char* text) {
        input.put((std::string(" ") + text).c_str());
        input.seek(0);
        tokens.setStreams(&input, nullptr);
        tokens.tokens = &KT::controlKeywords();
        KT::controlKeywords().prepare();
        tokens.macros = &table;
    }
    void define(const char* name, const char* body) { table.define(0, name, body); }
    // The tokens up to the end, each word that is a macro read as its
    // replacement; words and numbers by their text, others by their code.
    std::string words() {
        std::string out;
        for (int type = tokens.nextToken(); type != tokenEnd; type = tokens.nextToken()) {
            if (type == tokenIdent && tokens.expand(tokens.tag.text()) > 0)
                continue;
            if (!out.empty())
                out += ' ';
            if (type == tokenIdent || type == tokenInteger || (type & KT::typeBit) != 0 ||
                (type & KT::styleBit) != 0)
                out += tokens.tag.text();
            else
                out += type == '\n' ? std::string("\\n") : std::string(1, static_cast<char>(type));
        }
        return out;
    }

    Stream input;
    MacroTable table;
    ScriptTokens tokens;
};

TEST(ScriptTokensTest, ReplacementsAreReadInPlaceOfNames) {
    Expander e("MY_COMBO_SORTED | CBS_SORT, SELF NESTED\n");
    e.define("MY_COMBO", "CBS_DROPDOWNLIST | WS_VSCROLL");
    e.define("MY_COMBO_SORTED", "MY_COMBO | LBS_SORT");
    // A macro is not expanded inside its own replacement.
    e.define("SELF", "x SELF y");
    e.define("NESTED", "INNER");
    e.define("INNER", "1 2");
    EXPECT_EQ(e.words(),
              "CBS_DROPDOWNLIST | WS_VSCROLL | LBS_SORT | CBS_SORT , x SELF y 1 2 \\n");
    EXPECT_FALSE(e.tokens.expanding());
}

TEST(ScriptTokensTest, StatementMacrosKeepTheirLines) {
    Expander e("OK_CANCEL\nEND");
    e.define("OK_CANCEL", "DEFPUSHBUTTON \"OK\", IDOK, 1, 2, 3, 4 \n"
                          "PUSHBUTTON \"Cancel\", IDCANCEL, 5, 6, 7, 8");
    ASSERT_EQ(e.tokens.nextToken(), tokenIdent);
    uint32_t at = e.tokens.scriptPosition();
    ASSERT_EQ(e.tokens.expand("OK_CANCEL", true), 1);
    std::string line;
    for (int type = e.tokens.nextToken(); type != '\n'; type = e.tokens.nextToken()) {
        ASSERT_NE(type, tokenEnd);
        // Inside a replacement the place is that of the name.
        EXPECT_EQ(e.tokens.scriptPosition(), at);
    }
    EXPECT_EQ(e.tokens.nextToken(), KT::pushButtonType);
    // Without `keepLines` the line end is a blank.
    Expander flat("OK_CANCEL");
    flat.define("OK_CANCEL", "A \n B");
    EXPECT_EQ(flat.words(), "A B");
}

TEST(ScriptTokensTest, NestingAndGrowthAreBounded) {
    {
        // A chain of 100 macros, each naming the next: 64 are read, then a
        // warning (once) and the name stays.
        Expander e("C100 C100");
        for (int i = 1; i <= 100; ++i)
            e.define(("C" + std::to_string(i)).c_str(), ("C" + std::to_string(i - 1)).c_str());
        testing::internal::CaptureStdout();
        std::string words = e.words();
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(words, "C36 C36");
        EXPECT_EQ(printed, "warning: line 0: `C36' is not expanded: macros nest too deeply\n");
    }
    {
        // Each macro doubles the one before: the replacements stop growing
        // once the script's allowance is spent.
        Expander e("A40 A1");
        e.define("A0", "x");
        for (int i = 1; i <= 40; ++i) {
            std::string before = "A" + std::to_string(i - 1);
            e.define(("A" + std::to_string(i)).c_str(), (before + " " + before).c_str());
        }
        e.table.allowance = 1000;
        testing::internal::CaptureStdout();
        std::string words = e.words();
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_LT(words.size(), 2000u);
        EXPECT_NE(printed.find("is not expanded: the macros of the script expand too far\n"),
                  std::string::npos);
        EXPECT_EQ(printed.find('\n'), printed.size() - 1) << printed;
        // Later names stay as written.
        EXPECT_EQ(words.substr(words.size() - 3), " A1");
    }
}

TEST(ScriptTokensTest, RewindDropsLaterReplacements) {
    Expander e("ONE rest");
    e.define("ONE", "1 TWO");
    e.define("TWO", "2");
    ASSERT_EQ(e.tokens.nextToken(), tokenIdent);
    ScriptTokens::Mark outside = e.tokens.mark();
    ASSERT_EQ(e.tokens.expand("ONE"), 1);
    EXPECT_EQ(e.tokens.nextToken(), tokenInteger);
    ScriptTokens::Mark inside = e.tokens.mark();
    ASSERT_EQ(e.tokens.nextToken(), tokenIdent);
    ASSERT_EQ(e.tokens.expand("TWO"), 1);
    EXPECT_EQ(e.tokens.nextToken(), tokenInteger);
    EXPECT_STREQ(e.tokens.tag.text(), "2");
    // Back into ONE's replacement, TWO dropped.
    ASSERT_EQ(e.tokens.rewind(inside), 1);
    EXPECT_EQ(e.tokens.nextToken(), tokenIdent);
    EXPECT_STREQ(e.tokens.tag.text(), "TWO");
    ASSERT_EQ(e.tokens.rewind(outside), 1);
    EXPECT_FALSE(e.tokens.expanding());
    EXPECT_EQ(e.tokens.nextToken(), tokenIdent);
    EXPECT_STREQ(e.tokens.tag.text(), "rest");
    // A replacement that has ended cannot be gone back into.
    Expander ended("ONE rest");
    ended.define("ONE", "1");
    ended.tokens.nextToken();
    ASSERT_EQ(ended.tokens.expand("ONE"), 1);
    ScriptTokens::Mark place = ended.tokens.mark();
    ended.tokens.nextToken();
    ended.tokens.nextToken(); // "rest": the replacement has ended
    EXPECT_EQ(ended.tokens.rewind(place), 0);
    EXPECT_STREQ(ended.tokens.tag.text(), "rest");
}

} // namespace
