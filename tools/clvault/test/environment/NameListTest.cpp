// The names and the '$' line read from an environment file.
#include "environment/NameList.h"

#include "streams/File.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test passes the text of an environment file through here: it goes to a scratch directory,
// is read back through File and comes out as a NameList by value, so the result outlives both the
// directory and the open file.
NameList readText(const std::string& text) {
    ScratchDir dir;
    EXPECT_TRUE(dir.ok());
    dir.write("names.env", text);
    File file;
    EXPECT_EQ(file.open(File::fileRead, dir.path("names.env").c_str()), 1);
    NameList list;
    list.read(file);
    return list;
}

TEST(NameListTest, FirstTokenOfEachLineAndTheLastDollarLine) {
    NameList list = readText("$ first\n"
                             "list|List|1|Base |base |list |\n"
                             "\n"
                             "  \t| \r\n"
                             "\t base  more words\n"
                             "$ second line\r\n"
                             "tail|");
    // Seven lines give three names: the empty line, the line with only blanks before its bar and
    // the two '$' lines add none, and base is found behind its leading blanks.
    ASSERT_EQ(list.names.size(), 3u);
    EXPECT_EQ(list.names[0], "list");
    EXPECT_EQ(list.names[1], "base");
    EXPECT_EQ(list.names[2], "tail");
    EXPECT_EQ(list.dollarLine, "$ second line\r\n");
}

TEST(NameListTest, DollarLineWithoutLineEndGetsOne) {
    NameList list = readText("a\n$ last");
    EXPECT_EQ(list.dollarLine, "$ last\n");
    ASSERT_EQ(list.names.size(), 1u);
}

TEST(NameListTest, NoLimitOnNamesOrLineLength) {
    std::string text;
    for (int i = 0; i < 1000; i++)
        text += "unit" + std::to_string(i) + "|Unit|1||||\n";
    std::string longName(5000, 'x');
    text += longName + "|" + std::string(3000, ' ') + "\n";
    text += "$" + std::string(2000, 'd') + "\n";
    NameList list = readText(text);
    ASSERT_EQ(list.names.size(), 1001u);
    EXPECT_EQ(list.names[999], "unit999");
    EXPECT_EQ(list.names[1000], longName);
    // The '$', the 2000 letters and the line end: 1 + 2000 + 1 = 2002.
    EXPECT_EQ(list.dollarLine.size(), 2002u);
}

} // namespace
