// Tests of the documentation files: the records of a parsed unit, byte for
// byte, with and without an environment.
#include "BrowseApp.h"
#include "BrowseFile.h"
#include "DocumentFormat.h"

#include "support/CorpusPairs.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the documentation file a unit writes by comparing it with text assembled record by
// record. The fixture class works inside a scratch directory, where each test writes its headers
// and sources, parses them, has the unit write its .doc file and reads that back as bytes. Small
// tables cover single rules, one test adds an environment with related classes, and the last runs
// a corpus and checks only the structure. Parsing has to come before writing, since the records
// are made from what the parse left in the unit.
std::string readPath(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readFixture(const std::string& name) {
    return readPath(std::string(ZQ_CLVAULT_FIXTURES) + "/" + name);
}

// A record: the delimited tag, the text, the form feed.
std::string record(const std::string& tag, const std::string& text) {
    // For example, tag "Id" with text "size" gives "$Id$size" and a form feed. The text is not
    // escaped, so expected values must hold its exact blanks, such as the one ending "Returns the
    // size. ".
    return "$" + tag + "$" + text + "\f";
}

// Records 1 to 5 of a unit list of class List without an environment.
std::string classRecords(const std::string& bases = "None") {
    // The fifth record is not built with `record`: `documentIdLine` supplies its beginning, and
    // the header's file name and form feed complete it.
    return record("Class", "List") + record("Super Classes", bases) +
           record("Sub Classes", "None") + record("Classes Used", "None") + documentIdLine +
           "list.h\f";
}

class DocFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        // Makes the scratch directory current, because the units are named plainly "list" and
        // their files are looked up and written relative to it.
        cwd = std::make_unique<WorkingDir>(dir.root());
        ASSERT_TRUE(cwd->ok());
        // An inherited BROWSE variable must not influence the results, so it is cleared before
        // each test.
        unsetenv("BROWSE");
    }
    // Ends the `WorkingDir` while the scratch directory it refers to still exists. The order of
    // the two members below gives the same order at destruction.
    void TearDown() override { cwd.reset(); }

    // Parses list.h and list.cpp (when given) and answers list.doc.
    std::string document(const std::string& header, const std::string* source) {
        dir.write("list.h", header);
        // The table test calls this repeatedly in one directory, so a list.cpp left by an earlier
        // case must go; otherwise a case without a source would parse the old one.
        std::filesystem::remove(dir.path("list.cpp"));
        if (source != nullptr)
            dir.write("list.cpp", *source);
        BrowseFile unit;
        unit.name.put("list");
        EXPECT_EQ(unit.parseHeader(), 1);
        // The result is deliberately not checked, since some cases have no source file.
        unit.parseSource();
        EXPECT_EQ(unit.writeDocumentation(), 1);
        return dir.read("list.doc");
    }

    ScratchDir dir;
    std::unique_ptr<WorkingDir> cwd;
};

TEST_F(DocFiles, ExampleGivesEightRecords) {
    std::string header = readFixture("doc/list.h");
    std::string source = readFixture("doc/list.cpp");
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(document(header, &source),
              classRecords("Base") + record("Declaration", "int size(int n)") +
                  record("Id", "size") + record("Method", "Returns the size. "));
}

TEST_F(DocFiles, RecordsOfComments) {
    struct Case {
        const char* what;
        const char* header;
        const char* source;  // null: no source file
        std::string records; // after record 5
    } cases[] = {
        {"no documentation comment", "class List {\npublic:\n    /* plain */\n    int n;\n};\n",
         nullptr, ""},
        {"friend functions: Id only under Method; data members always",
         "class List {\n"
         "public:\n"
         "    /*@Method Friend. */\n"
         "    friend int f(List& a);\n"
         "    /*@Note Other. */\n"
         "    friend int g(List& a);\n"
         "    /*@Note Data. */\n"
         "    int count;\n"
         "};\n",
         nullptr,
         record("Declaration", "friend int f(List& a)") + record("Id", "f") +
             record("Method", "Friend. ") + record("Declaration", "friend int g(List& a)") +
             record("Note", "Other. ") + record("Declaration", "int count;") +
             record("Id", "count") + record("Note", "Data. ")},
        {"header comment, then the definition's, without its qualifier",
         "class List {\npublic:\n    /*@Method In the header. */\n    int size(int n);\n};\n",
         "#include \"list.h\"\n\n/*@Method In the source. */\nint List::size(int n)\n{\n    "
         "return n;\n}\n",
         record("Declaration", "int size(int n)") + record("Id", "size") +
             record("Method", "In the header. ") + record("Declaration", "int size(int n)") +
             record("Id", "size") + record("Method", "In the source. ")},
        {"an inline function is not looked up in the source",
         "class List {\npublic:\n    /*@Method Inline. */\n    int get() { return 1; }\n};\n",
         "/*@Method Defined. */\nint List::get()\n{\n    return 2;\n}\n",
         record("Declaration", "int get()") + record("Id", "get") + record("Method", "Inline. ")},
        // A comment that does not begin with a word loses its first token.
        {"comments of the skeleton have no declaration; no tag word, no tag",
         "/*@Overview The list. */\n/*@(untagged) */\nclass List {\npublic:\n    int n;\n};\n",
         nullptr, record("Overview", "The list. ") + "untagged) \f"},
        // The end of an empty comment is its first token, and still ends it.
        {"an empty comment before a member", "class List {\npublic:\n    /*@*/ int n;\n};\n",
         nullptr, record("Declaration", "int n;") + record("Id", "n") + "\f"},
        {"a comment without end runs to the end of the text",
         "class List {\npublic:\n    int n;\n};\n/*@Tail open", nullptr, record("Tail", "open")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pointer, not the text, says whether there is a source: null means no list.cpp is
        // written, whereas a pointer to an empty string would create an empty file.
        std::string source = c.source != nullptr ? c.source : "";
        EXPECT_EQ(document(c.header, c.source != nullptr ? &source : nullptr),
                  classRecords() + c.records);
    }
}

TEST_F(DocFiles, EnvironmentGivesSubclassesAndClassesUsed) {
    // Sub derives from List and Leaf from Sub, yet the expected record names only Sub, so this
    // also checks that indirect subclasses are left out.
    dir.write("proj.env", "list|List|1|Base |base util/helper other list |list |\n"
                          "base|Base|1||||\n"
                          "helper|Helper|1||||\n"
                          "sub|Sub|1|List |||\n"
                          "leaf|Leaf|1|Sub |||\n");
    dir.write("list.h", "#include \"base.h\"\n#include \"util/helper.h\"\n#include \"list.h\"\n"
                        "class List : public Base {\npublic:\n    int n;\n};\n");
    // Starts with a failing value, so the check for `loaded` passes only if the constructor sets
    // it.
    int status = BrowseApp::malformed;
    // The application is released through its own `destroy`, hence the custom deleter; it also
    // runs when an assertion leaves the test early.
    std::unique_ptr<BrowseApp, void (*)(BrowseApp*)> app(new BrowseApp("proj", status),
                                                         [](BrowseApp* a) { a->destroy(); });
    ASSERT_EQ(status, BrowseApp::loaded);
    BrowseFile* unit = app->unitForFile("list");
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->parseHeader(), 1);
    // The base's header is not a class used; a name with a directory part
    // finds its unit by the last component; the unit itself is left out.
    ASSERT_EQ(unit->writeDocumentation(), 1);
    EXPECT_EQ(dir.read("list.doc"), record("Class", "List") + record("Super Classes", "Base") +
                                        record("Sub Classes", "Sub") +
                                        record("Classes Used", "Helper") + documentIdLine +
                                        "list.h\f");

    // A unit whose subclass list exists but is empty has an empty record 3.
    BrowseFile* helper = app->unitForClass("Helper");
    helper->subClasses = new OrdCollect();
    dir.write("helper.h", "class Helper {\n};\n");
    ASSERT_EQ(helper->parseHeader(), 1);
    ASSERT_EQ(helper->writeDocumentation(), 1);
    EXPECT_EQ(dir.read("helper.doc"), record("Class", "Helper") + record("Super Classes", "None") +
                                          record("Sub Classes", "") +
                                          record("Classes Used", "None") + documentIdLine +
                                          "helper.h\f");
}

TEST_F(DocFiles, FileThatCannotBeCreatedAnswersZero) {
    dir.write("list.h", "class List {\n};\n");
    dir.makeDir("list.doc"); // a folder where the file would go
    BrowseFile unit;
    unit.name.put("list");
    // The parse must succeed first, so that the 0 below can come only from writing the file.
    ASSERT_EQ(unit.parseHeader(), 1);
    EXPECT_EQ(unit.writeDocumentation(), 0);
}

// Real headers and sources with their "/**" comments turned into
// documentation comments: every pair whose header parses is documented, and
// the file is a sequence of whole records.
TEST_F(DocFiles, CorpusPairsGiveWholeRecords) {
    const std::string root = std::string(ZQ_CORPUS_DIR) + "/cxx";
    const std::vector<CorpusPair> corpus = corpusPairs(root);
    if (corpus.empty())
        GTEST_SKIP() << "no corpus at " << root;
    int pairs = 0, documented = 0, commentRecords = 0;
    for (const CorpusPair& pair : corpus) {
        ++pairs;
        SCOPED_TRACE(pair.header);
        auto convert = [](std::string text) {
            for (std::size_t at = text.find("/**"); at != std::string::npos;
                 at = text.find("/**", at + 3))
                text[at + 2] = '@';
            return text;
        };
        // Each pair overwrites the previous unit.h and unit.cpp, so the unit name and the .doc
        // name stay the same throughout the loop.
        dir.write("unit.h", convert(readPath(pair.headerPath)));
        dir.write("unit.cpp", convert(readPath(pair.sourcePath)));
        BrowseFile unit;
        unit.name.put("unit");
        // A header that does not parse is counted as a pair but not as documented, and is not a
        // failure by itself.
        if (!unit.parseHeader())
            continue;
        unit.parseSource();
        ASSERT_EQ(unit.writeDocumentation(), 1);
        std::string doc = dir.read("unit.doc");
        // The length is 7 for "$Class$", plus the class name, plus 1 for the form feed: 12 for a
        // class called List.
        ASSERT_EQ(doc.compare(0, 7 + unit.className.length + 1,
                              "$Class$" + std::string(unit.className.text()) + "\f"),
                  0);
        // Together with the count below, this shows that the last record is complete, as each
        // record ends with a form feed.
        ASSERT_EQ(doc.back(), '\f');
        std::size_t records = 0;
        for (char c : doc)
            records += c == '\f';
        // Five records belong to the class itself. Stopping here when there are fewer also keeps
        // the unsigned subtraction below from wrapping round.
        ASSERT_GE(records, 5u);
        commentRecords += static_cast<int>(records - 5);
        ++documented;
    }
    std::printf("corpus documentation: %d pairs, %d documented, %d records after the class's\n",
                pairs, documented, commentRecords);
    // Without this the test would pass even if every header had been skipped.
    EXPECT_GT(documented, 0);
}

} // namespace
