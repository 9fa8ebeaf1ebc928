// Restoring headers and sources from a unit: the example comes back byte
// for byte; the regenerated parts (class head, macro call, include lines)
// come from the class data.
#include "ArchiveTestSupport.h"

#include "BrowseFile.h"
#include "Settings.h"
#include "Thunk.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Restores headers and sources from units and compares the written files byte for byte. One test
// goes the whole way from parsing through an archive to the restored files; the others build a
// unit by hand around a short skeleton, so that a single tag or rule decides the output. A restore
// writes only the parts requested beforehand, and it writes them into the current folder, so the
// tests step into out/ first. The BROWSE variable and the global settings are shared by the whole
// process and are put back after use.
class RestoreTest : public ::testing::Test {
protected:
    // BROWSE is cleared so that a value from the calling shell cannot lead a unit to other
    // archives.
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        dir.makeDir("src");
        dir.makeDir("out");
        unsetenv("BROWSE");
    }
    // The first test sets BROWSE to its scratch folder, which must not reach the tests that
    // follow.
    void TearDown() override { unsetenv("BROWSE"); }

    /// A unit of class `D` holding only a header skeleton `text` and no
    /// members, with the bases `bases`.
    static BrowseFile* handUnit(const char* text, const std::vector<std::string>& bases) {
        // Allocated on the heap, so the caller ends it with destroy().
        BrowseFile* u = new BrowseFile();
        u->name.put("d");
        u->className.put("D");
        for (const std::string& b : bases)
            u->baseClasses.add(new String(b.c_str()));
        u->headerSkeleton = makeRecord(text, "", Thunk::headerSkeletonKind);
        // An empty list, not null: the unit has a header part that happens to hold no members.
        u->headerMembers = new OrdCollect();
        return u;
    }
    /// Writes the header of `u` into out/ and answers its bytes.
    std::string restoredHeader(BrowseFile& u, const char* file = "d.h") {
        // Stays in force until the function returns, so the restore inside it lands in out/.
        WorkingDir here(dir.path("out"));
        // Without this request the restore would have nothing to write.
        u.requestHeader(1);
        EXPECT_EQ(u.restoreFiles(nullptr, nullptr), 1);
        return dir.read(std::string("out/") + file);
    }

    ScratchDir dir;
};

TEST_F(RestoreTest, ExampleComesBackByteForByte) {
    std::string header = fixtureBytes("list.h");
    std::string source = fixtureBytes("list.cpp");
    dir.write("src/list.h", header);
    dir.write("src/list.cpp", source);
    {
        // The inner block ends this unit and leaves src/ before the restore begins, so the second
        // unit can know the class only from the archive.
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
    // The lambda below captures nothing, so the list reaches it through the target object. That is
    // why Note derives from Object and carries a pointer to the list.
    struct Note : Object {
        std::vector<std::string>* names = nullptr;
    } note;
    note.names = &notified;
    EXPECT_EQ(unit.restoreFiles(&note,
                                [](Object* target, const char* file) {
                                    static_cast<Note*>(target)->names->push_back(file);
                                }),
              1);
    // The header is reported before the source, each by its file name without a folder.
    EXPECT_EQ(notified, (std::vector<std::string>{"list.h", "list.cpp"}));
    EXPECT_EQ(dir.read("out/list.h"), header);
    std::string expected = source;
    // The macro call is written anew without the space after the comma, so this is the one place
    // where the source differs. The 23 characters replaced are the length of "defineClass(List,
    // Base)".
    expected.replace(expected.find("defineClass(List, Base)"), 23, "defineClass(List,Base)");
    EXPECT_EQ(dir.read("out/list.cpp"), expected);
    // A finished restore clears both requests, so a second call would not write the files again.
    EXPECT_EQ(unit.flags & (BrowseFile::headerDue | BrowseFile::sourceDue), 0);
    EXPECT_GE(unit.changeTime, unit.archiveTime);
}

TEST_F(RestoreTest, HeaderOnlyLeavesTheSourceUntouched) {
    BrowseFile* u = handUnit("class $class declaration$\r\n$class end$\r\n", {});
    // The unit gets a complete source part, so only the absence of a source request keeps d.cpp as
    // it is.
    u->sourceMembers = new OrdCollect();
    u->sourceSkeleton = makeRecord("$class define$\r\n", "", Thunk::sourceSkeletonKind);
    dir.write("out/d.cpp", "// edited by hand\r\n");
    EXPECT_EQ(restoredHeader(*u), "class D {\r\n};\r\n");
    EXPECT_EQ(dir.read("out/d.cpp"), "// edited by hand\r\n");
    u->destroy();
}

// No base gives Top, one gives no prefix, two give Sub and three or more give SubSub; Abstract
// goes in front of Class. Four bases therefore share their macro with three.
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
        // The base count is part of the trace because defineSubSubClass occurs in two rows.
        SCOPED_TRACE(c.macro + std::to_string(c.bases.size()));
        BrowseFile* u = handUnit("$class define$\r\nnext line\r\n", c.bases);
        if (c.abstract)
            u->flags |= BrowseFile::abstractClass;
        std::string expected = std::string(c.macro) + "(D";
        // The bases sit in a set, so the expected text follows the set's order instead of the
        // order in the table.
        for (const std::string& b : names(u->baseClasses))
            expected += "," + b;
        // The next line shows that the tag's own line end is neither lost nor doubled.
        expected += ")\r\nnext line\r\n";
        EXPECT_EQ(restoredHeader(*u), expected);
        u->destroy();
    }
}

// A public base carries the word public, while a private one carries no access word at all. That
// is why "virtual only" is a base that is both private and virtual.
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
        // The private and virtual sets take this same object, not another string with equal text.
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

TEST_F(RestoreTest, IncludeLinesCarryTheHeaderExtension) {
    Settings custom;
    std::snprintf(custom.headerExtension, sizeof custom.headerExtension, "hpp");
    Settings* saved = settings;
    // The settings are reached through a global pointer, which now points to a local object. It
    // has to be set back before this function ends, or it would dangle.
    settings = &custom;
    BrowseFile* u = handUnit("$header include$\r\nclass $class declaration$\r\n", {});
    // The names are kept without an extension and may hold a folder; one include tag writes a line
    // for each.
    for (const char* n : {"base", "LinearMath/btVector3", "Config"})
        u->headerIncludes.add(new String(n));
    // The extension from the settings applies to the restored file's own name as well as to the
    // include lines.
    EXPECT_EQ(restoredHeader(*u, "d.hpp"), "#include \"base.hpp\"\r\n"
                                           "#include \"LinearMath/btVector3.hpp\"\r\n"
                                           "#include \"Config.hpp\"\r\n"
                                           "class D {\r\n");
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
    // The unknown Id tag vanishes and leaves the two spaces that stood around it. The guard tag
    // takes its line end along, so the last line follows d_h directly.
    EXPECT_EQ(restoredHeader(*u), "//  kept\r\n"
                                  "    int f(); // first\r\n"
                                  "    int f(); // second\r\n"
                                  "#ifndef d_h"
                                  "extern Class *DCls; D d");
    // The records go first, while the list can still be reached through the unit.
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
    // "$5 $" stands on one line and so counts as a tag. No record has that name, so it is dropped,
    // but the line end after it stays.
    EXPECT_EQ(restoredHeader(*u), "    asm(\"shll $16, %%ebx\");\r\n"
                                  "int f() { return 1; }\r\n"
                                  "// costs \r\n");
    u->headerMembers->destroyAll();
    u->destroy();
}

TEST_F(RestoreTest, UnitNamedWithADirectoryIsRestoredHere) {
    BrowseFile* u = handUnit("class $class declaration$\r\n", {});
    // The folder is part of the unit's name but not of the restored path, so the file is out/d.h.
    u->name.put("elsewhere/d");
    EXPECT_EQ(restoredHeader(*u), "class D {\r\n");
    EXPECT_FALSE(dir.exists("out/elsewhere"));
    u->destroy();
}

TEST_F(RestoreTest, AFileThatCannotBeCreatedStopsTheRestore) {
    BrowseFile* u = handUnit("class $class declaration$\r\n", {});
    u->sourceMembers = new OrdCollect();
    u->sourceSkeleton = makeRecord("$class define$\r\n", "", Thunk::sourceSkeletonKind);
    dir.makeDir("out/d.h"); // a folder where the header would go
    WorkingDir here(dir.path("out"));
    u->requestHeader(1);
    u->requestSource(1);
    // The header is written first, and its failure ends the restore before the source is tried.
    EXPECT_EQ(u->restoreFiles(nullptr, nullptr), 0);
    EXPECT_FALSE(dir.exists("out/d.cpp"));
    // A unit without a source part gets no source.
    BrowseFile* headerOnly = handUnit("class $class declaration$\r\n", {});
    headerOnly->name.put("e");
    headerOnly->requestSource(1);
    // The source request alone finds nothing to write, which is answered with 0 and leaves no
    // empty file behind.
    EXPECT_EQ(headerOnly->restoreFiles(nullptr, nullptr), 0);
    EXPECT_FALSE(dir.exists("out/e.cpp"));
    headerOnly->destroy();
    u->destroy();
}

} // namespace
