// Tests of the temporary names, the clock, drives and path splitting.
#include "streams/FileUtil.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <regex>
#include <string>

// Exercises the file helpers through their results alone: temporary names by pattern and clock,
// drive calls by their zero returns, path splitting by a table and then by null and over-long
// input. makeTempName rewrites the caller's buffer in place and steps a counter that outlives the
// call, so names are compared with each other instead of with fixed text.
TEST(FileUtil, TempNamesCarryTimeAndCounterDigits) {
    char first[30] = "fileXXXX";
    char second[30] = "fileXXXX";
    int64_t before = currentTime();
    makeTempName(first);
    makeTempName(second);
    int64_t after = currentTime();
    const std::regex form("file[0-9]{4}\\.tmp");
    EXPECT_TRUE(std::regex_match(first, form)) << first;
    EXPECT_TRUE(std::regex_match(second, form)) << second;
    // Characters 4 and 5 hold the seconds modulo 100. The clock may tick between the calls, so the
    // digits may match either reading.
    int t1 = std::atoi(std::string(first + 4, 2).c_str());
    EXPECT_TRUE(t1 == before % 100 || t1 == after % 100) << first;
    int c1 = std::atoi(first + 6);
    int c2 = std::atoi(second + 6);
    // The counter has two digits and wraps: 99 is followed by 00.
    EXPECT_EQ(c2, (c1 + 1) % 100);
    EXPECT_STRNE(first, second);
}

TEST(FileUtil, TempNameReplacesTheFirstPlaceholderOnly) {
    // The first X decides: everything from it on, the Y included, gives way to four digits and
    // ".tmp".
    char name[30] = "abXYXX";
    makeTempName(name);
    EXPECT_TRUE(std::regex_match(name, std::regex("ab[0-9]{4}\\.tmp"))) << name;
    char plain[30] = "nothing";
    makeTempName(plain);
    EXPECT_STREQ(plain, "nothing");
    // The buffer needs only the text before the placeholder plus nine.
    std::array<char, 11> tight{};
    // Four bytes, so that the terminator is copied too.
    std::memcpy(tight.data(), "aXX", 4);
    makeTempName(tight.data());
    EXPECT_EQ(std::strlen(tight.data()), 9u);
}

TEST(FileUtil, CurrentTimeIsTheSystemClock) {
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    int64_t t = currentTime();
    EXPECT_GE(t, now);
    EXPECT_LE(t, now + 2);
}

TEST(FileUtil, ThereAreNoDrives) {
    for (char d : {'A', 'C', 'Z', 'c', '@'}) {
        EXPECT_EQ(driveExists(d), 0) << d;
        EXPECT_EQ(selectDrive(d), 0) << d;
    }
}

TEST(FileUtil, SplitPathTable) {
    struct Case {
        const char* path;
        const char* drive;
        const char* directory;
        const char* base;
        const char* extension;
    };
    // Both slashes separate directories, and the extension starts at the first dot of the last
    // component, so "list.tar.gz" gives ".tar.gz".
    const Case cases[] = {
        {"C:\\SRC\\FOO.H", "C:", "\\SRC\\", "FOO", ".H"},
        {"\\FOO.H", "", "\\", "FOO", ".H"},
        {"FOO", "", "", "FOO", ""},
        {"", "", "", "", ""},
        // The dot is looked for in the last component only.
        {"C:\\A.B\\FOO", "C:", "\\A.B\\", "FOO", ""},
        {"my.proj/list.tar.gz", "", "my.proj/", "list", ".tar.gz"},
        {"../src/list", "", "../src/", "list", ""},
        {"a/b\\c.d", "", "a/b\\", "c", ".d"},
        {"C:FOO.C", "C:", "", "FOO", ".C"},
        {"dir/", "", "dir/", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The "?" shows that a part expected to be empty was really written.
        char drive[200] = "?", directory[200] = "?", base[200] = "?", extension[200] = "?";
        splitPath(c.path, drive, directory, base, extension);
        EXPECT_STREQ(drive, c.drive);
        EXPECT_STREQ(directory, c.directory);
        EXPECT_STREQ(base, c.base);
        EXPECT_STREQ(extension, c.extension);
    }
}

TEST(FileUtil, SplitPathTakesNullDestinationsAndCutsLongPaths) {
    char base[200];
    splitPath("C:\\SRC\\FOO.H", nullptr, nullptr, base, nullptr);
    EXPECT_STREQ(base, "FOO");
    // Parts of an over-long path still fit their 200-character destinations.
    std::string path = std::string(150, 'd') + "/" + std::string(150, 'b') + ".ext";
    std::array<char, 200> drive{}, directory{}, longBase{}, extension{};
    splitPath(path.c_str(), drive.data(), directory.data(), longBase.data(), extension.data());
    EXPECT_EQ(std::string(directory.data()), std::string(150, 'd') + "/");
    // Only the first 199 characters are split: 151 go to the directory, 48 are left for the base,
    // and the extension at offset 301 is lost.
    EXPECT_EQ(std::strlen(longBase.data()), 199u - 151u);
    EXPECT_STREQ(extension.data(), "");
    // The buffers still hold the previous parts, so an empty base proves that a null path clears
    // it.
    splitPath(nullptr, drive.data(), directory.data(), longBase.data(), extension.data());
    EXPECT_STREQ(longBase.data(), "");
}
