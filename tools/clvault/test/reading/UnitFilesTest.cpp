// Finding a unit's header and source: every extension, names with one, the
// search path, extensions fixed by zq.cfg, and files that are there but
// cannot be read.
#include "reading/UnitFiles.h"

#include "environment/Settings.h"
#include "streams/File.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class UnitFilesTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        readDefaults();
    }
    void TearDown() override { readDefaults(); }
    // The settings of a folder without zq.cfg.
    void readDefaults() {
        ScratchDir empty;
        WorkingDir wd(empty.root());
        unsetenv("BROWSE");
        readSettings();
    }
    ScratchDir dir;
};

TEST_F(UnitFilesTest, FirstExtensionFoundHereThenAlongTheSearchPath) {
    struct Case {
        std::vector<const char*> files; // under the scratch folder
        const char* name;               // the unit's name, from the folder "here"
        UnitFiles::Kind kind;
        UnitFiles::Found found;
        const char* path; // what `name` is afterwards, under the scratch folder
    } cases[] = {
        {{"here/a.h", "here/a.hpp"}, "a", UnitFiles::header, UnitFiles::opened, "here/a.h"},
        {{"here/a.hpp", "here/a.hh"}, "a", UnitFiles::header, UnitFiles::opened, "here/a.hpp"},
        {{"here/a.hh", "here/a.hxx"}, "a", UnitFiles::header, UnitFiles::opened, "here/a.hh"},
        {{"here/a.hxx"}, "a", UnitFiles::header, UnitFiles::opened, "here/a.hxx"},
        {{"here/a.cpp", "here/a.cc"}, "a", UnitFiles::source, UnitFiles::opened, "here/a.cpp"},
        {{"here/a.cc", "here/a.cxx"}, "a", UnitFiles::source, UnitFiles::opened, "here/a.cc"},
        {{"here/a.cxx", "here/a.C"}, "a", UnitFiles::source, UnitFiles::opened, "here/a.cxx"},
        {{"here/a.C"}, "a", UnitFiles::source, UnitFiles::opened, "here/a.C"},
        // The first extension that is found anywhere: here, then along the path.
        {{"inc/a.h", "here/a.hpp"}, "a", UnitFiles::header, UnitFiles::opened, "inc/a.h"},
        {{"inc/a.hpp", "src/a.cc"}, "a", UnitFiles::source, UnitFiles::opened, "src/a.cc"},
        // A name with an extension of its kind names that file; with another
        // extension it names the unit.
        {{"here/a.h", "here/a.hpp"}, "a.hpp", UnitFiles::header, UnitFiles::opened, "here/a.hpp"},
        {{"here/a.h", "inc/a.hpp"}, "a.hpp", UnitFiles::header, UnitFiles::opened, "inc/a.hpp"},
        {{"here/a.cpp", "here/a.C"}, "a.C", UnitFiles::source, UnitFiles::opened, "here/a.C"},
        {{"here/a.hpp"}, "a.cc", UnitFiles::header, UnitFiles::opened, "here/a.hpp"},
        {{"here/a.h"}, "a.x", UnitFiles::header, UnitFiles::opened, "here/a.h"},
        {{"here/a.h"}, "a.hpp", UnitFiles::header, UnitFiles::absent, "here/a.hpp"},
        // Nothing found: the name with the first extension, as messages give it.
        {{"here/a.h"}, "a", UnitFiles::source, UnitFiles::absent, "here/a.cpp"},
        {{}, "sub/a.hh", UnitFiles::source, UnitFiles::absent, "here/sub/a.cpp"},
        // There, but no file to read.
        {{"here/a.hpp/x"}, "a", UnitFiles::header, UnitFiles::unreadable, "here/a.hpp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " -> " + c.path);
        ScratchDir tree;
        tree.makeDir("here");
        tree.makeDir("inc");
        tree.makeDir("src");
        for (const char* f : c.files) {
            std::string path = f;
            if (path.size() > 2 && path.compare(path.size() - 2, 2, "/x") == 0)
                tree.makeDir(path.substr(0, path.size() - 2));
            else
                tree.write(path, "text");
        }
        WorkingDir wd(tree.path("here"));
        ASSERT_TRUE(wd.ok());
        setenv("BROWSE", (tree.path("inc") + ":" + tree.path("src")).c_str(), 1);
        File file(c.name);
        file.setSearchPath("BROWSE");
        EXPECT_EQ(UnitFiles::open(file, c.kind), c.found);
        std::string expected = c.path;
        // Names as given are relative to "here"; found ones along the path are whole.
        if (expected.rfind("here/", 0) == 0)
            expected = expected.substr(5);
        else
            expected = tree.path(expected);
        EXPECT_EQ(std::string(file.name.text()), expected);
        EXPECT_EQ(file.handle >= 0, c.found == UnitFiles::opened);
        unsetenv("BROWSE");
    }
}

TEST_F(UnitFilesTest, ExtensionsThatZqCfgFixesAreTheOnlyOnesTried) {
    dir.write("zq.cfg", "header hpp source cc\n");
    dir.write("a.h", "");
    dir.write("a.hpp", "");
    dir.write("a.cpp", "");
    dir.write("b.h", "");
    WorkingDir wd(dir.root());
    ASSERT_TRUE(wd.ok());
    unsetenv("BROWSE");
    readSettings();
    File header("a");
    EXPECT_EQ(UnitFiles::open(header, UnitFiles::header), UnitFiles::opened);
    EXPECT_STREQ(header.name.text(), "a.hpp");
    File source("a");
    EXPECT_EQ(UnitFiles::open(source, UnitFiles::source), UnitFiles::absent);
    EXPECT_STREQ(source.name.text(), "a.cc");
    File other("b");
    EXPECT_EQ(UnitFiles::open(other, UnitFiles::header), UnitFiles::absent);
    EXPECT_STREQ(other.name.text(), "b.hpp");
    // A name given with an extension still names its file.
    File named("b.h");
    EXPECT_EQ(UnitFiles::open(named, UnitFiles::header), UnitFiles::opened);
    // Restores without recorded names take the fixed extensions.
    EXPECT_EQ(UnitFiles::configuredName("dir/list.h", UnitFiles::header), "list.hpp");
    EXPECT_EQ(UnitFiles::configuredName("list", UnitFiles::source), "list.cc");
}

TEST_F(UnitFilesTest, NamesAndTheirExtensions) {
    EXPECT_EQ(UnitFiles::extensionOf("dir.v1/list.hpp"), "hpp");
    EXPECT_EQ(UnitFiles::extensionOf("dir.v1/list"), "");
    EXPECT_EQ(UnitFiles::extensionOf("list.tar.gz"), "tar.gz");
    EXPECT_EQ(UnitFiles::isExtensionOf("hpp", UnitFiles::header), 1);
    EXPECT_EQ(UnitFiles::isExtensionOf("hpp", UnitFiles::source), 0);
    EXPECT_EQ(UnitFiles::isExtensionOf("C", UnitFiles::source), 1);
    EXPECT_EQ(UnitFiles::isExtensionOf("c", UnitFiles::source), 0);
    EXPECT_EQ(UnitFiles::isExtensionOf("", UnitFiles::header), 0);
    EXPECT_EQ(UnitFiles::configuredName("dir/list.hpp", UnitFiles::header), "list.h");
    EXPECT_EQ(UnitFiles::configuredName("list", UnitFiles::source), "list.cpp");
}

} // namespace
