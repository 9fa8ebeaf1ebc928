// Tests of the definition reader: key parts, text parts and echo states.
#include "Definitions.h"

#include "TestSupport.h"

#include "containers/String.h"
#include "streams/TokenStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Reads a definition text from memory and answers lookups as std::string. The input stream ends
// with the constructor, so the lookups run after it is gone.
struct Read {
    Definitions defs;
    TokenStream tokens;
    explicit Read(const std::string& text) {
        Stream input;
        fill(input, text);
        defs.readStream(tokens, input);
    }
    std::string text(Stream* s) { return s == nullptr ? "<none>" : contents(*s); }
    std::string replaced(const char* word) {
        String w(word);
        return text(defs.replaceText(w));
    }
    std::string tagged(const char* name) {
        String n(name);
        return text(defs.tagTemplate(n));
    }
    int textCode(const char* word) { return defs.textKeywords.keywordCode(word); }
};
} // namespace

// A directive has three quotes: one opens the key, one separates key and text, one ends the text.
// That is why the text of `"word" "spaced"` is the single blank between the second and third
// quote.
TEST(Definitions, ReplaceKeyParts) {
    struct Case {
        const char* file;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"replace \"word\"WORD\"", "word", "WORD"},
        {"replace junk here \"w_1\"x\"", "w_1", "x"},
        // The escape form: two characters are passed over, the third selects.
        {"replace \"\\\\n\"<br>\"", "\n", "<br>"},
        {"replace \"\\\\r\"CR\"", "\r", "CR"},
        {"replace \"\\\\t\"TAB\"", "\t", "TAB"},
        {"replace \"xxq\"Q\"", "xxq", "Q"},
        {"replace \"\\\\q\"Q\"", "?", "Q"},
        // One backslash: the separator is taken as the third character, so
        // the key is a question mark and the directive has no text.
        {"replace \"\\n\"X\"", "?", "<none>"},
        {"replace \"word\" \"spaced\"", "word", " "},
        {"replace \"gone\"\"", "gone", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Read r(c.file);
        // The key must be a keyword of running text even where it has no replacement text, so both
        // are checked for each case.
        EXPECT_EQ(r.textCode(c.key), keyReplace);
        EXPECT_EQ(r.replaced(c.key), c.text);
    }
}

TEST(Definitions, EmptyReplaceKeyDefinesNothing) {
    Read r("replace \"\"text\" tag \"T\"t\"");
    // Asks for the quote itself, the word that would be defined if the separator were taken for
    // the key.
    EXPECT_EQ(r.textCode("\""), 0);
    EXPECT_EQ(r.defs.replaceTexts.count(), 0u);
    EXPECT_EQ(r.tagged("T"), "t") << "the dropped text part is read, not taken for directives";
}

TEST(Definitions, TagEscapeAndDelimitKeyParts) {
    Read r("tag \"Super Classes\"<b>...</b>\"\n"
           "tag \"\"empty name\"\n"
           "escape \"n\"NL\"\n"
           "escape \"\\\"BS\"\n"
           "delimit \"<>\"[...]\"\n"
           "delimit \"\\\"'\"(...)\"\n"
           "delimit \"\\\\\\$\"{...}\"\n");
    EXPECT_EQ(r.tagged("Super Classes"), "<b>...</b>");
    // An empty name is a valid key for a tag, unlike for a replace directive.
    EXPECT_EQ(r.tagged(""), "empty name");
    EXPECT_EQ(r.text(r.defs.escapeText('n')), "NL");
    // In the key part of an escape directive a backslash stands for itself and does not hide the
    // separator behind it.
    EXPECT_EQ(r.text(r.defs.escapeText('\\')), "BS");
    EXPECT_EQ(r.defs.closingChar('<'), '>');
    EXPECT_EQ(r.text(r.defs.delimitTemplate('<')), "[...]");
    EXPECT_EQ(r.defs.closingChar('"'), '\'') << "a backslash before either character is dropped";
    EXPECT_EQ(r.text(r.defs.delimitTemplate('"')), "(...)");
    // The file holds three backslashes and a dollar sign here: the first backslash is dropped
    // before the second, the third before the dollar sign, which leaves the pair of backslash and
    // dollar sign.
    EXPECT_EQ(r.defs.closingChar('\\'), '$');
    // The opening character of a pair is a keyword of running text, like a replace key.
    EXPECT_EQ(r.textCode("<"), keyDelimit);
    EXPECT_EQ(r.textCode("\""), keyDelimit);
}

// The separator must follow the key at once. In "word x" a blank follows the key, in "nn" a second
// letter, so neither gets a text; the directive on the next line is still recognized.
TEST(Definitions, DirectiveWithoutSeparatorKeepsItsKeyPart) {
    Read r("delimit \"<> [...]\"\nreplace \"word x\"\nescape \"nn\"\n");
    EXPECT_EQ(r.textCode("<"), keyDelimit);
    EXPECT_EQ(r.defs.closingChar('<'), '>');
    EXPECT_EQ(r.text(r.defs.delimitTemplate('<')), "<none>");
    EXPECT_EQ(r.textCode("word"), keyReplace);
    EXPECT_EQ(r.replaced("word"), "<none>");
    EXPECT_EQ(r.text(r.defs.escapeText('n')), "<none>");
}

// A backslash matters before a quote alone; other pairs stay as written. In the fourth case the
// second of two backslashes takes the quote into the text, which then runs to the end of the
// input. The last case has its separator, so its text is empty, not missing.
TEST(Definitions, QuotedText) {
    struct Case {
        const char* file;
        const char* text;
    };
    const Case cases[] = {
        {"tag \"T\"say \\\"hi\\\"\"", "say \"hi\""},
        {"tag \"T\"two\nlines\r\n\"", "two\nlines\r\n"},
        {"tag \"T\"a\\nb\\\\c\"", "a\\nb\\\\c"},
        {"tag \"T\"ends with \\\\\"", "ends with \\\""},
        {"tag \"T\"... CLASSNAME tag replace\"", "... CLASSNAME tag replace"},
        {"tag \"T\"runs to the end", "runs to the end"},
        {"tag \"T\"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Read r(c.file);
        EXPECT_EQ(r.tagged("T"), c.text);
    }
}

// Text outside the two keywords is echoed as written, directives and their backslashes included,
// while the directives between them leave no trace. The keywords themselves are dropped, but the
// line feed before preamble and the one after postamble stay. In the last case a second preamble
// ends the postamble, so " R" is lost.
TEST(Definitions, EchoStates) {
    struct Case {
        const char* file;
        const char* preamble;
        const char* postamble;
    };
    const Case cases[] = {
        {"HEAD\npreamble\nreplace \"w\"x\"\npostamble\nFOOT\n", "HEAD\n", "\nFOOT\n"},
        {"only text\n", "only text\n", ""},
        {"A \"x\" tag \"T\"t\\\"q\" B\n", "A \"x\" tag \"T\"t\\\"q\" B\n", ""},
        {"preamble\npostamble\nX tag \"T\"t\\\"q\" Y", "", "\nX tag \"T\"t\\\"q\" Y"},
        // Without the keyword preamble, the preamble ends before postamble.
        {"P\npostamble\nQ", "P\n", "\nQ"},
        {"preamble\npostamble\nQ preamble R", "", "\nQ "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Read r(c.file);
        EXPECT_EQ(contents(r.defs.preambleText), c.preamble);
        EXPECT_EQ(contents(r.defs.postambleText), c.postamble);
    }
}

// A delimit directive is filed under its opening character alone, so "<]" replaces both the
// closing character and the template of "<>".
TEST(Definitions, LaterDefinitionWins) {
    Read r("tag \"T\"one\" tag \"T\"two\" delimit \"<>\"a\" delimit \"<]\"b\"");
    EXPECT_EQ(r.tagged("T"), "two");
    EXPECT_EQ(r.defs.closingChar('<'), ']');
    EXPECT_EQ(r.text(r.defs.delimitTemplate('<')), "b");
    // The second definition takes the place of the first; it does not add an entry.
    EXPECT_EQ(r.defs.tagTemplates.count(), 1u);
}

TEST(Definitions, PageDirectives) {
    struct Case {
        const char* file;
        // A pointer to member, so that one loop can look into a different dictionary for each
        // case.
        Dictionary Definitions::*table; ///< null: the default template
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"tagid \"Id\"CLASSNAME-...\"", &Definitions::tagIds, "Id", "CLASSNAME-..."},
        {"taglinks \"Super Classes\"<a href=\\\"#ANCHOR\\\">...</a>\"", &Definitions::tagLinks,
         "Super Classes", "<a href=\"#ANCHOR\">...</a>"},
        {"classindex \"INDEX\"<li>...</li>\n\"", &Definitions::indexTemplates, "INDEX",
         "<li>...</li>\n"},
        {"tagdefault \"\"TAGNAME: ...\"", nullptr, "", "TAGNAME: ..."},
        // The key part of tagdefault says nothing; the later one wins.
        {"tagdefault \"x\"one\" tagdefault \"y\"two\"", nullptr, "", "two"},
        {"preamble postamble classindex \"I\"e\"", &Definitions::indexTemplates, "I", "e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Read r(c.file);
        EXPECT_TRUE(r.defs.extended);
        // The default template is a single stream without a key, so there is no table to search.
        if (c.table == nullptr) {
            EXPECT_EQ(r.text(r.defs.defaultTemplate), c.text);
            continue;
        }
        String key(c.key);
        EXPECT_EQ(r.text(kindCast<Stream>((r.defs.*c.table).at(&key))), c.text);
        // Page directives fill tables of their own: a tagid for "Id" does not give that tag a
        // template.
        EXPECT_EQ(r.defs.tagTemplates.count(), 0u);
    }
}

TEST(Definitions, FilesWithoutPageDirectivesKeepTheirTemplateKeywords) {
    // Words that contain a directive name are not directives; ANCHOR and
    // TAGNAME mean something only in a file that has a page directive.
    Read old("tagids \"X\"a\" tag \"T\"ANCHOR TAGNAME ...\"");
    EXPECT_FALSE(old.defs.extended);
    EXPECT_EQ(old.defs.tagIds.count(), 0u);
    EXPECT_EQ(old.tagged("T"), "ANCHOR TAGNAME ...");
    // Addresses are compared, since the question is which of the two keyword tables is in use, not
    // what they hold.
    EXPECT_EQ(&old.defs.templateTokens(), &old.defs.templateKeywords);
    EXPECT_EQ(old.defs.needsPage(), 0);

    Read page("tagid \"Class\"c\"");
    EXPECT_EQ(&page.defs.templateTokens(), &page.defs.extendedTemplateKeywords);
    EXPECT_EQ(page.defs.needsPage(), 1) << "ids alone: the classes take theirs before any member";
    EXPECT_EQ(Read("taglinks \"L\"x\"").defs.needsPage(), 1);
}

// The order matters: the first read has to fail, so word.def is written after it.
TEST(Definitions, MissingFile) {
    ScratchDirectory scratch;
    Definitions defs;
    TokenStream tokens;
    testing::internal::CaptureStdout();
    EXPECT_EQ(defs.readDefinitions(tokens, "word"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "cannot open definition file `word.def'\n");
    writeFile("word.def", "X preamble");
    // No word.txt is written here, so success shows that word.def was opened.
    EXPECT_EQ(defs.readDefinitions(tokens, "word.txt"), 1) << "the extension is replaced";
    EXPECT_EQ(contents(defs.preambleText), "X ");
}
