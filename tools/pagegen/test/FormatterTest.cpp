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
#include <vector>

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
    // The whole page of `docs`, as the driver writes it: the files scanned
    // first when the page needs it, the preamble, the files, the postamble.
    std::string page(const std::vector<std::string>& docs) {
        std::vector<Stream> inputs(docs.size());
        for (size_t i = 0; i < docs.size(); ++i)
            fill(inputs[i], docs[i]);
        if (defs.needsPage()) {
            for (size_t i = 0; i < docs.size(); ++i)
                formatter.scanStream(tokens, inputs[i], static_cast<uint32_t>(i));
            formatter.finishScan();
        }
        output.clear();
        formatter.writeFrame(defs.preambleText);
        for (size_t i = 0; i < docs.size(); ++i)
            formatter.formatStream(tokens, inputs[i], static_cast<uint32_t>(i));
        formatter.writeFrame(defs.postambleText);
        output.setLength(output.tell());
        return contents(output);
    }
};

// A small page definition: classes with ids, linked base lists, member ids,
// an index in the preamble and another in the postamble.
const char* const pageDefinitions = "[INDEX]\n"
                                    "preamble\n"
                                    "tagid \"Class\"class-CLASSNAME\"\n"
                                    "tag \"Class\"<h id=ANCHOR>CLASSNAME</h>\"\n"
                                    "tag \"Super Classes\"(...)\"\n"
                                    "taglinks \"Super Classes\"<a ANCHOR>...</a>\"\n"
                                    "tagid \"Id\"CLASSNAME-...\"\n"
                                    "tag \"Id\"<i id=ANCHOR>\"\n"
                                    "classindex \"INDEX\"{...=ANCHOR}\"\n"
                                    "classindex \"LIST\"CLASSNAME \"\n"
                                    "replace \"<\"&lt;\" replace \">\"&gt;\"\n"
                                    "replace \"None\"-\"\n"
                                    "postamble\n"
                                    "LIST.";

// A section is `$tag$text` closed by a form feed; ids takes further sections already in that form.
std::string doc(const std::string& name, const std::string& bases, const std::string& ids = "") {
    return "$Class$" + name + "\f$Super Classes$" + bases + "\f" + ids;
}
} // namespace

TEST(Formatter, FillTemplate) {
    Fixture s("");
    // No document is read here, so the class name that CLASSNAME stands for is set by hand.
    s.formatter.currentClass.put("List");
    struct Case {
        const char* templateText;
        const char* result;
    };
    // Three dots are the keyword for the text, so "...." gives "X" and one dot that is copied.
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
    // A missing template gives empty text, just like an empty one.
    EXPECT_EQ(contents(s.formatter.fillTemplate(nullptr, text)), "");
}

TEST(Formatter, ClassNameIsCappedAt200Characters) {
    // The Class template is empty, so that section writes nothing but still sets the name, which
    // the Id section then prints.
    Fixture s("tag \"Class\"\" tag \"Id\"CLASSNAME\"");
    std::string name(300, 'A');
    EXPECT_EQ(s.format("$Class$" + name + "\f$Id$x\f"), std::string(200, 'A'));
}

TEST(Formatter, UnbalancedSpanStopsTheText) {
    Fixture s("delimit \"<>\"[...]\"");
    Stream input;
    // The span holds 31 characters, one more than is allowed, so its closing '>' is not reached.
    // Two more form feed parts follow, to show how much input is given up.
    fill(input, "a<" + std::string(31, 'b') + ">c\fd\fe");
    // formatText is called directly here, so the keyword table has to be chosen and prepared
    // first.
    s.tokens.tokens = &s.defs.textKeywords;
    s.defs.textKeywords.prepare();
    testing::internal::CaptureStdout();
    EXPECT_EQ(s.formatter.formatText(s.tokens, Formatter::noEnd, s.output, input), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Unbalanced delimitor\n`" + std::string(30, 'b') + "...'");
    // 2 characters for "a<", 31 for the span, 2 for ">c" and 1 for the form feed make 36; the text
    // behind it has not been read.
    EXPECT_EQ(input.tell(), 36) << "the input stands after the form feed";
    // With 30 characters the span is still accepted, which fixes the limit from the other side.
    // The same fixture is used, so the failure before has left nothing behind.
    EXPECT_EQ(s.format("a<" + std::string(30, 'b') + ">c"), "a[" + std::string(30, 'b') + "]c");
}

TEST(Formatter, IndexLinksAndIds) {
    struct Case {
        const char* about;
        std::vector<std::string> docs;
        const char* page;
    };
    // Each expected page is the sorted index in brackets, a line break, the formatted documents, a
    // line break and the postamble with its list and a dot. In the overload case the third f
    // becomes A-f-3 although g stands between, and an empty member name leaves the id "A-". In the
    // case of the classes "class" and "x", member x of the first wants class-x, which the scan has
    // already given to the later class, so it gets class-x-2.
    const Case cases[] = {
        {"the index is sorted ignoring case; bases with a section link, others stay text",
         {doc("b", "None"), doc("C", "b, Other"), doc("a", "C")},
         "[{a=class-a}{b=class-b}{C=class-C}]\n"
         "<h id=class-b>b</h>(-)<h id=class-C>C</h>(<a class-b>b</a>, Other)"
         "<h id=class-a>a</h>(<a class-C>C</a>)\n"
         "a b C ."},
        {"names are formatted in the index, the heading and the links; ids hold id text",
         {doc("M<int>", "None"), doc("N", "M<int>")},
         "[{M&lt;int&gt;=class-M.3Cint.3E}{N=class-N}]\n"
         "<h id=class-M.3Cint.3E>M&lt;int&gt;</h>(-)"
         "<h id=class-N>N</h>(<a class-M.3Cint.3E>M&lt;int&gt;</a>)\n"
         "M&lt;int&gt; N ."},
        {"overloads and a definition after its declaration get ids of their own",
         {doc("A", "None", "$Id$f\f$Id$f\f$Id$g\f$Id$f\f$Id$operator<\f$Id$\f")},
         "[{A=class-A}]\n<h id=class-A>A</h>(-)"
         "<i id=A-f><i id=A-f-2><i id=A-g><i id=A-f-3><i id=A-operator.3C><i id=A->\n"
         "A ."},
        {"a second class of one name: its own id, links go to the first",
         {doc("A", "None", "$Id$f\f"), doc("A", "None", "$Id$f\f"), doc("B", "A")},
         "[{A=class-A}{A=class-A-2}{B=class-B}]\n"
         "<h id=class-A>A</h>(-)<i id=A-f>"
         "<h id=class-A-2>A</h>(-)<i id=A-f-2>"
         "<h id=class-B>B</h>(<a class-A>A</a>)\n"
         "A A B ."},
        {"a member id never takes a class id",
         {doc("class", "None", "$Id$x\f"), doc("x", "None")},
         "[{class=class-class}{x=class-x}]\n"
         "<h id=class-class>class</h>(-)<i id=class-x-2>"
         "<h id=class-x>x</h>(-)\n"
         "class x ."},
        {"list items are split at comma and blank only; an empty list stays empty",
         {doc("A", "A,B, , A"), doc("B", "")},
         "[{A=class-A}{B=class-B}]\n"
         "<h id=class-A>A</h>(A,B, , <a class-A>A</a>)<h id=class-B>B</h>()\n"
         "A B ."},
        {"qualified and template names link to the class of their last name",
         {doc("Base", "None"), doc("D", "ns::Base, Base<K, V>, ::Base, Based, std::vector<Base>")},
         "[{Base=class-Base}{D=class-D}]\n"
         "<h id=class-Base>Base</h>(-)"
         "<h id=class-D>D</h>(<a class-Base>ns::Base</a>, <a class-Base>Base&lt;K, V&gt;</a>, "
         "<a class-Base>::Base</a>, Based, std::vector&lt;Base&gt;)\n"
         "Base D ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.about);
        // A fresh fixture for each case: ids already given out would otherwise put suffixes on the
        // next page.
        Fixture s(pageDefinitions);
        EXPECT_EQ(s.page(c.docs), c.page);
    }
}

TEST(Formatter, DefaultTemplateAndTagName) {
    struct Case {
        const char* definitions;
        std::string text;
        const char* result;
    };
    // A section leaves no separator behind, so "T t-T" and "T t-T-2" run together as "T t-TT
    // t-T-2". An empty tag name also takes the default template, and `$$z` gives ": z;".
    // Replacements apply to the tag name too, so a&b prints as a&amp;b. In the last case the 31
    // characters break the span limit: only "$a$" remains, and the sections after it are lost as
    // well.
    const Case cases[] = {
        // Without tagdefault a tag without template stays as it is.
        {"tag \"Id\"[...]\"", "$Id$a\f$param$x y\f", "[a]$param$x y\f"},
        {"tag \"Id\"[...]\" tagdefault \"\"TAGNAME: ...;\"", "$Id$a\f$param$x y\f$$z\f",
         "[a]param: x y;: z;"},
        {"tagdefault \"\"<TAGNAME>\" replace \"&\"&amp;\"", "$a&b$\f", "<a&amp;b>"},
        {"tag \"T\"TAGNAME ANCHOR\" tagid \"T\"t-TAGNAME\"", "$T$x\f$T$y\f", "T t-TT t-T-2"},
        // An unbalanced span in a section with the default template loses it.
        {"tagdefault \"\"[...]\" delimit \"<>\"<...>\"",
         "$a$<" + std::string(31, 'x') + ">\fb\f$c$d\f", "$a$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definitions);
        Fixture s(c.definitions);
        // One case reports an unbalanced span; the capture keeps that message out of the test log,
        // and its text is not checked here.
        testing::internal::CaptureStdout();
        EXPECT_EQ(s.format(c.text), c.result);
        testing::internal::GetCapturedStdout();
    }
}

TEST(Formatter, ScanFindsTheClassesFormattingFinds) {
    // Escaped dollar signs and spans that hold one do not begin a section,
    // a class without template is still a class of the page (without an id
    // to link to), and the scan changes neither the class name nor the ids.
    Fixture s("tag \"Id\"<CLASSNAME:ANCHOR>\" tagid \"Id\"...\" delimit \"{}\"...\""
              " classindex \"I\"[...|ANCHOR]\"");
    // A name that occurs in neither document, so any change the scan made to it would show.
    s.formatter.currentClass.put("Before");
    Stream a;
    fill(a, "a\\$b\f{$Class$}$Class$A\f$Id$f\f");
    Stream b;
    fill(b, "$Class$B\f");
    s.formatter.scanStream(s.tokens, a, 0);
    s.formatter.scanStream(s.tokens, b, 1);
    EXPECT_EQ(s.formatter.currentClass.compareText("Before"), 0);
    // Only the two real Class sections count; the one inside the braces does not.
    ASSERT_EQ(s.formatter.page.classCount(), 2u);
    s.output.clear();
    Stream frame;
    // The frame is nothing but the index name. Its template is filled once for each class, and the
    // part for ANCHOR stays empty because Class has no tagid.
    fill(frame, "I");
    s.formatter.writeFrame(frame);
    s.formatter.formatStream(s.tokens, a, 0);
    s.output.setLength(s.output.tell());
    // Class has no template: the next section with one names the class.
    EXPECT_EQ(contents(s.output), "[A|][B|]a\\$b\f$Class$$Class$A\f<f:f>");
}

TEST(Formatter, ManyReplaceWordsCostLinearTime) {
    // A glossary of member names all beginning with "get" (their String
    // hashes share few values), and a document of four words per key, half
    // of them keys: reading and formatting both grow with the size alone.
    struct Size {
        // One entry for each input size, built before the clock starts so that making the strings
        // is not timed.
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
        // 7919 has no factor in common with 5000 or 20000, so the 2 * keys steps hit each key
        // exactly twice in scattered order. With 5000 keys, i = 1 gives key 2919. The largest
        // product, 39999 * 7919, still fits in 32 bits.
        for (uint32_t i = 0; i < 2 * keys; ++i) {
            z.document += "get" + className((i * 7919) % keys) + " word ";
            z.expected += "<b>" + std::to_string((i * 7919) % keys) + "</b> word ";
        }
        // Kept for the second measurement, which then times formatting alone without reading the
        // definitions again.
        z.read = std::make_unique<Fixture>(z.definitions);
        EXPECT_EQ(z.read->format(z.document), z.expected);
    }
    auto [read1, read4] =
        bestTimes([&](uint32_t keys) { Fixture f(sizes[keys].definitions); }, 5000, 20000);
    auto [format1, format4] = bestTimes(
        [&](uint32_t keys) { sizes[keys].read->format(sizes[keys].document); }, 5000, 20000);
    // Four times the input should take about four times as long, while quadratic work would take
    // sixteen; the factor 8 lies between the two. The 0.05 absorbs noise when the times are very
    // short.
    EXPECT_LT(read4, 8 * read1 + 0.05) << read1 << " " << read4;
    EXPECT_LT(format4, 8 * format1 + 0.05) << format1 << " " << format4;
}

namespace {
// A structured page in few characters: every directive of one and the
// words its templates know.
const char* const structuredDefinitions =
    "MEMBERS|TREE\n"
    "preamble\n"
    "tagid \"Class\"c-CLASSNAME\"\n"
    "tag \"Class\"[QUALIFIEDNAME TEMPLATEHEAD ABSTRACT: BRIEF]\"\n"
    "tag \"Namespace\"\" tag \"Template\"\" tag \"Abstract\"\" tag \"Brief\"\"\n"
    "tag \"Super Classes\"{...}SUMMARY INHERITED\"\n"
    "summaryentry \"\"<ANCHOR ...: BRIEF>\"\n"
    "summarygroup \"public functions\"PF(...)\"\n"
    "summarygroup \"private data\"PD(...)\"\n"
    "inheritedgroup \"\"IN[CLASSNAME ...]\"\n"
    "inheritedentry \"\"<ANCHOR ...>\"\n"
    "tag \"Access\"\" tagid \"Id\"CLASSNAME-...\" tag \"Id\"#ANCHOR\"\n"
    "tag \"Declaration\"D(...)\" tagxref \"Declaration\"<ANCHOR ...>\"\n"
    "tag \"Description\"...\" tagmarkup \"Description\"\"\n"
    "tagrun \"param, tparam\"T(...)\" tag \"param\"HEAD=REST;\" tag \"tparam\"t:HEAD;\"\n"
    "tag \"see\"S(...)\" tagxref \"see\"<ANCHOR ...>\"\n"
    "textmarkup \"paragraph\"P(...)\" textmarkup \"list\"L(...)\" textmarkup \"item\"I(...)\"\n"
    "textmarkup \"numbered\"N(...)\" textmarkup \"code\"C(...)\" textmarkup \"span\"`...`\"\n"
    "replace \"<\"&lt;\"\n"
    "memberindex \"MEMBERS\"{... CLASSNAME ANCHOR}\"\n"
    "classtree \"TREE\"(...CHILDREN)\" classtreelist \"\"[...]\"\n"
    "postamble\n";
} // namespace

TEST(Formatter, StructuredPage) {
    Fixture s(structuredDefinitions);
    const std::string base = "$Class$Base\f$Super Classes$None\f"
                             "$Access$public\f$Declaration$void run(Shape* s)\f$Id$run\f"
                             "$Description$Runs it.\f"
                             "$Access$private\f$Declaration$int n;\f$Id$n\f";
    const std::string shape =
        "$Class$Shape\f$Super Classes$Base\f$Namespace$sf\f$Template$template <int N>\f"
        "$Abstract$abstract\f$Brief$A shape.\f$Description$A shape.\n\nMore.\f"
        "$Access$public\f$Declaration$int area(const Base& b) const\f$Id$area\f"
        "$Brief$The area.\f$Description$The area.\n\n- one\n  - inside\n- two `x<y`\n\n1. first\n\n```\ncode<\n```\f"
        "$param$b the base\f$tparam$N the count\f$see$`run`, Base::run, area(const Base&), `none`\f"
        "$Declaration$int area(const Base& b) const\f$Id$area\f$Description$Defined.\f";
    const std::string page = s.page({base, shape});
    EXPECT_EQ(page,
              // The member index (sorted, with each member's class) and the hierarchy.
              "{area Shape Shape-area}{n Base Base-n}{run Base Base-run}|(Base[(Shape)])\n"
              // Base: its summary, and its members; "Shape" names no class yet linked.
              "[Base  : ]{None}PF(<Base-run run: Runs it.>)PD(<Base-n n: >) "
              "D(void run(<c-Shape Shape>* s))#Base-runP(Runs it.)D(int n;)#Base-n"
              // Shape: qualified, template head, abstract mark and brief; what it
              // inherits from Base; a definition's records go to the same member;
              // "see also" names members of the class and of its bases.
              "[sf::Shape template &lt;int N> abstract: A shape.]{Base}PF(<Shape-area area: The "
              "area.>) IN[Base <Base-run run>]P(A shape.)P(More.)"
              "D(int area(const <c-Base Base>& b) const)#Shape-areaP(The area.)"
              "L(I(oneL(I(inside)))I(two `x&lt;y`))N(I(first))C(code&lt;)T(b=the base;t:N;)"
              "S(<Base-run run>, <Base-run Base::run>, <Shape-area area>(const <c-Base Base>&), `none`)"
              "D(int area(const <c-Base Base>& b) const)#Shape-area-2P(Defined.)\n");
}

TEST(Formatter, OldDefinitionsIgnoreTheWordsOfAStructuredPage) {
    // Without a directive of a structured page the new words are text, and
    // runs, blocks and links are not made.
    Fixture s("preamble tagid \"Id\"CLASSNAME-...\" tag \"Id\"<ANCHOR HEAD REST SUMMARY>\" "
              "tag \"Description\"(...)\" postamble");
    EXPECT_EQ(s.format("$Class$A\f$Id$f\f$Description$One.\n\n- two\f"),
              "$Class$A\f<A-f HEAD REST SUMMARY>(One.\n\n- two)");
}

TEST(Formatter, ClassRunWrapsAClassAfterTheNamedSection) {
    // The run opens after the section its key names and closes before the
    // next class, or at the end of the file; a run of sections inside it
    // closes first.
    Fixture s("preamble tag \"Class\"<CLASSNAME>\" tag \"Super Classes\"b\" tag \"param\"p\" "
              "tag \"Id\"i\" tagrun \"param\"[...]\" classrun \"Super Classes\"{QUALIFIEDNAME ...}\" "
              "postamble");
    EXPECT_EQ(s.page({"$Class$A\f$Super Classes$None\f$Id$f\f$param$x\f$Class$B\f$Id$g\f",
                      "$Class$C\f$Super Classes$A\f$param$y\f"}),
              "<A>b{A i[p]}<B>i<C>b{C [p]}");
}

TEST(Formatter, AMemberNamedLikeALaterClassNeverTakesItsId) {
    // Ids alone, without an index or links: classes still get theirs first.
    Fixture s("preamble tagid \"Class\"CLASSNAME\" tag \"Class\"<h id=ANCHOR>\" "
              "tagid \"Id\"...\" tag \"Id\"<i id=ANCHOR>\" postamble");
    EXPECT_EQ(s.page({"$Class$Alpha\f$Id$Zeta\f", "$Class$Zeta\f$Id$Zeta\f"}),
              "<h id=Alpha><i id=Zeta-2><h id=Zeta><i id=Zeta-3>");
}

TEST(Formatter, NestedLineTemplateIndentsListsInsideItems) {
    // Markdown nests a list by indenting it: with a "nested line" template a
    // list inside an item (of a text, or of the hierarchy) comes on lines of
    // its own, each through that template, at every depth; without one it
    // stays as it was.
    const std::string lists = "$Class$Base\f$Super Classes$None\f"
                              "$Description$- a\n  - b\n    1. c\n  - d\n- e\n\nAfter.\f"
                              "$Class$Mid\f$Super Classes$Base\f$Class$Leaf\f$Super Classes$Mid\f";
    const std::string markdown = "TREE\npreamble\n"
                                 "tag \"Class\"\" tag \"Super Classes\"\" tag \"Description\"...\"\n"
                                 "tagmarkup \"Description\"\"\n"
                                 "textmarkup \"paragraph\"...\n\" textmarkup \"list\"...\n\"\n"
                                 "textmarkup \"numbered\"...\" textmarkup \"item\"- ...\n\"\n"
                                 "textmarkup \"numbered item\"1. ...\n\"\n"
                                 "classtree \"TREE\"* ...CHILDREN\n\" classtreelist \"\"...\"\n";
    Fixture nested(markdown + "textmarkup \"nested line\">>...\"\npostamble\n");
    EXPECT_EQ(nested.page({lists}), "* Base\n>>* Mid\n>>>>* Leaf\n\n"
                                    "- a\n>>- b\n>>>>1. c\n>>- d\n- e\n\nAfter.\n\n");
    Fixture flat(markdown + "postamble\n");
    EXPECT_EQ(flat.page({lists}), "* Base* Mid* Leaf\n\n\n\n"
                                  "- a- b1. c\n\n- d\n\n\n- e\n\nAfter.\n\n");
}

TEST(Formatter, ADeclarationsOwnNameLinksItsClassNotAnOverload) {
    // The name at the head of a constructor's declaration is the member
    // itself: it leads to its class, not to the first constructor; a "see
    // also" item still leads to the member.
    Fixture s(structuredDefinitions);
    const std::string page = s.page({"$Class$Shape\f$Super Classes$None\f"
                                      "$Access$public\f$Declaration$Shape()\f$Id$Shape\f"
                                      "$Access$public\f$Declaration$Shape(int n)\f$Id$Shape\f"
                                      "$see$Shape\f"});
    EXPECT_NE(page.find("D(<c-Shape Shape>())#Shape-ShapeD(<c-Shape Shape>(int n))#Shape-Shape-2"
                        "S(<Shape-Shape Shape>)"),
              std::string::npos)
        << page;
}

TEST(Formatter, SummaryGroupsMembersByWhatTheirDeclarationsAre) {
    // A type, a function (a parameter list before any "="; an operator's
    // name holds "=", "<", "(" of its own) or data.
    const char* const definitions =
        "preamble tag \"Class\"\" tag \"Super Classes\"SUMMARY\" tag \"Access\"\" "
        "tag \"Declaration\"\" tag \"Id\"\" tagid \"Id\"CLASSNAME-...\" "
        "summaryentry \"\"[...]\" summarygroup \"public types\"T(...)\" "
        "summarygroup \"public functions\"F(...)\" summarygroup \"public data\"D(...)\" "
        "postamble";
    const struct {
        const char* declaration;
        char group;
    } cases[] = {
        {"A& operator=(const A&) = delete", 'F'},
        {"bool operator<(const A& b) const", 'F'},
        {"bool operator==(const A&) const", 'F'},
        {"A& operator<<=(int n)", 'F'},
        {"int operator()(int) const", 'F'},
        {"explicit operator bool() const", 'F'},
        {"template <typename T> T get(int k = 0)", 'F'},
        {"int count = 0;", 'D'},
        {"std::map<int, int> values;", 'D'},
        {"std::function<void(int)> callback;", 'D'},
        {"int operators;", 'D'},
        {"enum class Type", 'T'},
        {"using Map = std::map<int, int>;", 'T'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declaration);
        Fixture s(definitions);
        const std::string page = s.page({std::string("$Class$A\f$Super Classes$None\f$Access$public\f"
                                                     "$Declaration$") +
                                         c.declaration + "\f$Id$m\f"});
        EXPECT_EQ(page, std::string(1, c.group) + "([m])");
    }
}
