// zq.cfg: keywords anywhere, defaults, derived extensions and the search path.
#include "environment/Settings.h"

#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
// Reads `config` (or no file at all) as zq.cfg of the current directory.
Settings readFrom(const std::string* config) {
    ScratchDir dir;
    if (config != nullptr)
        dir.write("zq.cfg", *config);
    WorkingDir wd(dir.root());
    EXPECT_TRUE(wd.ok());
    unsetenv("BROWSE");
    readSettings();
    EXPECT_NE(settings, nullptr);
    return settings != nullptr ? *settings : Settings();
}

// The parser tests read the source extension from the settings: each test
// leaves the defaults behind.
class SettingsTest : public testing::Test {
protected:
    void TearDown() override { readFrom(nullptr); }
};
} // namespace

TEST_F(SettingsTest, MissingOrEmptyFileGivesDefaults) {
    const std::string empty;
    for (const std::string* config : {static_cast<const std::string*>(nullptr), &empty}) {
        Settings s = readFrom(config);
        EXPECT_STREQ(s.sourceExtension, "cpp");
        EXPECT_STREQ(s.headerExtension, "h");
        EXPECT_STREQ(s.editor, "notepad");
        EXPECT_EQ(s.cxx, 0);
        EXPECT_EQ(s.mak, 0);
        EXPECT_EQ(s.memory, 0);
        EXPECT_EQ(s.stamps, 1);
        EXPECT_EQ(s.archive, 1);
        EXPECT_EQ(s.makepath, 0);
    }
}

TEST_F(SettingsTest, Keywords) {
    std::string config = "cxx\r\n";
    Settings s = readFrom(&config);
    EXPECT_STREQ(s.sourceExtension, "cxx");
    EXPECT_EQ(s.cxx, 1);

    config = "memory 640\r\n";
    EXPECT_EQ(readFrom(&config).memory, 640);

    // A keyword after memory is taken as its value and lost.
    config = "memory nostamps\r\n";
    s = readFrom(&config);
    EXPECT_EQ(s.memory, 0);
    EXPECT_EQ(s.stamps, 1);

    // Anywhere, several a line, twice counts twice; other words are ignored.
    config = "; settings mak makepath\r\nnoarchive nostamps cxx // the sources\r\nmak editor \"vi "
             "-x\"\r\n";
    s = readFrom(&config);
    EXPECT_EQ(s.mak, 2);
    EXPECT_EQ(s.makepath, 1);
    EXPECT_EQ(s.archive, 0);
    EXPECT_EQ(s.stamps, 0);
    EXPECT_EQ(s.cxx, 1);
    EXPECT_STREQ(s.sourceExtension, "cxx");
    EXPECT_STREQ(s.editor, "vi -x");
}

TEST_F(SettingsTest, HeaderAndSourceFixTheirExtensions) {
    // zq.cfg, then the header and source extensions and whether each is fixed.
    struct Case {
        const char* config;
        const char* header;
        int headerFixed;
        const char* source;
        int sourceFixed;
    } cases[] = {
        {"", "h", 0, "cpp", 0},
        {"cxx\r\n", "h", 0, "cxx", 1},
        {"header hpp\r\nsource cc\r\n", "hpp", 1, "cc", 1},
        {"header .hh source\n\t.C", "hh", 1, "C", 1},
        {"source c++ header h++", "h++", 1, "c++", 1},
        // "source" over "cxx"; a later one over an earlier one.
        {"cxx source cpp", "h", 0, "cpp", 1},
        {"header hpp header hxx", "hxx", 1, "cpp", 0},
        // Followed by a word that is no such extension, or inside a quoted
        // text, or ending a word of its own, they do nothing; the word after
        // them is read as ever.
        {"; the header files of the source tree\r\n", "h", 0, "cpp", 0},
        {"header cxx", "h", 0, "cxx", 1},
        {"editor \"header hpp\" myheader hpp source", "h", 0, "cpp", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        const std::string config = c.config;
        Settings s = readFrom(&config);
        EXPECT_STREQ(s.headerExtension, c.header);
        EXPECT_EQ(s.headerFixed, c.headerFixed);
        EXPECT_STREQ(s.sourceExtension, c.source);
        EXPECT_EQ(s.sourceFixed, c.sourceFixed);
    }
}

TEST_F(SettingsTest, EditorText) {
    std::string longText(150, 'e');
    std::string config = "editor \"" + longText + "\"\r\n";
    EXPECT_EQ(std::string(readFrom(&config).editor), longText.substr(0, 99));

    // No closing quote: the rest of the file, cut to 99 characters.
    config = "editor \"ed\r\ncxx\r\n";
    EXPECT_STREQ(readFrom(&config).editor, "ed\r\ncxx\r\n");

    // No quote at all: reading ends, the editor keeps its default.
    config = "cxx editor ed";
    Settings s = readFrom(&config);
    EXPECT_STREQ(s.editor, "notepad");
    EXPECT_STREQ(s.sourceExtension, "cxx");
}

TEST_F(SettingsTest, FoundAlongBrowse) {
    ScratchDir dir;
    dir.makeDir("here");
    dir.makeDir("conf");
    dir.write("conf/zq.cfg", "cxx\r\n");
    WorkingDir wd(dir.path("here"));
    ASSERT_TRUE(wd.ok());
    setenv("BROWSE", (dir.path("none") + ":" + dir.path("conf")).c_str(), 1);
    readSettings();
    unsetenv("BROWSE");
    ASSERT_NE(settings, nullptr);
    EXPECT_STREQ(settings->sourceExtension, "cxx");
    // The current directory comes first.
    dir.write("here/zq.cfg", "mak\r\n");
    readSettings();
    EXPECT_STREQ(settings->sourceExtension, "cpp");
    EXPECT_EQ(settings->mak, 1);
}
