// Tests of the documentation files: the records of a parsed unit, byte for
// byte, with and without an environment.
#include "environment/BrowseApp.h"
#include "unit/BrowseFile.h"
#include "documentation/DocumentFormat.h"
#include "unit/Thunk.h"

#include "support/Allocations.h"
#include "support/CorpusPairs.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Opens in binary mode so that carriage returns reach the tests unchanged on any platform. A file
// that cannot be opened gives an empty string and no error, which is why a test that needs the
// file has to check for emptiness itself.
std::string readPath(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fixture folder is a macro set by the build and must be a string literal; wrapping it in
// std::string makes the concatenation possible.
std::string readFixture(const std::string& name) {
    return readPath(std::string(ZQ_CLVAULT_FIXTURES) + "/" + name);
}

// A record: the delimited tag, the text, the form feed.
std::string record(const std::string& tag, const std::string& text) {
    // record("Id", "size") gives "$Id$size" and a form feed. The text goes in as it is, so a case
    // that expects an escaped dollar sign has to write the backslash itself.
    return "$" + tag + "$" + text + "\f";
}

// Records 1 to 5 of a unit list of class List without an environment.
std::string classRecords(const std::string& bases = "None") {
    // Record 5 has its own form: the constant documentIdLine followed by the header's name and the
    // form feed, not a call of record(). Most expectations are this string plus the records of the
    // members, so a change to the head of the documentation shows up in nearly every test at once.
    return record("Class", "List") + record("Super Classes", bases) +
           record("Sub Classes", "None") + record("Classes Used", "None") + documentIdLine +
           "list.h\f";
}

// Units are given a bare name such as "list", so their files are looked for in the working
// directory. The fixture therefore makes a scratch folder the working directory for the length of
// a test, and the tests write their headers and sources there before they parse.
class DocFiles : public ::testing::Test {
protected:
    // The folder is checked before it is entered. A failed assertion in SetUp keeps the test body
    // from running, so no test writes its files into whatever directory the program was started
    // from.
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        cwd = std::make_unique<WorkingDir>(dir.root());
        ASSERT_TRUE(cwd->ok());
        // A BROWSE variable in the developer's shell could otherwise reach the code under test and
        // make the result depend on the machine.
        unsetenv("BROWSE");
    }
    // Ends the WorkingDir while the scratch folder still exists. The order of the two members
    // below would give the same order of destruction, so both have to be kept in mind when either
    // is changed.
    void TearDown() override { cwd.reset(); }

    // Parses list.h and list.cpp (when given) and answers list.doc.
    std::string document(const std::string& header, const std::string* source) {
        // The header is overwritten on every call, because the cases of one test share one scratch
        // folder.
        dir.write("list.h", header);
        // A source written by the previous case would still be there and would add the records of
        // its definitions to a case that has none. Removing a file that does not exist is no error
        // here, so the first case needs no special treatment.
        std::filesystem::remove(dir.path("list.cpp"));
        if (source != nullptr)
            dir.write("list.cpp", *source);
        // A new unit for each call keeps the members and comments of one case out of the next.
        BrowseFile unit;
        unit.name.put("list");
        // These checks are EXPECT and not ASSERT, because a function that returns a value cannot
        // use the fatal assertions. After a failed parse the function goes on, and the comparison
        // in the caller fails too.
        EXPECT_EQ(unit.parseHeader(), 1);
        // The result is not checked, since a case without a source file is a normal one.
        unit.parseSource();
        EXPECT_EQ(unit.writeDocumentation(), 1);
        return dir.read("list.doc");
    }

    // Declared before cwd so that it is destroyed after it.
    ScratchDir dir;
    std::unique_ptr<WorkingDir> cwd;
};

TEST_F(DocFiles, ExampleGivesEightRecords) {
    std::string header = readFixture("doc/list.h");
    std::string source = readFixture("doc/list.cpp");
    // A missing fixture would read as an empty string and show up later as a confusing parse
    // failure; this stops with the real cause.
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
        {"a comment after its member on the member's line",
         "class List {\npublic:\n    int x; /*@Data The x. */\n    int y;\n};\n", nullptr,
         record("Declaration", "int x;") + record("Id", "x") + record("Data", "The x. ")},
        {"a comment inside a parameter list is the member's, its declaration written once",
         "class List {\npublic:\n    /*@Method Gets. */\n    int get(int a /*@Note The a. "
         "*/);\n};\n",
         nullptr,
         record("Declaration", "int get(int a)") + record("Id", "get") +
             record("Method", "Gets. ") + record("Note", "The a. ")},
        {"a comment without end runs to the end of the text",
         "class List {\npublic:\n    int n;\n};\n/*@Tail open", nullptr, record("Tail", "open")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy turns a null source into an empty string so that it can be constructed at all;
        // the call below looks at the original pointer again, since "no source file" and "an empty
        // source file" are different cases.
        std::string source = c.source != nullptr ? c.source : "";
        EXPECT_EQ(document(c.header, c.source != nullptr ? &source : nullptr),
                  classRecords() + c.records);
    }
}

// The walk passes stretches where nothing can act on it at once (a skeleton's
// tokens before its next tag or comment, a member without "/*@", a member's
// bytes after its last '/'): tags, comments and literals at the edges of
// those stretches give the records the token walk gives.
TEST_F(DocFiles, StretchesWithoutTagsOrComments) {
    // In the first row the definition's comments, the one before it and the one after its body,
    // follow the header's under a second Declaration, while the two inside the body give nothing.
    // In the second row the quoted brace must not count as the end of the body, nor may the two
    // opening braces of the #if and #else branches leave it open; otherwise the text of get()
    // would end in the wrong place.
    struct Case {
        const char* what;
        const char* header;
        const char* source;
        std::string records;
    } cases[] = {
        {"a dollar span in a line comment ends the wait of a comment before it; a comment after "
         "a body and one in it",
         "/** The list. */\n// $Id: list.h 1 $\nclass List {\npublic:\n    /** Counts. */\n"
         "    LIB_API\n    int count() const;\n    int n; ///< The n.\n};\n",
         "#include \"list.h\"\n/** Defined. */\nint List::count() const\n{\n"
         "    // not documentation\n    /** in the body */\n    return n / 2; // half\n"
         "} ///< after the body\n",
         record("Description", "The list.") + record("Declaration", "int count() const") +
             record("Id", "count") + record("Description", "Counts.") +
             record("Declaration", "int count() const") + record("Id", "count") +
             record("Description", "Defined.") + record("Description", "after the body") +
             record("Declaration", "int n;") + record("Id", "n") + record("Description", "The n.")},
        {"a /*@ in a string literal is read as a comment; braces of two branches and a quoted "
         "brace in a body",
         "class List {\npublic:\n    const char* s = \"/*@Note not a comment */\";\n"
         "    /** Gets. */ int get(); /**< The get. */\n};\n/** After the class. */ $loose\n",
         "int List::get()\n{\n#if A\n    if (x) {\n#else\n    if (y) {\n#endif\n    }\n"
         "    return '}';\n}\n",
         record("Declaration", "const char* s = \"/*@Note not a comment */\";") +
             record("Id", "s") + record("Note", "not a comment ") +
             record("Declaration", "int get()") + record("Id", "get") +
             record("Description", "Gets.") + record("Description", "The get.") +
             record("Description", "After the class.")},
        {"a run of lines, a /*@ comment before its member and an enumeration's values",
         "#define X 1\nclass List {\npublic:\n    /// One.\n    /// Two.\n    int a;\n"
         "    /*@Data Own. */ int b;\n    enum E { first, ///< the first\n"
         "             second /**< the second */ };\n};\n",
         nullptr,
         record("Declaration", "int a;") + record("Id", "a") + record("Description", "One.\nTwo.") +
             record("Declaration", "int b;") + record("Id", "b") + record("Data", "Own. ") +
             record("Declaration", "enum E") + record("Id", "E") + record("Enumerator", "first") +
             record("Enumerator Text", "the first") + record("Enumerator", "second") +
             record("Enumerator Text", "the second")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string source = c.source != nullptr ? c.source : "";
        EXPECT_EQ(document(c.header, c.source != nullptr ? &source : nullptr),
                  classRecords() + c.records);
    }
}

// The names of declarations that an export macro precedes or that define a
// type: a destructor keeps its '~', a nested class is named past the macro,
// a union or struct with a declarator names the data member it declares.
TEST_F(DocFiles, NamesPastMacrosAndTypeBodies) {
    // Holder's declaration names two things, the type and the member value_, so two Id records are
    // expected; the unnamed struct yields bits_ alone. A union or struct with a declarator keeps
    // its body in the Declaration, whereas Factory, which has none, is cut before the brace.
    const std::string header =
        "#define DLL_API\nclass DLL_API List {\npublic:\n    /// Gone.\n    DLL_API ~List();\n"
        "private:\n    /// Held.\n    union Holder { int i; double d; } value_;\n    /// Bits.\n"
        "    struct { unsigned a : 8; } bits_;\n};\nclass Other {\npublic:\n    /// Makes.\n"
        "    class DLL_API Factory final : public Base { };\n};\n";
    // The second class of the header follows with five head records of its own, written out here
    // because classRecords() is fixed to the name List.
    EXPECT_EQ(document(header, nullptr),
              classRecords() + record("Declaration", "DLL_API ~List()") + record("Id", "~List") +
                  record("Description", "Gone.") +
                  record("Declaration", "union Holder { int i; double d; } value_;") +
                  record("Id", "Holder") + record("Id", "value_") + record("Description", "Held.") +
                  record("Declaration", "struct { unsigned a : 8; } bits_;") + record("Id", "bits_") +
                  record("Description", "Bits.") + record("Class", "Other") +
                  record("Super Classes", "None") + record("Sub Classes", "None") +
                  record("Classes Used", "None") + documentIdLine + "list.h\f" +
                  record("Declaration", "class DLL_API Factory final : public Base") +
                  record("Id", "Factory") + record("Description", "Makes."));
}

TEST_F(DocFiles, CommonCommentForms) {
    struct Case {
        const char* what;
        const char* body; // the class body, between "public:" and "};"
        std::string records;
    } cases[] = {
        {"a block comment", "    /** Returns the size. */\n    int size();\n",
         record("Declaration", "int size()") + record("Id", "size") +
             record("Description", "Returns the size.")},
        {"a block with an exclamation mark, its stars, a brief and a blank line",
         "    /*!\n     * @brief Short.\n     *\n     * Longer\n     *   text.\n     */\n"
         "    int size();\n",
         record("Declaration", "int size()") + record("Id", "size") + record("Brief", "Short.") +
             record("Description", "Short.\n\nLonger\ntext.")},
        {"a leading @word is the tag", "    /** @return the size */\n    int size();\n",
         record("Declaration", "int size()") + record("Id", "size") + record("return", "the size")},
        {"a leading \\word is the tag", "    /*! \\param n the count */\n    void set(int n);\n",
         record("Declaration", "void set(int n)") + record("Id", "set") +
             record("param", "n the count")},
        {"\\short is text", "    /// \\short Sets.\n    void set(int n);\n",
         record("Declaration", "void set(int n)") + record("Id", "set") +
             record("Description", "Sets.")},
        {"three slashes", "    /// One line.\n    int n;\n",
         record("Declaration", "int n;") + record("Id", "n") + record("Description", "One line.")},
        {"slashes and an exclamation mark", "    //! One line.\n    int n;\n",
         record("Declaration", "int n;") + record("Id", "n") + record("Description", "One line.")},
        {"after a member, three forms",
         "    int x; ///< The x.\n    int y; //!< The y.\n    int z; /**< The z. */\n",
         record("Declaration", "int x;") + record("Id", "x") + record("Description", "The x.") +
             record("Declaration", "int y;") + record("Id", "y") + record("Description", "The y.") +
             record("Declaration", "int z;") + record("Id", "z") + record("Description", "The z.")},
        {"no documentation: empty, banners, rules, plain",
         "    /**/ int a;\n    /*** banner ***/\n    int b;\n    //// rule\n    int c;\n"
         "    // plain\n    int d;\n    /** */\n    int e;\n    /// @{\n    int f;\n    //! \\}\n",
         ""},
        {"CR LF lines become line feeds", "    /** One.\r\n     *  Two. */\r\n    int n;\r\n",
         record("Declaration", "int n;") + record("Id", "n") + record("Description", "One.\nTwo.")},
        {"a dollar sign is escaped, escapes stay, a formula is a code span",
         "    /// Costs $5, see \\f$x\\f$ and \\$.\n    int n;\n",
         record("Declaration", "int n;") + record("Id", "n") +
             record("Description", "Costs \\$5, see `x` and \\$.")},
        {"a destructor keeps its tilde, in its name too", "    /// Frees.\n    ~List();\n",
         record("Declaration", "~List()") + record("Id", "~List") + record("Description", "Frees.")},
        {"a friend function: a name only under Method",
         "    /// Other.\n    friend int f(List& a);\n    /** @Method Friend. */\n"
         "    friend int g(List& a);\n",
         record("Declaration", "friend int f(List& a)") + record("Description", "Other.") +
             record("Declaration", "friend int g(List& a)") + record("Id", "g") +
             record("Method", "Friend.")},
        {"a line of a macro in capitals between a comment and its member; another call stands apart",
         "    /// Old.\n    LIB_DEPRECATED(\"use g(\")\n    int f();\n    /// Own.\n    lower_case(x)\n"
         "    int g();\n",
         record("Declaration", "int f()") + record("Id", "f") + record("Description", "Old.") +
             record("Description", "Own.")},
        {"comments inside an inline body document nothing",
         "    int get() { /// not this\n        /** nor this */ return 1; }\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every body is put into the same class shell, so the five head records are the same for
        // each row and the row lists just what its own lines add.
        std::string header = std::string("class List {\npublic:\n") + c.body + "};\n";
        EXPECT_EQ(document(header, nullptr), classRecords() + c.records);
    }
}

// The expected order is that of the header: the run before the class, the member, then the comment
// after the class. The definition's comment is not appended at the end but comes right after the
// header's comment of the same member, and the comment inside the function body is left out.
TEST_F(DocFiles, CommonCommentsOutsideTheClassAndInTheSource) {
    std::string header = "/// The list.\n/// Of numbers.\nclass List {\npublic:\n"
                         "    /// In the header.\n    int size(int n);\n};\n/** The end. */\n";
    std::string source = "#include \"list.h\"\n\n/** In the source. */\nint List::size(int n)\n"
                         "{\n    /// Not this.\n    return n;\n}\n";
    EXPECT_EQ(document(header, &source),
              classRecords() + record("Description", "The list.\nOf numbers.") +
                  record("Declaration", "int size(int n)") + record("Id", "size") +
                  record("Description", "In the header.") +
                  record("Declaration", "int size(int n)") + record("Id", "size") +
                  record("Description", "In the source.") + record("Description", "The end."));
}

// Two members whose signatures are one: each gets its own comments and its
// own definition's.
TEST_F(DocFiles, MembersSharingASignature) {
    std::string header = "class List {\npublic:\n"
                         "    /*@Method Constant. */\n    int get() const;\n"
                         "    /*@Method Plain. */\n    int get();\n};\n";
    std::string source =
        "/*@Note Defined constant. */\nint List::get() const\n{\n    return 1;\n}\n"
        "/*@Note Defined plain. */\nint List::get()\n{\n    return 2;\n}\n";
    // Each overload is expected twice in a row, once for the header and once for its definition.
    // The notes differ between the two, so a definition matched by name and parameters alone,
    // without the const, would put the wrong note under one of them.
    auto member = [](const char* declaration, const char* method, const char* note) {
        return record("Declaration", declaration) + record("Id", "get") + record("Method", method) +
               record("Declaration", declaration) + record("Id", "get") + record("Note", note);
    };
    EXPECT_EQ(document(header, &source),
              classRecords() + member("int get() const", "Constant. ", "Defined constant. ") +
                  member("int get()", "Plain. ", "Defined plain. "));
}

// Member records made by hand the way the parser makes them: a member's
// text runs from the first line of the comments before it, and a skeleton
// may keep comments right before a member's tag.
class BuiltUnit : public DocFiles {
protected:
    // The rows below fill this by position, so the order of the fields is part of every table that
    // uses it.
    struct Member {
        uint16_t kind;
        uint16_t access;
        const char* name;
        const char* signature;
        std::string text;
    };

    // Builds the text object that the parser would have made. It comes from new and is not deleted
    // here; the callers store it in the unit or in the unit's member collection.
    static Thunk* thunkOf(const std::string& text) {
        Thunk* t = new Thunk();
        if (!text.empty())
            t->write(text.data(), static_cast<uint32_t>(text.size()));
        // Writing leaves the position behind the last byte, so it is put back to the start for
        // whoever reads the text next.
        t->seek(0);
        return t;
    }

    // The records after record 5 of a unit with `skeleton` and `members`.
    std::string records(const std::string& skeleton, const std::vector<Member>& members,
                        int listMembers = 0) {
        // No parse runs here, so whatever it would have set is set by hand. The unit's name
        // decides the output file list.doc, and the class name must be List for the head to equal
        // classRecords().
        BrowseFile unit;
        unit.name.put("list");
        unit.className.put("List");
        unit.headerSkeleton = thunkOf(skeleton);
        unit.headerSkeleton->memberKind = Thunk::headerSkeletonKind;
        unit.headerMembers = new OrdCollect();
        // Left empty: these tests have no definitions, so whatever records come out stem from the
        // skeleton and the header members.
        unit.sourceMembers = new OrdCollect();
        for (const Member& m : members) {
            Thunk* t = thunkOf(m.text);
            t->memberKind = m.kind;
            t->access = m.access;
            t->memberName.put(m.name);
            // The signature is the link between a member and its place in the skeleton: it has to
            // be spelled exactly like the text between two dollar signs there, as "int f()" is in
            // "$int f()$".
            t->signature.put(m.signature);
            unit.headerMembers->add(t);
        }
        EXPECT_EQ(unit.writeDocumentation(listMembers), 1);
        std::string doc = dir.read("list.doc");
        std::string head = classRecords();
        // The head is checked once here, so the tables can leave it out.
        EXPECT_EQ(doc.compare(0, head.size(), head), 0);
        // substr throws when the start lies past the end. A document shorter than the head is
        // returned whole instead, and the caller's comparison then shows what was really written.
        return doc.size() >= head.size() ? doc.substr(head.size()) : doc;
    }
};

// The rows settle which member a comment belongs to when the texts are cut between them. A "///<"
// run at the head of b's text goes to a, and a run in the skeleton goes to the tag right after it
// unless an access label comes between. In the last row the member's signature is the same byte
// that stands for a dollar sign in the skeleton, so a careless lookup would list x; no Declaration
// is expected.
TEST_F(BuiltUnit, CommentRunsInAndBeforeMemberTexts) {
    // Short names for the constants keep each member's row on one line.
    const uint16_t data = Thunk::dataMember, function = Thunk::memberFunction;
    const uint16_t pub = Thunk::accessPublic;
    struct Case {
        const char* what;
        std::string skeleton;
        std::vector<Member> members;
        std::string records;
    } cases[] = {
        {"a run of lines at the head of the text is one comment",
         "class $class declaration$\n$int f()$\n$class end$\n",
         {{function, pub, "f", "int f()", "    /// Line one.\n    /// Line two.\n    int f();\n"}},
         record("Declaration", "int f()") + record("Id", "f") +
             record("Description", "Line one.\nLine two.")},
        {"a run in the skeleton right before the tag is the member's",
         "class $class declaration$\n    /// Before.\n\n$int f()$\n$class end$\n",
         {{function, pub, "f", "int f()", "    /// In.\n    int f();\n"}},
         record("Declaration", "int f()") + record("Id", "f") + record("Description", "Before.") +
             record("Description", "In.")},
        {"a run before an access label is not the next member's",
         "class $class declaration$\n    /// Group.\n$public:$\n$int f()$\n$class end$\n",
         {{function, pub, "f", "int f()", "    int f();\n"}},
         record("Description", "Group.")},
        {"an after comment at the head of a text is the previous member's",
         "class $class declaration$\n$int a$\n$int b$\n$class end$\n",
         {{data, pub, "a", "int a", "    int a; ///< The a,\n"},
          {data, pub, "b", "int b", "           ///< continued.\n    int b;\n"}},
         record("Declaration", "int a;") + record("Id", "a") + record("Description", "The a,") +
             record("Description", "continued.")},
        {"a /*@ comment that another follows stands for itself, as in the skeleton",
         "class $class declaration$\n$int n$\n$class end$\n",
         {{data, pub, "n", "int n", "    /*@Note First. */\n    /*@Data Second. */\n    int n;\n"}},
         record("Note", "First. ") + record("Declaration", "int n;") + record("Id", "n") +
             record("Data", "Second. ")},
        {"a nested type's declaration ends before its body",
         "class $class declaration$\n$struct Item$\n$class end$\n",
         {{5, pub, "Item", "struct Item",
           "    /// An item.\n    struct Item {\n        /// Not this.\n        int a;\n    };\n"}},
         record("Declaration", "struct Item") + record("Id", "Item") +
             record("Description", "An item.")},
        {"a $ of the text in the skeleton is text, never a member",
         "/*@Note Costs $\x01$5. */\n/// Costs $\x01$6.\nclass $class declaration$\n"
         "$\x01$\n$class end$\n",
         {{data, pub, "x", "\x01", "    int x;\n"}},
         record("Note", "Costs $5. ") + record("Description", "Costs \\$6.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(records(c.skeleton, c.members), c.records);
    }
}

// With the option on, an Access record opens each member, commented or not. A friend shows
// "friend" there even though its access field says private. The comment "continued." stands in b's
// text but is written under a, and that is why b vanishes from the second expectation: once that
// comment is given away, b has none of its own.
TEST_F(BuiltUnit, ListingEveryMember) {
    // The tag of g has no parameter name while its text has "List& l" and the word friend. The
    // expected Declaration shows that the wording comes from the member's text and that the tag
    // serves for the lookup.
    const std::string skeleton = "class $class declaration$\n$int a$\n$int b$\n$int f()$\n"
                                 "$int g(List&)$\n$class end$\n";
    std::vector<Member> members = {
        {Thunk::dataMember, Thunk::accessPublic, "a", "int a", "    int a; ///< The a,\n"},
        {Thunk::dataMember, Thunk::accessProtected, "b", "int b",
         "           ///< continued.\n    int b;\n"},
        {Thunk::memberFunction, Thunk::accessPrivate, "f", "int f()",
         "    /*@Method Gets. */\n    int f();\n"},
        {Thunk::friendFunction, Thunk::accessPrivate, "g", "int g(List&)",
         "    friend int g(List& l);\n"},
    };
    EXPECT_EQ(records(skeleton, members, 1),
              record("Access", "public") + record("Declaration", "int a;") + record("Id", "a") +
                  record("Description", "The a,") + record("Description", "continued.") +
                  record("Access", "protected") + record("Declaration", "int b;") +
                  record("Id", "b") + record("Access", "private") +
                  record("Declaration", "int f()") + record("Id", "f") +
                  record("Method", "Gets. ") + record("Access", "friend") +
                  record("Declaration", "friend int g(List& l)") + record("Id", "g"));
    // Without the option the same unit gives the records of its comments only.
    EXPECT_EQ(records(skeleton, members), record("Declaration", "int a;") + record("Id", "a") +
                                              record("Description", "The a,") +
                                              record("Description", "continued.") +
                                              record("Declaration", "int f()") + record("Id", "f") +
                                              record("Method", "Gets. "));
}

// The time of the documentation file grows with the member count, not with
// its square: every member is found by its tag and its definition by its
// name and signature, also when thousands of overloads share one name or
// thousands of members one signature.
TEST_F(DocFiles, DocumentationTimeIsLinearInTheMembers) {
    // The lambdas in the table capture nothing, so they convert to these plain function pointers.
    // Both take the member's number as a string because it ends up in names, types and comments
    // alike.
    struct Shape {
        const char* what;
        // The declaration and the definition of member `n`.
        std::string (*declaration)(const std::string& n);
        std::string (*definition)(const std::string& n);
    } shapes[] = {
        {"distinct names",
         [](const std::string& n) {
             return "    /// Member " + n + ".\n    int value" + n + "(int a);\n    /*@Data " + n +
                    " */\n    int count" + n + ";\n";
         },
         [](const std::string& n) {
             return "/// Defined " + n + ".\nint List::value" + n + "(int a)\n{\n    return a;\n}\n";
         }},
        {"overloads of one name",
         [](const std::string& n) { return "    /// Member " + n + ".\n    int f(T" + n + " a);\n"; },
         [](const std::string& n) {
             return "/// Defined " + n + ".\nint List::f(T" + n + " a)\n{\n    return 0;\n}\n";
         }},
        {"one signature shared by every member",
         [](const std::string& n) { return "    /// Member " + n + ".\n    int f();\n"; },
         [](const std::string& n) {
             return "/// Defined " + n + ".\nint List::f()\n{\n    return 0;\n}\n";
         }},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        // Builds a class with the given number of members, documents it and returns the seconds
        // taken. It also checks the last member's records, so a fast but wrong lookup does not
        // pass.
        auto timeOf = [&](int members) {
            std::string header = "class List {\npublic:\n";
            std::string source = "#include \"list.h\"\n";
            for (int i = 0; i < members; ++i) {
                header += shape.declaration(std::to_string(i));
                source += shape.definition(std::to_string(i));
            }
            header += "};\n";
            dir.write("list.h", header);
            dir.write("list.cpp", source);
            BrowseFile unit;
            unit.name.put("list");
            EXPECT_EQ(unit.parseHeader(), 1);
            EXPECT_EQ(unit.parseSource(), 1);
            // The clock starts after both parses, so the cost of parsing stays out of the
            // measurement. A steady clock is used because a change of the system time during the
            // run would spoil the difference.
            auto started = std::chrono::steady_clock::now();
            // The option is on, so members without a comment of their own would be written too and
            // the output grows with the whole member list.
            EXPECT_EQ(unit.writeDocumentation(1), 1);
            double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            // The last member still gets its own definition's comment.
            std::string last = std::to_string(members - 1);
            std::string doc = dir.read("list.doc");
            // The number is followed by a full stop and the record is compared whole, so "Member
            // 4999." cannot be found inside the comment of some other member.
            std::size_t member = doc.find(record("Description", "Member " + last + "."));
            EXPECT_NE(member, std::string::npos);
            // Compares two positions: that of the record for this member's own definition and that
            // of the first "Defined" record after the member's comment. They are equal only if the
            // definition that follows the member is the right one, which matters most where
            // thousands of members share the name f or the signature "int f()".
            EXPECT_EQ(doc.find(record("Description", "Defined " + last + ".")),
                      doc.find("$Description$Defined ", member));
            return seconds;
        };
        // With linear growth the large run takes about 4 times the small one, with quadratic
        // growth about 16 times, so a factor of 8 lies between the two. The extra tenth of a
        // second absorbs noise when the times are tiny: 0.05 s for the small run allows up to 0.5
        // s for the large one.
        double small = timeOf(5000);
        double large = timeOf(20000);
        // Four times the members must not cost much more than four times the time.
        EXPECT_LT(large, 8 * small + 0.1) << small << " " << large;
    }
}

TEST_F(DocFiles, EnvironmentGivesSubclassesAndClassesUsed) {
    // The rows are chosen so that each expected name has a neighbour that must be left out. Sub
    // derives from List and is listed, while Leaf derives from Sub and is not, so just direct
    // subclasses count. Of the names "base util/helper other list" in the first row only helper is
    // left: base belongs to the superclass, list is the unit itself, and other has no row of its
    // own.
    dir.write("proj.env", "list|List|1|Base |base util/helper other list |list |\n"
                          "base|Base|1||||\n"
                          "helper|Helper|1||||\n"
                          "sub|Sub|1|List |||\n"
                          "leaf|Leaf|1|Sub |||\n");
    dir.write("list.h", "#include \"base.h\"\n#include \"util/helper.h\"\n#include \"list.h\"\n"
                        "class List : public Base {\npublic:\n    int n;\n};\n");
    // Starting from a failure value means the assertion below also fails if the constructor were
    // to leave the status untouched.
    int status = BrowseApp::malformed;
    // The application object is ended through destroy() and not by a plain delete, so the pointer
    // carries a deleter that calls it, also when an assertion leaves the test early.
    std::unique_ptr<BrowseApp, void (*)(BrowseApp*)> app(new BrowseApp("proj", status),
                                                         [](BrowseApp* a) { a->destroy(); });
    ASSERT_EQ(status, BrowseApp::loaded);
    // The pointer comes from the application and is not deleted here; it is used while app is
    // alive.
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
    // The list of classes used, which nobody fills for this unit, still prints "None", so the
    // expectation below sets the two situations side by side: no names known, and a list that is
    // there but has no entries.
    helper->subClasses = new OrdCollect();
    dir.write("helper.h", "class Helper {\n};\n");
    ASSERT_EQ(helper->parseHeader(), 1);
    ASSERT_EQ(helper->writeDocumentation(), 1);
    EXPECT_EQ(dir.read("helper.doc"), record("Class", "Helper") + record("Super Classes", "None") +
                                          record("Sub Classes", "") +
                                          record("Classes Used", "None") + documentIdLine +
                                          "helper.h\f");
}

// A folder of the same name makes creating the file fail for any user, even one for whom
// permission bits have no effect. The header parses well beforehand, so the zero can come from the
// writing alone.
TEST_F(DocFiles, FileThatCannotBeCreatedAnswersZero) {
    dir.write("list.h", "class List {\n};\n");
    dir.makeDir("list.doc"); // a folder where the file would go
    BrowseFile unit;
    unit.name.put("list");
    ASSERT_EQ(unit.parseHeader(), 1);
    EXPECT_EQ(unit.writeDocumentation(), 0);
}

// Real headers and sources with their "/**" comments turned into
// documentation comments: every pair whose header parses is documented, and
// the file is a sequence of whole records.
TEST_F(DocFiles, CorpusPairsGiveWholeRecords) {
    const std::string root = std::string(ZQ_CORPUS_DIR) + "/cxx";
    const std::vector<CorpusPair> corpus = corpusPairs(root);
    // The corpus is optional. Without it the test is reported as skipped, so a machine that lacks
    // it neither fails nor appears to have checked anything.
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
        dir.write("unit.h", convert(readPath(pair.headerPath)));
        dir.write("unit.cpp", convert(readPath(pair.sourcePath)));
        BrowseFile unit;
        unit.name.put("unit");
        // A header that does not parse is passed over, yet it is already counted as a pair, so the
        // printed line shows how many were left out.
        if (!unit.parseHeader())
            continue;
        unit.parseSource();
        ASSERT_EQ(unit.writeDocumentation(), 1);
        std::string doc = dir.read("unit.doc");
        // The length is that of "$Class$", which is 7, plus the class name and one form feed; for
        // List that makes 12 bytes. An empty document fails here, so the look at its last byte
        // below is not reached without one.
        ASSERT_EQ(doc.compare(0, 7 + unit.className.length + 1,
                              "$Class$" + std::string(unit.className.text()) + "\f"),
                  0);
        ASSERT_EQ(doc.back(), '\f');
        // A form feed ends each record, so counting them counts the records. Together with the
        // check that the document ends in one, this shows that the last record was not cut off.
        std::size_t records = 0;
        for (char c : doc)
            records += c == '\f';
        // Five records belong to the class. The check also protects the subtraction below, which
        // is unsigned and would wrap round to a huge number for fewer than five.
        ASSERT_GE(records, 5u);
        commentRecords += static_cast<int>(records - 5);
        ++documented;
    }
    std::printf("corpus documentation: %d pairs, %d documented, %d records after the class's\n",
                pairs, documented, commentRecords);
    // If no header parsed, the loop would have checked nothing and the test would pass without
    // meaning; this line prevents that.
    EXPECT_GT(documented, 0);
}

// A documentation comment of the common forms found in a header by the test's own scan: its text
// and whether it stands at the top level of the body of the class looked for.
struct HeaderComment {
    // The comment with its marks and, for a run of line comments, with the line feeds between
    // them.
    std::string text;
    bool inClass = false;
};

bool isWordByte(char c) {
    // The cast is needed because isalnum is undefined for negative values, and a plain char can be
    // negative for bytes outside ASCII, which real headers contain.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The comments of the common forms in `text` (runs of "///" or "//!" lines as one),
// each marked when it stands directly in the body of the first class or
// struct named `name`. Literals, plain comments and directives are skipped.
std::vector<HeaderComment> headerComments(const std::string& text, const std::string& name) {
    std::vector<HeaderComment> found;
    const size_t n = text.size();
    int depth = 0;
    // Compared with depth to tell the body itself from what is nested in it. Both -1, before the
    // class, and -2, after it, are negative, so one test for "not inside" covers the two.
    int classDepth = -1; // the depth inside the class body, once found
    bool lineStart = true;
    std::vector<std::string> head; // the words since "class" or "struct"
    bool inHead = false;
    // Four slashes are a rule and no documentation, so "///" counts when no further slash follows.
    // "//!" has no such exception.
    auto marker = [&](size_t i) {
        return text.compare(i, 3, "//!") == 0 ||
               (text.compare(i, 3, "///") == 0 && text.compare(i, 4, "////") != 0);
    };
    // The loop has no step of its own: each branch moves i past what it has read and then
    // continues, and whatever falls through to the end moves by one byte.
    for (size_t i = 0; i < n;) {
        char c = text[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A directive reaches to the end of its line, or further if a backslash stands right
        // before the line feed. The byte before i is looked at only when i is on a line feed, and
        // the first byte is '#', so i is at least 1 by then. The line feed itself is left for the
        // branch above, which marks the next line's start.
        if (c == '#' && lineStart) {
            while (i < n && (text[i] != '\n' || text[i - 1] == '\\'))
                ++i;
            continue;
        }
        // Blanks do not come this far, so an indented '#' still counts as standing at the start of
        // its line.
        lineStart = false;
        if (text.compare(i, 2, "/*") == 0) {
            // A block comment that is not closed runs to the end of the text, as in the
            // documentation itself.
            size_t end = text.find("*/", i + 2);
            end = end == std::string::npos ? n : end + 2;
            bool doc =
                text.compare(i, 3, "/*!") == 0 || (text.compare(i, 3, "/**") == 0 && i + 3 < n &&
                                                   text[i + 3] != '*' && text[i + 3] != '/');
            if (doc)
                found.push_back({text.substr(i, end - i), classDepth >= 0 && depth == classDepth});
            i = end;
            continue;
        }
        if (text.compare(i, 2, "//") == 0) {
            size_t end = text.find('\n', i);
            end = end == std::string::npos ? n : end;
            if (marker(i)) {
                // Joins the lines of a run. Blanks before the next marker are skipped but a line
                // feed is not, so an empty line ends the run, as does a line of code. The test for
                // a valid position has to come before the call of marker, since comparing from an
                // impossible position would throw.
                for (;;) {
                    size_t next = text.find_first_not_of(" \t", end + 1);
                    if (end >= n || next == std::string::npos || !marker(next))
                        break;
                    end = text.find('\n', next);
                    end = end == std::string::npos ? n : end;
                }
                found.push_back({text.substr(i, end - i), classDepth >= 0 && depth == classDepth});
            }
            i = end;
            continue;
        }
        // A single quote after a digit is taken for the separator in a number such as 1'000 and
        // not for the start of a character. A literal also ends at the line feed, so a stray quote
        // in odd text spoils one line at most.
        if (c == '"' ||
            (c == '\'' && (i == 0 || !std::isdigit(static_cast<unsigned char>(text[i - 1]))))) {
            for (++i; i < n && text[i] != c && text[i] != '\n'; ++i)
                if (text[i] == '\\')
                    ++i;
            ++i;
            continue;
        }
        if (isWordByte(c)) {
            size_t start = i;
            while (i < n && isWordByte(text[i]))
                ++i;
            std::string word = text.substr(start, i - start);
            // Each new "class" or "struct" restarts the collection of words. In "template <class
            // T> class List {" the first start collects T and is given up at '>', and the second
            // collects List. Words in between, such as an export macro, are collected too and do
            // no harm, because the last word is what is compared.
            if (classDepth < 0 && (word == "class" || word == "struct")) {
                inHead = true;
                head.clear();
            } else if (inHead) {
                head.push_back(word);
            }
            continue;
        }
        // These characters show that the words were no head of a definition: a forward declaration
        // ends in ';', a template parameter in '>' or ',' or '=', and a type named in a parameter
        // list in ',' or ')'.
        if (inHead && (c == ';' || c == '(' || c == ')' || c == '>' || c == '=' || c == ',')) {
            inHead = false;
        } else if (inHead && c == ':' && text.compare(i, 2, "::") != 0) {
            // A single colon after the right name opens the list of bases. The ":" pushed into
            // head records that the name has matched, because the bases that follow would
            // otherwise become the last word and hide it.
            inHead = !head.empty() && head.back() == name; // the bases follow
            if (inHead)
                head.push_back(":");
        } else if (inHead && c == ':') {
            // Steps over the first colon of "::", and the step at the end of the loop takes the
            // second. For ns::List the last word is then List, as for the unqualified name.
            ++i; // a qualified name
        }
        if (c == '{') {
            // Counted before the class is recognised, so classDepth is the depth inside its body:
            // 2 for a class within one namespace.
            ++depth;
            if (inHead) {
                // Takes "final" off the end so that "List final" still ends in the name looked
                // for.
                while (!head.empty() && (head.back() == ":" || head.back() == "final"))
                    head.pop_back();
                if (std::find(head.begin(), head.end(), ":") != head.end() ||
                    (!head.empty() && head.back() == name))
                    classDepth = depth;
                inHead = false;
            }
        } else if (c == '}') {
            if (depth == classDepth)
                classDepth = -2; // the class is over; later comments are not its
            // Branches of a preprocessor condition may close more braces than are open; the depth
            // then stays at zero and does not turn negative, where it could equal one of the marks
            // for "no class".
            if (depth > 0)
                --depth;
        }
        ++i;
    }
    return found;
}

// Up to four words of the first line of a comment's text that holds any,
// decoration and a leading @word or \word left out.
std::string firstWords(const std::string& comment) {
    std::istringstream lines(comment);
    std::string line;
    while (std::getline(lines, line)) {
        // The end mark goes first, so that in a one-line comment it is not taken for a word.
        size_t end = line.rfind("*/");
        if (end != std::string::npos)
            line.erase(end);
        size_t start = line.find_first_not_of(" \t/*!<");
        if (start == std::string::npos)
            continue;
        std::istringstream words(line.substr(start));
        std::string word, joined;
        int count = 0;
        // The flag is cleared in the loop's step, which runs after a continue as well, so just the
        // first word of a line can be taken as a tag. "@return the size" gives "the size": the tag
        // word becomes empty, is dropped and is not counted among the four.
        for (bool first = true; count < 4 && words >> word; first = false) {
            if (first && (word[0] == '@' || word[0] == '\\') && word.size() > 1 &&
                isWordByte(word[1])) {
                // The tag word goes; what sticks to it ("@todo:") is text.
                size_t tagEnd = 1;
                while (tagEnd < word.size() && isWordByte(word[tagEnd]))
                    ++tagEnd;
                word.erase(0, tagEnd);
                if (word.empty())
                    continue;
            }
            joined += (joined.empty() ? "" : " ") + word;
            ++count;
        }
        // A line that held a tag alone gives nothing to compare, so the search goes on to the
        // following line.
        if (!joined.empty())
            return joined;
    }
    return "";
}

// The text of a documentation file with every run of blanks and line ends
// made one blank and the escapes of '$' undone.
std::string flattened(const std::string& doc) {
    std::string out;
    // The words from firstWords are joined by single blanks, while the documentation may break the
    // line between them; bringing both to the same spacing makes a plain search possible. Form
    // feeds are kept, so the borders of records remain.
    for (size_t i = 0; i < doc.size(); ++i) {
        char c = doc[i];
        // Drops the backslash alone; the dollar sign is copied in the next round, so "\$5" becomes
        // "$5" again as it stood in the header. Other escapes keep their backslash.
        if (c == '\\' && i + 1 < doc.size() && doc[i + 1] == '$')
            continue;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (out.empty() || out.back() != ' ')
                out += ' ';
            continue;
        }
        out += c;
    }
    return out;
}

// The share of the comments of the common forms in the class bodies of the corpus
// headers whose words reach the documentation file.
TEST_F(DocFiles, CorpusCommentsReachTheDocumentation) {
    // Unlike the test above, the headers are used unchanged here, and what the parser finds is
    // measured against a second, independent scan of the same text.
    const std::string root = std::string(ZQ_CORPUS_DIR) + "/cxx";
    const std::vector<CorpusPair> corpus = corpusPairs(root);
    if (corpus.empty())
        GTEST_SKIP() << "no corpus at " << root;
    int comments = 0, reached = 0, unparsed = 0;
    for (const CorpusPair& pair : corpus) {
        const std::string header = readPath(pair.headerPath);
        dir.write("unit.h", header);
        dir.write("unit.cpp", readPath(pair.sourcePath));
        BrowseFile unit;
        unit.name.put("unit");
        // Headers without a result are counted apart and do not enter the share, which is about
        // comments of classes that were found.
        if (!unit.parseHeader()) {
            ++unparsed;
            continue;
        }
        unit.parseSource();
        ASSERT_EQ(unit.writeDocumentation(), 1);
        const std::string doc = flattened(dir.read("unit.doc"));
        // The scan looks for the class that the parser settled on, so both sides speak of the same
        // class when a header defines several.
        for (const HeaderComment& c : headerComments(header, unit.className.text())) {
            const std::string words = firstWords(c.text);
            // A member group's mark alone is no documentation.
            if (!c.inClass || words.empty() || words == "\\{" || words == "\\}" || words == "@{" ||
                words == "@}")
                continue;
            // Counts comments that stand directly in the class body and hold at least one word;
            // what lies in nested types and function bodies was sorted out before.
            ++comments;
            // The words open a record: its tag ends right before them.
            if (doc.find("$" + words) != std::string::npos)
                ++reached;
            else if (comments - reached <= 10)
                std::printf("not in %s: %s\n", pair.header.c_str(), words.c_str());
        }
    }
    // The share is printed on success too, so a slow decline can be seen before the limit is
    // reached. With no comments the division is avoided.
    std::printf("corpus documentation comments (/** /*! /// //!) in class bodies: %d, in the documentation: %d (%.1f%%); "
                "%d headers without a class\n",
                comments, reached, comments != 0 ? 100.0 * reached / comments : 0.0, unparsed);
    // Without this, zero of zero comments would satisfy the limit below.
    ASSERT_GT(comments, 0);
    // The limit is 95 in 100, computed in whole numbers and rounded down: of 200 comments 190 must
    // be found, of 30 comments 28.
    EXPECT_GE(reached, comments * 95 / 100);
}

// The declaration record of a member was read into its buffer one byte at
// a time, each byte a reallocation of the text so far: a template type
// nested 200,000 deep cost 600,000 of them and 180 GB asked for.
TEST_F(DocFiles, ALongDeclarationCostsFewAllocations) {
    const int depth = 200000;
    std::string type;
    // Each level adds "A<" and later one '>', three bytes in all, so the type is a little over
    // 600,000 bytes long. That is the size on which the number of allocations must not depend.
    for (int i = 0; i < depth; ++i)
        type += "A<";
    type += "int" + std::string(depth, '>');
    const std::string header = "class List {\npublic:\n    /// Deep.\n    " + type + " value;\n};\n";
    const std::string source = "#include \"list.h\"\n";
    std::string doc;
    {
        // The counter lives in its own block around parsing and writing. The expected string below
        // is built after the block, so its allocations are not counted.
        CountedAllocations counted;
        doc = document(header, &source);
        // Both limits are generous for a buffer that grows in larger steps: 5000 calls, and about
        // 60 MB for a header of some 600,000 bytes. Growth byte by byte exceeds either of them by
        // far.
        EXPECT_LT(counted.calls, 5000u);
        EXPECT_LT(counted.bytes, 100ull * header.size());
    }
    EXPECT_NE(doc.find(record("Declaration", type + " value;")), std::string::npos);
}

} // namespace

namespace {
// The records after record 5 of list.h documented with every member.
class ClassSections : public DocFiles {
protected:
    std::string after(const std::string& header, int listMembers = 0) {
        dir.write("list.h", header);
        // An empty source is enough, because these cases concern what the header alone gives.
        dir.write("list.cpp", "");
        BrowseFile unit;
        unit.name.put("list");
        EXPECT_EQ(unit.parseHeader(), 1);
        unit.parseSource();
        EXPECT_EQ(unit.writeDocumentation(listMembers), 1);
        std::string doc = dir.read("list.doc");
        // The first "list.h" with a form feed closes the fifth record of the unit's own class.
        // Sections of other classes repeat that record further on, so it matters that the search
        // takes the first. Seven is the length of the name and the form feed; if they are not
        // found, the whole document is returned and the comparison shows it.
        const std::size_t header5 = doc.find("list.h\f");
        return header5 == std::string::npos ? doc : doc.substr(header5 + 7);
    }
};

// The unit's class comes first even when Other stands before it in the header, and the section of
// Other follows with five head records of its own. Namespace, Template and Abstract precede the
// comments. A \copydoc that resolves is replaced by the other member's records, so the const get()
// receives both the description and the return text; Far::away does not resolve and becomes a
// "see" record. An enumerator without a comment still has an Enumerator Text record, which is then
// empty.
TEST_F(ClassSections, TheClassAndWhatStandsAroundIt) {
    struct Case {
        const char* what;
        const char* header;
        std::string records;
    } cases[] = {
        {"namespaces, template head and an abstract mark",
         "namespace a { namespace b {\ntemplate <typename T, int N = 2>\nclass List : public Base {\n"
         "public:\n    virtual int f() = 0;\n};\n} }\n",
         record("Namespace", "a::b") + record("Template", "template <typename T, int N = 2>") +
             record("Abstract", "abstract")},
        {"another class's member comments are not the unit's class's, but its own section's",
         "class Other {\n    /// Other's.\n    int x;\n    void f() { /// a body's\n    }\n};\n"
         "/// The list.\nclass List {\npublic:\n    /// Mine.\n    int n;\n};\n"
         "inline void g() {\n    /// g's body.\n}\n",
         record("Description", "The list.") + record("Declaration", "int n;") + record("Id", "n") +
             record("Description", "Mine.") + record("Class", "Other") +
             record("Super Classes", "None") + record("Sub Classes", "None") +
             record("Classes Used", "None") + documentIdLine + "list.h\f" +
             record("Declaration", "int x;") + record("Id", "x") + record("Description", "Other's.")},
        {"a \\class comment of the class is its description, before the members",
         "/// Brief of the list.\nclass List {\npublic:\n    /// Mine.\n    int n;\n};\n"
         "/// \\class ns::List list.h\n/// The details.\n/// \\class Other\n/// Not mine.\n",
         record("Description", "Brief of the list.") + record("Description", "The details.") +
             record("Declaration", "int n;") + record("Id", "n") + record("Description", "Mine.") +
             record("class", "Other") + record("Description", "Not mine.")},
        {"\\relates puts a function outside the class under it",
         "class List {\npublic:\n    int n;\n};\n/// Adds two.\n/// \\relates List\n"
         "List operator+(const List& a,\n               const List& b);\n",
         record("Declaration", "List operator+(const List& a, const List& b)") +
             record("Id", "operator+") + record("Description", "Adds two.")},
        {"\\copydoc takes a member's records, or says where to look",
         "class List {\npublic:\n    /// Gets it.\n    /// \\return the value\n    int get();\n"
         "    /// \\copydoc get()\n    int get() const;\n    /// \\copydoc Far::away\n    int far();\n};\n",
         record("Declaration", "int get()") + record("Id", "get") + record("Description", "Gets it.") +
             record("return", "the value") + record("Declaration", "int get() const") +
             record("Id", "get") + record("Description", "Gets it.") + record("return", "the value") +
             record("Declaration", "int far()") + record("Id", "far") + record("see", "Far::away")},
        {"an enumeration's values with their comments, and every name of a data member",
         "class List {\npublic:\n    /// Kinds.\n    enum Kind {\n        Plain, ///< not sorted\n"
         "        /// kept in order\n        Sorted = 2,\n        Last\n    };\n    /// Sizes.\n"
         "    int width, height;\n};\n",
         record("Declaration", "enum Kind") + record("Id", "Kind") + record("Description", "Kinds.") +
             record("Enumerator", "Plain") + record("Enumerator Text", "not sorted") +
             record("Enumerator", "Sorted = 2") + record("Enumerator Text", "kept in order") +
             record("Enumerator", "Last") + record("Enumerator Text", "") +
             record("Declaration", "int width, height;") + record("Id", "width") +
             record("Id", "height") + record("Description", "Sizes.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(after(c.header), c.records);
    }
}
TEST_F(ClassSections, OtherClassesOfTheHeaderHaveSectionsOfTheirOwn) {
    // Every member with -m: a struct's are public until a label, a class's
    // private; the comments before a class's head are its description; a
    // friend class is no member.
    const std::string header =
        "namespace ns {\n/// A helper.\ntemplate <typename T>\nstruct DLL_API Helper final : public Base<T>, "
        "private ns::Mixin {\n    int a, b; ///< Two.\n    /// Runs.\n    /// \\param n how often\n"
        "    void run(int n) const { if (n) { } }\n    enum Kind { One, ///< the one\n Two };\nprotected:\n"
        "    friend bool operator==(const Helper&, const Helper&);\n};\n}\n"
        "class List {\npublic:\n    int n;\n};\nclass Tail {\n    typedef int Size;\n    friend class List;\n"
        "public:\n    virtual ~Tail();\n};\n";
    // The fifth record is the same for each section, because all the classes come from one header.
    const std::string other = documentIdLine + std::string("list.h\f");
    // List's section leads although the class is second in the header, and its five head records
    // are already cut off by after(). The bases of Helper appear without access words, namespace
    // or template arguments, so "public Base<T>, private ns::Mixin" becomes "Base, Mixin". In Tail
    // the typedef before the label is private and the destructor after it public, while "friend
    // class List" leaves no trace.
    EXPECT_EQ(after(header, 1),
              record("Access", "public") + record("Declaration", "int n;") + record("Id", "n") +
                  record("Class", "Helper") + record("Super Classes", "Base, Mixin") +
                  record("Sub Classes", "None") + record("Classes Used", "None") + other +
                  record("Namespace", "ns") + record("Template", "template <typename T>") +
                  record("Description", "A helper.") + record("Access", "public") +
                  record("Declaration", "int a, b;") + record("Id", "a") + record("Id", "b") +
                  record("Description", "Two.") + record("Access", "public") +
                  record("Declaration", "void run(int n) const") + record("Id", "run") +
                  record("Description", "Runs.") + record("param", "n how often") +
                  record("Access", "public") + record("Declaration", "enum Kind") +
                  record("Id", "Kind") + record("Enumerator", "One") +
                  record("Enumerator Text", "the one") + record("Enumerator", "Two") +
                  record("Enumerator Text", "") + record("Access", "friend") +
                  record("Declaration", "friend bool operator==(const Helper&, const Helper&)") +
                  record("Id", "operator==") + record("Class", "Tail") +
                  record("Super Classes", "None") + record("Sub Classes", "None") +
                  record("Classes Used", "None") + other + record("Access", "private") +
                  record("Declaration", "typedef int Size;") + record("Id", "Size") +
                  record("Access", "public") + record("Declaration", "virtual ~Tail()") +
                  record("Id", "~Tail"));
}
} // namespace
