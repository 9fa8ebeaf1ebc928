// Restoring headers and sources from a unit: the example comes back byte
// for byte; the regenerated parts (class head, macro call, include lines)
// come from the class data.
#include "ArchiveTestSupport.h"

#include "unit/BrowseFile.h"
#include "environment/EnvironmentLine.h"
#include "environment/Settings.h"
#include "unit/Thunk.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Each test runs on its own fixture object, and so on its own scratch folder: `src` holds the
// files that are parsed and archived, `out` is the current folder during a restore. BROWSE belongs
// to the whole process, so it is cleared on both sides of a test. The hand-built units skip
// parsing, which lets a test fix the skeleton text and the class data independently.
class RestoreTest : public ::testing::Test {
protected:
    // A failed ASSERT in here makes gtest skip the test body, so no test runs without its scratch
    // folder. BROWSE is cleared because a value inherited from the shell could otherwise lead the
    // archive lookup to some other folder.
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        dir.makeDir("src");
        dir.makeDir("out");
        unsetenv("BROWSE");
    }
    // Runs even when an ASSERT leaves the test body early, so a BROWSE set halfway through a test
    // does not reach the next one.
    void TearDown() override { unsetenv("BROWSE"); }

    /// A unit of class `D` holding only a header skeleton `text` and no
    /// members, with the bases `bases`.
    static BrowseFile* handUnit(const char* text, const std::vector<std::string>& bases) {
        // The unit lives on the heap and the caller ends it with `destroy()`. Tests that add
        // member records call `destroyAll()` on the collection first.
        BrowseFile* u = new BrowseFile();
        // The file name `d` and the class name `D` differ in case on purpose: expected texts show
        // which of the two a tag was filled from.
        u->name.put("d");
        u->className.put("D");
        for (const std::string& b : bases)
            u->baseClasses.add(new String(b.c_str()));
        u->headerSkeleton = makeRecord(text, "", Thunk::headerSkeletonKind);
        u->headerMembers = new OrdCollect();
        return u;
    }
    /// Writes the header of `u` into out/ and answers its bytes.
    std::string restoredHeader(BrowseFile& u, const char* file = "d.h") {
        // Restored files are written to the current folder, so the change to `out` has to be in
        // force before `restoreFiles` runs.
        WorkingDir here(dir.path("out"));
        u.requestHeader(1);
        // EXPECT and not ASSERT: gtest's fatal assertions return without a value and do not
        // compile in a function that returns a string. After a failure the read below still takes
        // place.
        EXPECT_EQ(u.restoreFiles(nullptr, nullptr), 1);
        return dir.read(std::string("out/") + file);
    }

    ScratchDir dir;
};

// Runs the whole round trip: parse and archive in `src`, then load and restore in `out` with a
// second unit. The source differs from the input in one place, the macro call, because that line
// is rebuilt from the class data.
TEST_F(RestoreTest, ExampleComesBackByteForByte) {
    std::string header = fixtureBytes("list.h");
    std::string source = fixtureBytes("list.cpp");
    dir.write("src/list.h", header);
    dir.write("src/list.cpp", source);
    {
        // The block ends both the stay in `src` and the parsed unit, so the restore below can draw
        // only on what the archive holds.
        WorkingDir here(dir.path("src"));
        BrowseFile unit;
        unit.name.put("list");
        ASSERT_EQ(unit.parseHeader(), 1);
        ASSERT_EQ(unit.parseSource(), 1);
        unit.saveArchive(0);
    }
    // The archive is found along BROWSE; the files go to the current folder.
    setenv("BROWSE", dir.path("src").c_str(), 1);
    WorkingDir here(dir.path("out"));
    BrowseFile unit;
    unit.name.put("list");
    ASSERT_EQ(unit.loadArchive(), 1);
    unit.requestHeader(1);
    unit.requestSource(1);
    std::vector<std::string> notified;
    // Derives from Object because the callback receives its target as an `Object*`. The lambda
    // captures nothing, so the list of names has to be reached through that target; the cast back
    // is valid since `&note` is what was passed in.
    struct Note : Object {
        std::vector<std::string>* names = nullptr;
    } note;
    note.names = &notified;
    EXPECT_EQ(unit.restoreFiles(&note,
                                [](Object* target, const char* file) {
                                    static_cast<Note*>(target)->names->push_back(file);
                                }),
              1);
    // One call for each file written, the header before the source.
    EXPECT_EQ(notified, (std::vector<std::string>{"list.h", "list.cpp"}));
    EXPECT_EQ(dir.read("out/list.h"), header);
    std::string expected = source;
    // The 23 is the length of `defineClass(List, Base)`. The rebuilt call has no blank after the
    // comma, so the expected text loses one character. If the fixture no longer held this
    // spelling, `find` would give `npos` and `replace` would throw.
    expected.replace(expected.find("defineClass(List, Base)"), 23, "defineClass(List,Base)");
    EXPECT_EQ(dir.read("out/list.cpp"), expected);
    // A successful restore clears both request bits.
    EXPECT_EQ(unit.flags & (BrowseFile::headerDue | BrowseFile::sourceDue), 0);
    EXPECT_GE(unit.changeTime, unit.archiveTime);
}

namespace {
const std::string longName(60, 'L');
// Four characters plus 56 give 60, the same length as `longName`. Both strings must stay above
// `exactCases`, which is built from them: objects of one source file are initialised in the order
// of their definitions.
const std::string longBase = "Base" + std::string(56, 'b');

/// A unit whose header and source must come back byte for byte, with the
/// class and bases the parse and the quick scan both find.
struct ExactCase {
    const char* about;
    // File name without extension, also the name the unit is given. It need not match the class:
    // `timing` holds `TimingData`, and `source` holds `Voice`.
    const char* unit;
    std::string header;
    std::string source;
    std::string className;
    // Only the last part of a name, without qualifier or template arguments: `public ns::Base<T,
    // U>` is listed as `Base`, `std::ifstream` as `ifstream`.
    std::vector<std::string> bases; // in the order written
};

// Macro calls in these sources are already spelled the way they are rebuilt, with no blank after
// the comma; `defineClass(List, Base)` would not come back as written. An empty source is a case
// too: the file is still written, parsed and expected back empty.
const ExactCase exactCases[] = {
    {"quoted includes keep their place, spelling and comments",
     "mixer",
     "#include \"Config.h\"\n#ifdef _WITH_XML\n#include \"CXMLReader.h\" // for noXML\n#else\n"
     "#include <cstdio>\n#include \"kernels/x.cl\"\n#endif\n#include \"detail/Helper.hpp\"\n"
     "class Mixer {\npublic:\n  int n;\n};\n",
     "#include \"Mixer.h\"\n#ifdef _WIN32\n#include \"win/Port.hpp\"\n#endif\n"
     "int Mixer::count() { return n; }\n",
     "Mixer",
     {}},
    {"a protected base",
     "FileLoop",
     "class FileLoop : protected FileWvIn\n{\n public:\n  FileLoop();\n};\n",
     "FileLoop::FileLoop() {}\n",
     "FileLoop",
     {"FileWvIn"}},
    {"qualified and templated bases in their order",
     "d",
     "class D : public ns::Base<T, U>, public C4InteractiveThread::Callback, private "
     "std::ifstream {\n  int x;\n};\n",
     "",
     "D",
     {"Base", "Callback", "ifstream"}},
    {"a base under a preprocessor condition",
     "app",
     "class App : public Window\n#ifdef __APPLE__\n  , public ObjectiveCAssociated\n#endif\n{\n"
     "  int x;\n};\n",
     "",
     "App",
     {"Window", "ObjectiveCAssociated"}},
    {"a head over several lines with comments, attributes and an export macro",
     "w",
     "class [[nodiscard]] DLL_API W final // the widget\n  : public virtual Base, /* and */\n"
     "    protected Other\n{\n  int x;\n};\n",
     "",
     "W",
     {"Base", "Other"}},
    {"dollar signs of the text",
     "k",
     "// $Id: k.h,v 1.2 2001/01/01 me Exp $\n// replaces $strings$ by $ values\nclass K {\n"
     "  int price; // in $\n};\n",
     "/* $Revision$ */\nint K::f() { return '$'; }\n// $$ and $\n",
     "K",
     {}},
    {"a template function before the class",
     "timing",
     "template <class T> T maxOf(T a, T b) { return a > b ? a : b; }\n"
     "template <typename A, template <class> class B = Def> struct Holder;\n"
     "class TimingData : public Base {\n  int x;\n};\n",
     "",
     "TimingData",
     {"Base"}},
    {"an enum class before the class",
     "source",
     "enum class Source { a, b };\nclass Voice {\n  Source s;\n};\n",
     "",
     "Voice",
     {}},
    {"a helper class first: the class named like the file wins",
     "stk",
     "class StkError\n{\n  int code;\n};\n\nclass Stk : public Base\n{\npublic:\n  int rate;\n"
     "};\n",
     "int Stk::rate() { return 1; }\n",
     "Stk",
     {"Base"}},
    {"trailing declarators and a second class's macro call",
     "point",
     "class Point {\n  int x;\n} thePoint, other;\n",
     "defineTopClass(Helper)\ndefineTopClass(Point)\n",
     "Point",
     {}},
    {"a class and a base of 60 characters",
     "long",
     "class " + longName + " : public " + longBase + " {\npublic:\n  " + longName + "();\n};\n",
     longName + "::" + longName + "() {}\n",
     longName,
     {longBase}},
    {"an LF header and source come back byte for byte",
     "list",
     "#include \"base.h\"\n#include <stdio.h>\n// A list\nclass List : public Base {\n"
     "public:  \n    int count;\n  protected: // kept\n    int size(int n);\n}; // end\n",
     "#include \"list.h\"\ndefineClass(List,Base);\nint List::size(int n)\n{\n    return n;\n}\n",
     "List",
     {"Base"}},
    {"a CR LF header and source",
     "list",
     "#include \"base.h\"\r\nclass List : public Base {\r\npublic:\r\n    int count;\r\n};\r\n",
     "#include \"list.h\"\r\ndefineClass(List,Base)\r\n",
     "List",
     {"Base"}},
    {"a struct, its members public until a label",
     "pt",
     "#include \"base.h\"\nstruct Pt : Base {\n  int x;\nprivate:\n  int c;\n};\n",
     "int Pt::norm() const { return x; }\n",
     "Pt",
     {"Base"}},
    {"blanks after the closing brace's semicolon",
     "a",
     "class A {\n  int x;\n};  \t\nint after;\n",
     "",
     "A",
     {}},
    {"a closing line without a line end at the end of the file",
     "b",
     "class B {\r\n  int y;\r\n};",
     "int B::f() { return y; }",
     "B",
     {}},
    {"a blank between the brace and the semicolon",
     "c",
     "class C {\n  int z;\n} ;\n",
     "",
     "C",
     {}},
    {"access labels written otherwise than their tags",
     "lab",
     "class Lab {\npublic :\n  int a;\nprotected /* for tests */ :\n  int b;\n  private:\n  int c;\n};\n",
     "",
     "Lab",
     {}},
    {"lines that end in a carriage return alone",
     "mac",
     "#include \"base.h\"\r// old style\rclass Mac : public Base {\rpublic:\r  int x;\r"
     "  /* doc */\r  int f(int a);\rprivate:\r  int y;\r};\r",
     "#include \"mac.h\"\rdefineClass(Mac,Base)\rint Mac::f(int a)\r{\r  return a;\r}\r",
     "Mac",
     {"Base"}},
    // A byte 0xFF that the reader gives back after a '/' (or a word) was
    // lost, and the '/' given back later took its place.
    {"bytes 0xFF after a slash and after a word",
     "t",
     "class T {\npublic:\n  int a; // x\n  int b/\xff;\n  int c\xff;\n  int f();\n};\n",
     "#include \"t.h\"\nint T::f() { return a/\xff; }\nint g/\xff;\n",
     "T",
     {}},
};
} // namespace

// Takes every case through parse, archive, load and restore, and compares the class data of the
// full parse with that of the quick scan. The cases share `src` and `out`, and `list` occurs
// twice, so both files are written anew each time, even when the source is empty.
TEST_F(RestoreTest, WhatWasArchivedComesBackAsWritten) {
    for (const ExactCase& c : exactCases) {
        SCOPED_TRACE(c.about);
        const std::string unit = c.unit;
        dir.write("src/" + unit + ".h", c.header);
        dir.write("src/" + unit + ".cpp", c.source);
        std::vector<std::string> bases;
        {
            WorkingDir here(dir.path("src"));
            BrowseFile parsed;
            parsed.name.put(c.unit);
            // Keeps what the parse prints out of the test log. The capture must end before the
            // ASSERT below, since a failure there returns from the test and would leave stdout
            // redirected.
            testing::internal::CaptureStdout();
            // The source is parsed only if the header succeeded; `&&` turns the two answers into
            // the 0 or 1 checked below.
            int ok = parsed.parseHeader() && parsed.parseSource();
            testing::internal::GetCapturedStdout();
            ASSERT_EQ(ok, 1);
            EXPECT_EQ(std::string(parsed.className.text()), c.className);
            // Copied out because `parsed` is gone by the time the bases are compared.
            bases = names(parsed.baseClasses);
            parsed.saveArchive(0);

            // The environment line names the same class and bases.
            EnvironmentLine env;
            // Must run while `src` is still the current folder. Its bases are compared unsorted,
            // so the quick scan has to keep the order in which they were written.
            ASSERT_EQ(env.quickScan(c.unit, 1), 1);
            EXPECT_EQ(std::string(env.className.text()), c.className);
            EXPECT_EQ(names(env.bases), c.bases);
        }
        std::vector<std::string> expectedBases = c.bases;
        // The parsed unit keeps its bases in a set with an order of its own, so both lists are
        // sorted and only the names count, not their sequence.
        std::sort(bases.begin(), bases.end());
        std::sort(expectedBases.begin(), expectedBases.end());
        EXPECT_EQ(bases, expectedBases);

        // Set only once parsing is over and removed again before the next case, so each parse
        // starts without BROWSE.
        setenv("BROWSE", dir.path("src").c_str(), 1);
        WorkingDir here(dir.path("out"));
        BrowseFile restored;
        restored.name.put(c.unit);
        ASSERT_EQ(restored.loadArchive(), 1);
        restored.requestHeader(1);
        restored.requestSource(1);
        // A failure here ends the test, and the remaining cases do not run; the trace above names
        // the one that failed.
        ASSERT_EQ(restored.restoreFiles(nullptr, nullptr), 1);
        unsetenv("BROWSE");
        EXPECT_EQ(dir.read("out/" + unit + ".h"), c.header);
        EXPECT_EQ(dir.read("out/" + unit + ".cpp"), c.source);
    }
}

// The unit has a source skeleton as well, but only the header is requested. The file already in
// `out` serves as a marker: a source written regardless would replace the hand-edited line.
TEST_F(RestoreTest, HeaderOnlyLeavesTheSourceUntouched) {
    BrowseFile* u = handUnit("class $class declaration$\r\n$class end$\r\n", {});
    u->sourceMembers = new OrdCollect();
    u->sourceSkeleton = makeRecord("$class define$\r\n", "", Thunk::sourceSkeletonKind);
    dir.write("out/d.cpp", "// edited by hand\r\n");
    EXPECT_EQ(restoredHeader(*u), "class D {\r\n};\r\n");
    EXPECT_EQ(dir.read("out/d.cpp"), "// edited by hand\r\n");
    u->destroy();
}

// The macro name grows with the number of bases: none gives `Top`, one gives nothing, two give
// `Sub`, three or more give `SubSub`. An abstract class adds `Abstract` before `Class`. Four bases
// still give `SubSub`, but all four are listed as arguments.
TEST_F(RestoreTest, MacroFollowsAbstractnessAndBaseCount) {
    struct Case {
        bool abstract;
        std::vector<std::string> bases;
        const char* macro;
    };
    const Case cases[] = {
        {false, {}, "defineTopClass"},
        {true, {}, "defineTopAbstractClass"},
        {false, {"A"}, "defineClass"},
        {true, {"A"}, "defineAbstractClass"},
        {false, {"A", "B"}, "defineSubClass"},
        {true, {"A", "B"}, "defineSubAbstractClass"},
        {false, {"A", "B", "C"}, "defineSubSubClass"},
        {true, {"A", "B", "C", "E"}, "defineSubSubAbstractClass"},
        {false, {"A", "B", "C", "E"}, "defineSubSubClass"},
    };
    for (const Case& c : cases) {
        // The count tells apart rows that share a macro: `defineSubSubClass3` and
        // `defineSubSubClass4`.
        SCOPED_TRACE(c.macro + std::to_string(c.bases.size()));
        BrowseFile* u = handUnit("$class define$\r\nnext line\r\n", c.bases);
        if (c.abstract)
            u->flags |= BrowseFile::abstractClass;
        // With bases A and B this grows to `defineSubClass(D,A,B)`, with none it is
        // `defineTopClass(D)`.
        std::string expected = std::string(c.macro) + "(D";
        // Read back from the unit and not from `c.bases`, because the arguments follow the set's
        // order, which may differ from the order of adding.
        for (const std::string& b : names(u->baseClasses))
            expected += "," + b;
        expected += ")\r\nnext line\r\n";
        EXPECT_EQ(restoredHeader(*u), expected);
        u->destroy();
    }
}

// Access and virtual marks are kept in two separate sets beside the bases, and a base in neither
// is shown as public. A private base gets no keyword, that being the default for a class, so
// private and virtual together read `virtual B`.
TEST_F(RestoreTest, ClassHeadShowsAccessAndVirtualMarks) {
    struct Case {
        const char* what;
        bool isPrivate;
        bool isVirtual;
        const char* head;
    };
    const Case cases[] = {
        {"public", false, false, "class D : public B {\r\n"},
        {"private", true, false, "class D : B {\r\n"},
        {"virtual only", true, true, "class D : virtual B {\r\n"},
        {"public virtual", false, true, "class D : public virtual B {\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BrowseFile* u = handUnit("class $class declaration$\r\n", {"B"});
        // The mark sets must hold the very object found in `baseClasses`, hence the lookup instead
        // of a new String of the same text.
        Object* base = u->baseClasses.first();
        if (c.isPrivate)
            (u->privateBases = new Set())->add(base);
        if (c.isVirtual)
            (u->virtualBases = new Set())->add(base);
        EXPECT_EQ(restoredHeader(*u), c.head);
        u->destroy();
    }
    // Two bases in the set's order: the first after " : ", the next after ", ".
    BrowseFile* u = handUnit("class $class declaration$\r\n", {"B", "C"});
    std::vector<std::string> order = names(u->baseClasses);
    EXPECT_EQ(restoredHeader(*u),
              "class D : public " + order[0] + ", public " + order[1] + " {\r\n");
    u->destroy();
}

// One tag expands to a line for each include, in the order added, and a folder in the name is
// kept. The names are stored without extension; it comes from the settings.
TEST_F(RestoreTest, IncludeLinesCarryTheHeaderExtension) {
    Settings custom;
    std::snprintf(custom.headerExtension, sizeof custom.headerExtension, "hpp");
    // `settings` is global and will point at a local object, so the old pointer has to be back in
    // place before this test ends.
    Settings* saved = settings;
    settings = &custom;
    BrowseFile* u = handUnit("$header include$\r\nclass $class declaration$\r\n", {});
    for (const char* n : {"base", "LinearMath/btVector3", "Config"})
        u->headerIncludes.add(new String(n));
    // The extension also decides the name of the restored file, hence `d.hpp`.
    EXPECT_EQ(restoredHeader(*u, "d.hpp"), "#include \"base.hpp\"\r\n"
                                           "#include \"LinearMath/btVector3.hpp\"\r\n"
                                           "#include \"Config.hpp\"\r\n"
                                           "class D {\r\n");
    // Reached even after a mismatch, since neither `restoredHeader` nor the check above returns
    // early.
    settings = saved;
    u->destroy();
}

TEST_F(RestoreTest, OtherTagsAndTemplateValues) {
    BrowseFile* u = handUnit("// $Id: d.h,v 1.1 $ kept\r\n"
                             "$f()$\r\n"
                             "$f()$\r\n"
                             "#ifndef $class guard$\r\n"
                             "$Class declaration$ $class$ $class file$\r\n",
                             {});
    // Two records with one tag name (a qualified type, an inline body on a
    // line of its own): each tag takes the next record, so both come back
    // with their own text. A line end right after a known tag goes with it.
    u->headerMembers->add(makeRecord("    int f(); // first\r\n", "f()", Thunk::memberFunction));
    u->headerMembers->add(makeRecord("    int f(); // second\r\n", "f()", Thunk::memberFunction));
    // The `$Id` pair matches no record and vanishes, leaving the blanks on both sides of it. The
    // guard is made from the file name, so `d_h` and not `D_h`. It swallows its line end, which is
    // why `extern` follows directly. Case matters in tags: `$Class declaration$` gives the extern
    // line, `$class declaration$` the class head.
    EXPECT_EQ(restoredHeader(*u), "//  kept\r\n"
                                  "    int f(); // first\r\n"
                                  "    int f(); // second\r\n"
                                  "#ifndef d_h"
                                  "extern Class *DCls; D d");
    u->headerMembers->destroyAll();
    u->destroy();
}

TEST_F(RestoreTest, DollarSignsFarApartAreText) {
    // Two dollar signs on different lines do not make a tag: the member
    // tag after them is still filled.
    BrowseFile* u = handUnit("    asm(\"shll $16, %%ebx\");\r\n"
                             "$int f()$\r\n"
                             "// costs $5 $\r\n",
                             {});
    u->headerMembers->add(
        makeRecord("int f() { return 1; }\r\n", "int f()", Thunk::memberFunction));
    // The dollar sign of `$16` finds no partner on its own line and stays. In the last line `$5 $`
    // does form a tag, but no record bears that name, so it is dropped and its line end remains.
    // The doubled percent sign comes back doubled.
    EXPECT_EQ(restoredHeader(*u), "    asm(\"shll $16, %%ebx\");\r\n"
                                  "int f() { return 1; }\r\n"
                                  "// costs \r\n");
    u->headerMembers->destroyAll();
    u->destroy();
}

TEST_F(RestoreTest, TagsOfOneNameTakeTheRecordsInTurn) {
    // Each tag of a name takes the next record of that name in file order,
    // and the first once all are used; a tag of no record is dropped (its
    // line end stays). Sixty more names, tagged in reverse, fill the table of names.
    std::string skeleton = "$int f()$\r\n$int g()$\r\n$int f()$\r\n$int f()$\r\n$int h()$\r\n";
    // Three tags for `f` meet two records: the first tag takes the body, the second the const
    // declaration, the third starts over with the body. `h` has no record and leaves an empty
    // line.
    std::string expected = "int f() { return 1; }\r\nint g();\r\nint f() const;\r\nint f() { return 1; }\r\n\r\n";
    // Counts down while the records are added counting up, so a lookup by position instead of by
    // name would show.
    for (int i = 59; i >= 0; --i) {
        skeleton += "$int m" + std::to_string(i) + "()$\r\n";
        expected += "int m" + std::to_string(i) + "() { return " + std::to_string(i) + "; }\r\n";
    }
    BrowseFile* u = handUnit(skeleton.c_str(), {});
    u->headerMembers->add(makeRecord("int f() { return 1; }\r\n", "int f()", Thunk::memberFunction));
    u->headerMembers->add(makeRecord("int g();\r\n", "int g()", Thunk::memberFunction));
    // Stands after `g`, so the two records of one name are not neighbours.
    u->headerMembers->add(makeRecord("int f() const;\r\n", "int f()", Thunk::memberFunction));
    for (int i = 0; i < 60; ++i) {
        const std::string name = "int m" + std::to_string(i) + "()";
        u->headerMembers->add(makeRecord((name + " { return " + std::to_string(i) + "; }\r\n").c_str(),
                                         name.c_str(), Thunk::memberFunction));
    }
    EXPECT_EQ(restoredHeader(*u), expected);
    u->headerMembers->destroyAll();
    u->destroy();
}

// Only the last part of the unit's name goes into the file name: `elsewhere/d` gives `d.h` in the
// current folder, and the folder `elsewhere` is not created.
TEST_F(RestoreTest, UnitNamedWithADirectoryIsRestoredHere) {
    BrowseFile* u = handUnit("class $class declaration$\r\n", {});
    u->name.put("elsewhere/d");
    EXPECT_EQ(restoredHeader(*u), "class D {\r\n");
    EXPECT_FALSE(dir.exists("out/elsewhere"));
    u->destroy();
}

// The header comes first, so when it cannot be created the requested source is not attempted
// either and the answer is 0.
TEST_F(RestoreTest, AFileThatCannotBeCreatedStopsTheRestore) {
    BrowseFile* u = handUnit("class $class declaration$\r\n", {});
    u->sourceMembers = new OrdCollect();
    u->sourceSkeleton = makeRecord("$class define$\r\n", "", Thunk::sourceSkeletonKind);
    dir.makeDir("out/d.h"); // a folder where the header would go
    // Goes through `restoreFiles` directly, because `restoredHeader` expects an answer of 1.
    WorkingDir here(dir.path("out"));
    u->requestHeader(1);
    u->requestSource(1);
    EXPECT_EQ(u->restoreFiles(nullptr, nullptr), 0);
    EXPECT_FALSE(dir.exists("out/d.cpp"));
    // A unit without a source part gets no source.
    BrowseFile* headerOnly = handUnit("class $class declaration$\r\n", {});
    // Another name than `d`, so the check for `e.cpp` does not depend on the files of the first
    // half.
    headerOnly->name.put("e");
    headerOnly->requestSource(1);
    // Nothing is written and the answer is 0 as well, so a 0 does not by itself mean that a file
    // could not be created.
    EXPECT_EQ(headerOnly->restoreFiles(nullptr, nullptr), 0);
    EXPECT_FALSE(dir.exists("out/e.cpp"));
    headerOnly->destroy();
    u->destroy();
}

} // namespace
