// Environment lines: the quick scan of a unit's files and the new
// environment file, which replaces the old one only when written whole.
#include "environment/EnvironmentLine.h"

#include "streams/File.h"
#include "support/ScratchDir.h"
#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace {

class EnvironmentLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        here = new WorkingDir(dir.root());
        ASSERT_TRUE(here->ok());
        unsetenv("BROWSE");
    }
    void TearDown() override { delete here; }

    /// The line of unit `name` whose header is `header` (source: one line).
    std::string lineFor(const std::string& header, const char* name = "unit") {
        dir.write(std::string(name) + ".h", header);
        dir.write(std::string(name) + ".cpp", "#include \"unit.h\"\r\n");
        EnvironmentLine env;
        EXPECT_EQ(env.writeEnvironmentLine("proj.env", nullptr), 1);
        EXPECT_EQ(env.writeEnvironmentLine(nullptr, name), 1);
        EXPECT_EQ(env.finish(), 1);
        return dir.read("proj.env");
    }
    /// The time field a unit's line carries: the source's change time + 3600.
    static std::string stamp(const char* source) {
        File f(source);
        return std::to_string(f.modifiedTime() + 3600);
    }

    ScratchDir dir;
    WorkingDir* here = nullptr;
};

TEST_F(EnvironmentLineTest, ClassLinesOfTheQuickScan) {
    struct Case {
        const char* header;
        const char* classAndBases; // the class and bases fields with their '|'
    };
    const Case cases[] = {
        // The class and bases the header parser reads.
        {"class D : public B, private C {\r\n", "D|<t>|B C |"},
        {"class D: public B {\r\n", "D|<t>|B |"}, // colon attached to the name
        {"class A {\r\n", "A|<t>||"},             // no base: nothing between the bars
        {"class D : public B\r\n{\r\n", "D|<t>|B |"},
        {"class D\n  : public B,\n    protected C\n{\n", "D|<t>|B C |"},
        {"class D : virtual B, protected C {\r\n", "D|<t>|B C |"},
        {"class D : public ns::B<T, U>, std::C {\n", "D|<t>|B C |"},
        // A struct names the unit as a class does.
        {"struct P : B {\n", "P|<t>|B |"},
        {"struct Helper {};\nclass D : B {\n", "D|<t>|B |"},
        // Neither: the unit cannot be listed (its line would make the file
        // no environment).
        {"class D;\r\n", nullptr},
        {"// class Old { in a comment\r\n", nullptr},
        {"class A {};\r\nclass D : B {\r\n", "A|<t>||"}, // the first class head
        {"class A { class Inner {}; };\nclass Unit : A {\n", "Unit|<t>|A |"}, // named as the file
        {"class A {\n  class Inner : public B {\n  };\n};\n", "A|<t>||"},     // not the nested head
        {"\tclass\tD\t:\tB\t{\r\n", "D|<t>|B |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        if (c.classAndBases == nullptr) {
            dir.write("unit.h", c.header);
            dir.write("unit.cpp", "");
            EnvironmentLine env;
            String line;
            testing::internal::CaptureStdout();
            EXPECT_EQ(env.scanLine("unit", line), 0);
            EXPECT_EQ(testing::internal::GetCapturedStdout(),
                      "no class or struct in header file `unit.h'\n");
            continue;
        }
        std::string line = lineFor(c.header);
        std::string expected = std::string("unit|") + c.classAndBases + "|unit |\n";
        expected.replace(expected.find("<t>"), 3, stamp("unit.cpp"));
        EXPECT_EQ(line, expected);
    }
}

TEST_F(EnvironmentLineTest, QuotedIncludesOnly) {
    std::string line = lineFor("#include \"base.h\"\r\n"
                               "#include <stdio.h>\r\n"
                               "#include \"LinearMath/btVector3.h\"\r\n"
                               "#include \"config\"\r\n"
                               "#include \"v1.2/Item.inl.h\"\r\n"
                               "class A {\r\n");
    EXPECT_EQ(line, "unit|A|" + stamp("unit.cpp") +
                        "||base LinearMath/btVector3 config v1.2/Item.inl |unit |\n");
}

TEST_F(EnvironmentLineTest, AngleIncludesOfListedUnitsCount) {
    dir.write("unit.h", "#include <lib/Texture.hpp>\n#include <vector>\n#include \"base.h\"\n"
                        "#include <Other.h>\nclass A {\n");
    dir.write("unit.cpp", "#include <unit.h>\n#include <cstdio>\n");
    const std::unordered_set<std::string> units = {"Texture", "unit", "base"};
    EnvironmentLine env;
    env.unitNames = &units;
    String line;
    ASSERT_EQ(env.scanLine("unit", line), 1);
    EXPECT_EQ(textOf(line), "unit|A|" + stamp("unit.cpp") + "||lib/Texture base |unit |\n");
}

TEST_F(EnvironmentLineTest, NoLimitOnBasesIncludesOrLineLength) {
    std::string header;
    std::string includes;
    std::string head = "class Wide : ";
    std::string bases;
    for (int i = 0; i < 60; ++i) {
        std::string n = "Base" + std::to_string(i);
        header += "#include \"" + n + ".h\"\r\n";
        includes += n + " ";
        head += (i ? ", public " : "public ") + n;
        bases += n + " ";
    }
    header += head + " {\r\n";
    ASSERT_GT(head.size(), 600u);
    std::string line = lineFor(header);
    EXPECT_EQ(line, "unit|Wide|" + stamp("unit.cpp") + "|" + bases + "|" + includes + "|unit |\n");
}

TEST_F(EnvironmentLineTest, DollarLineFirstAndOldFileKeptUntilFinished) {
    dir.write("a.h", "class A {\r\n");
    dir.write("a.cpp", "");
    dir.write("proj.env", "old\n");
    EnvironmentLine env;
    env.dollarLine.put("$ options\n");
    ASSERT_EQ(env.writeEnvironmentLine("proj.env", nullptr), 1);
    ASSERT_EQ(env.writeEnvironmentLine(nullptr, "a"), 1);
    EXPECT_EQ(dir.read("proj.env"), "old\n");
    ASSERT_EQ(env.finish(), 1);
    EXPECT_EQ(dir.read("proj.env"), "$ options\na|A|" + stamp("a.cpp") + "||||\n");
}

TEST_F(EnvironmentLineTest, AUnitThatCannotBeScannedLeavesTheOldFile) {
    dir.write("a.h", "class A {\r\n");
    dir.write("a.cpp", "");
    dir.write("b.h", "class B {\r\n");
    dir.makeDir("b.cpp"); // a source that is there but cannot be read
    dir.write("proj.env", "old\n");
    EnvironmentLine env;
    ASSERT_EQ(env.writeEnvironmentLine("proj.env", nullptr), 1);
    ASSERT_EQ(env.writeEnvironmentLine(nullptr, "a"), 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(env.writeEnvironmentLine(nullptr, "b"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "cannot open `b.cpp'\n");
    EXPECT_EQ(env.finish(), 0);
    EXPECT_EQ(dir.read("proj.env"), "old\n");
}

TEST_F(EnvironmentLineTest, FilesOfEveryExtensionAndUnitsWithoutSource) {
    // A unit's header and source, and the file whose time its line gets:
    // the source's, or the header's when there is no source. The first
    // extension found wins (the other header names class Wrong); a name
    // with an extension names that file.
    struct Case {
        const char* name;
        const char* header;
        const char* source; // "" for none
        const char* other;  // a header that must not be read, or ""
    } cases[] = {
        {"shape", "shape.hpp", "shape.cc", ""},  {"vec", "vec.hh", "vec.cxx", ""},
        {"node", "node.hxx", "node.C", ""},      {"only", "only.h", "", ""},
        {"tmpl.hpp", "tmpl.hpp", "", ""},        {"both", "both.h", "both.cpp", "both.hpp"},
        {"pick.hpp", "pick.hpp", "pick.cc", "pick.h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(c.header, "#include \"inc.h\"\nclass Unit {\n};\n");
        if (*c.other != 0)
            dir.write(c.other, "#include \"wrong.h\"\nclass Wrong {\n};\n");
        if (*c.source != 0)
            dir.write(c.source, "#include \"src.h\"\n");
        EnvironmentLine env;
        String line;
        ASSERT_EQ(env.scanLine(c.name, line), 1);
        EXPECT_EQ(textOf(line), std::string(c.name) + "|Unit|" +
                                    stamp(*c.source != 0 ? c.source : c.header) + "||inc |" +
                                    (*c.source != 0 ? "src " : "") + "|\n");
    }
}

TEST_F(EnvironmentLineTest, AnEnvironmentThatCannotBeWritten) {
    EnvironmentLine env;
    testing::internal::CaptureStdout();
    EXPECT_EQ(env.writeEnvironmentLine("missing/proj.env", nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot open `missing/proj.env'\n");
}

TEST_F(EnvironmentLineTest, TheNameIsCutAtItsExtensionOnly) {
    dir.makeDir("v1.0");
    dir.write("v1.0/a.h", "class A {\r\n");
    dir.write("v1.0/a.cpp", "");
    EnvironmentLine env;
    ASSERT_EQ(env.quickScan("v1.0/a.x", 1), 1);
    EXPECT_STREQ(env.className.text(), "A");
    ASSERT_EQ(env.quickScan("v1.0/a.x", 2), 1);
}

} // namespace
