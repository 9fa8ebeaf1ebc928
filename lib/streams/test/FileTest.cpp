// Tests of File on real files: the buffer window, open modes, the search
// path, names, memory files and the file-system utilities.
#include "streams/File.h"

#include "streams/FileUtil.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {
// Collects from the current position up to the end, which getChar reports as a negative value.
// Bytes come back as 0 to 255, so a byte of 0xFF does not stop the loop. A file closed to reading
// gives an empty string.
std::string readAll(File& f) {
    std::string out;
    for (int c = f.getChar(); c >= 0; c = f.getChar())
        out += static_cast<char>(c);
    return out;
}

// Sets an environment variable for one test.
class EnvVar {
public:
    // The object keeps the pointer and not a copy of the name, so the characters must outlive it;
    // string literals do. An existing value is overwritten.
    EnvVar(const char* n, const std::string& value) : name(n) { setenv(n, value.c_str(), 1); }
    // The variable is removed, not put back to an earlier value, so these names must not be ones
    // the rest of the process relies on.
    ~EnvVar() { unsetenv(name); }
    // A copy's destructor would unset the variable while the first object still counts on it.
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name;
};

// F_GETFD merely queries the descriptor flags, so the check changes nothing; it fails when the
// number is not an open descriptor.
bool handleIsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }
} // namespace

// GoogleTest builds a new fixture for each test, so files left by one test are not seen through
// the directory of another.
class FileTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a usable directory.
    void SetUp() override { ASSERT_TRUE(dir.ok()); }
    ScratchDir dir;
};

TEST_F(FileTest, GetCharReadsAcrossThreeBufferLoads) {
    const std::string bytes = patternBytes(2500);
    dir.write("in.dat", bytes);
    File f;
    ASSERT_EQ(f.open(File::fileRead, dir.path("in.dat").c_str()), 1);
    // In the access bits 2 stands for reading and 4 for writing, so a file open for both shows 6.
    EXPECT_EQ(f.flags & Stream::accessMask, 2);
    std::string got;
    std::vector<std::pair<int32_t, uint32_t>> loads;
    for (int c = f.getChar(); c >= 0; c = f.getChar()) {
        got += static_cast<char>(c);
        // A window is noted when its first character arrives, because bufferStart changes only on
        // a load. The empty check comes first since back() on an empty vector is undefined.
        if (loads.empty() || loads.back().first != f.bufferStart)
            loads.emplace_back(f.bufferStart, f.length);
    }
    EXPECT_EQ(got, bytes);
    // 2500 bytes split as 1024 + 1024 + 452. The last load is short, and its length counts the
    // bytes present rather than the capacity.
    const std::vector<std::pair<int32_t, uint32_t>> expected = {{0, 1024}, {1024, 1024}, {2048, 452}};
    EXPECT_EQ(loads, expected);
    // Reading again at the end must give -1 again and leave the position at 2500.
    EXPECT_EQ(f.getChar(), -1);
    EXPECT_EQ(f.tell(), 2500);
    EXPECT_EQ(f.atEnd(), 1);
    EXPECT_EQ(f.size(), 2500u);
    // The last window stays at the end, so a character can be pushed back.
    f.ungetChar('Z');
    // Pushing back steps the position from 2500 to 2499 and puts the given character there, so the
    // next read returns 'Z' and not the byte that was in the file.
    EXPECT_EQ(f.tell(), 2499);
    EXPECT_EQ(f.getChar(), 'Z');
    EXPECT_EQ(f.getChar(), -1);
}

TEST_F(FileTest, BlockReadsSpanWindowsAndStopAtTheEnd) {
    const std::string bytes = patternBytes(2500, 7);
    dir.write("in.dat", bytes);
    File f;
    ASSERT_EQ(f.open(File::fileRead, dir.path("in.dat").c_str()), 1);
    std::string buf(3000, '\0');
    // A request past the end is a short read, not a failure: 3000 asked, 2500 delivered, gathered
    // from several windows.
    EXPECT_EQ(f.read(buf.data(), 3000), 2500);
    EXPECT_EQ(buf.substr(0, 2500), bytes);
    EXPECT_EQ(f.read(buf.data(), 10), 0);
    // Reaching the end does not block later reads; a seek back makes the data available again.
    EXPECT_EQ(f.seek(1000), 1000);
    EXPECT_EQ(f.read(buf.data(), 100), 100);
    EXPECT_EQ(buf.substr(0, 100), bytes.substr(1000, 100));
}

TEST_F(FileTest, SeekIsCutToTheSizeAndReloadsOutsideTheWindow) {
    const std::string bytes = patternBytes(2500);
    dir.write("in.dat", bytes);
    File f;
    ASSERT_EQ(f.open(File::fileRead, dir.path("in.dat").c_str()), 1);
    // The result of seek is the position really reached, so a caller can detect the cut by
    // comparing it with the one asked for.
    EXPECT_EQ(f.seek(99999), 2500);
    EXPECT_EQ(f.tell(), 2500);
    EXPECT_EQ(f.getChar(), -1);

    EXPECT_EQ(f.seek(10), 10);
    EXPECT_EQ(f.getChar(), static_cast<unsigned char>(bytes[10]));
    // The window starts at the position sought, not at a multiple of 1024, and covers bytes 10 to
    // 1033. These two checks are fatal because the steps below depend on that window.
    ASSERT_EQ(f.bufferStart, 10);
    ASSERT_EQ(f.length, 1024u);
    // Inside the window only the position moves.
    EXPECT_EQ(f.seek(500), 500);
    EXPECT_EQ(f.bufferStart, 10);
    // Position 500 lies at offset 490 in a window that starts at 10.
    EXPECT_EQ(f.getChar(), static_cast<unsigned char>(bytes[500]));
    // The end of the buffered data counts as outside: the window moves there.
    EXPECT_EQ(f.seek(10 + 1024), 1034);
    EXPECT_EQ(f.bufferStart, 1034);
    // The seek just places an empty window; the bytes are loaded by the getChar that follows.
    // Position 1034 is 10 + 1024, one past the last buffered byte.
    EXPECT_EQ(f.length, 0u);
    EXPECT_EQ(f.getChar(), static_cast<unsigned char>(bytes[1034]));
    // Before the window.
    EXPECT_EQ(f.seek(3), 3);
    EXPECT_EQ(f.bufferStart, 3);
    EXPECT_EQ(f.getChar(), static_cast<unsigned char>(bytes[3]));
    // A negative position is taken as the start.
    EXPECT_EQ(f.seek(-5), 0);
    EXPECT_EQ(f.getChar(), static_cast<unsigned char>(bytes[0]));
}

TEST_F(FileTest, ReadWriteModeKeepsTheBytesAroundAWrite) {
    const std::string bytes = patternBytes(3000);
    dir.write("rw.dat", bytes);
    {
        // The inner scope matters: the destructor closes the file and writes out what is still
        // buffered, and the content on disk is compared after that.
        File f;
        ASSERT_EQ(f.open(File::fileReadWrite, dir.path("rw.dat").c_str()), 1);
        EXPECT_EQ(f.flags & Stream::accessMask, 6);
        EXPECT_EQ(f.write("ABCDEFGHIJ", 10), 10);
        // Into the middle of the second block, and across its end.
        EXPECT_EQ(f.seek(1500), 1500);
        EXPECT_EQ(f.write("mid", 3), 3);
        // The 16 bytes cover 2040 to 2055 and so pass the 2048 mark.
        EXPECT_EQ(f.seek(2040), 2040);
        EXPECT_EQ(f.write("0123456789012345", 16), 16);
        // Overwriting inside the file leaves its size alone.
        EXPECT_EQ(f.size(), 3000u);
    }
    std::string expected = bytes;
    // Each replacement is as long as the text it replaces, so a byte lost or shifted around a
    // write shows up in the comparison.
    expected.replace(0, 10, "ABCDEFGHIJ");
    expected.replace(1500, 3, "mid");
    expected.replace(2040, 16, "0123456789012345");
    EXPECT_EQ(dir.read("rw.dat"), expected);
}

TEST_F(FileTest, ReadingAfterWritingKeepsTheWrittenBytes) {
    // After a write the buffer is dirty with the position at its end; the
    // next read must write it out before moving the window on.
    dir.write("rw.dat", "");
    {
        File f;
        ASSERT_EQ(f.open(File::fileReadWrite, dir.path("rw.dat").c_str()), 1);
        EXPECT_EQ(f.write("hello", 5), 5);
        // The file ends at 5, so there is nothing to read, but the failed read must leave the
        // position there for the next write to append.
        EXPECT_EQ(f.getChar(), -1);
        EXPECT_EQ(f.write(" world", 6), 6);
        // Going back to the start has to bring in all 11 bytes, including those written after the
        // read.
        EXPECT_EQ(f.seek(0), 0);
        EXPECT_EQ(readAll(f), "hello world");
    }
    EXPECT_EQ(dir.read("rw.dat"), "hello world");
}

TEST_F(FileTest, AccessModesRefuseTheOtherDirection) {
    dir.write("ro.dat", "content");
    File reader;
    ASSERT_EQ(reader.open(File::fileRead, dir.path("ro.dat").c_str()), 1);
    // A refused write reports zero items, the same answer as one that found no room; nothing may
    // be buffered either.
    EXPECT_EQ(reader.write("xy", 2), 0);
    EXPECT_EQ(reader.putChar('x'), 0);
    EXPECT_EQ(reader.put("text"), 0u);
    // The file is closed before the disk is checked, so bytes wrongly held in the buffer would
    // have been written by then.
    reader.close();
    EXPECT_EQ(dir.read("ro.dat"), "content");

    File writer;
    ASSERT_EQ(writer.open(File::fileWrite, dir.path("ro.dat").c_str()), 1);
    EXPECT_EQ(writer.flags & Stream::accessMask, 4);
    char buf[8];
    // A file open for writing alone answers reads as if it stood at the end: a count of 0 and a
    // character of -1.
    EXPECT_EQ(writer.read(buf, 4), 0);
    EXPECT_EQ(writer.getChar(), -1);
    // Writing an existing file neither truncates it nor needs to read it.
    EXPECT_EQ(writer.write("CO", 2), 2);
    writer.close();
    EXPECT_EQ(dir.read("ro.dat"), "COntent");
}

TEST_F(FileTest, CreateModeTruncatesAndWritesThroughTheWindow) {
    // The old file is longer than the 5005 bytes written below, so an old tail of 'z' would remain
    // if it were not cut.
    dir.write("out.dat", std::string(9000, 'z'));
    const std::string bytes = patternBytes(5000, 3);
    {
        File f(dir.path("out.dat").c_str());
        // Without a name argument, open uses the name given to the constructor.
        ASSERT_EQ(f.open(File::fileCreate), 1);
        // The growable bit is not set for a created file, although its buffer does grow beyond
        // 1024 bytes as the output comes in.
        EXPECT_EQ(f.flags & (Stream::accessMask | Stream::growable), 4);
        for (char c : bytes)
            ASSERT_EQ(f.putChar(static_cast<unsigned char>(c)), 1);
        // Compared with the old file, the output is held whole until the close.
        EXPECT_GE(f.capacity, 5000u);
        EXPECT_EQ(f.size(), 5000u);
        EXPECT_EQ(f.tell(), 5000);
        // The count includes the line end: three letters plus carriage return and line feed make
        // 5.
        EXPECT_EQ(f.putLine("end"), 5u);
        EXPECT_EQ(f.close(), 1);
        // Closing gives up the enlarged buffer, so a reused File starts again with a window of the
        // standard size.
        EXPECT_EQ(f.capacity, File::bufferSize);
    }
    EXPECT_EQ(dir.read("out.dat"), bytes + "end\r\n");
    {
        // A new file is held whole as well: nothing reaches it before the close.
        File f(dir.path("new.dat").c_str());
        ASSERT_EQ(f.open(File::fileCreate), 1);
        for (char c : bytes)
            ASSERT_EQ(f.putChar(static_cast<unsigned char>(c)), 1);
        EXPECT_GE(f.capacity, 5000u);
        EXPECT_EQ(f.size(), 5000u);
        EXPECT_EQ(f.close(), 1);
        EXPECT_EQ(f.capacity, File::bufferSize);
    }
    EXPECT_EQ(dir.read("new.dat"), bytes);

    File missing;
    EXPECT_EQ(missing.open(File::fileCreate, dir.path("no/such/dir/x").c_str()), 0);
    // A failed open leaves no handle behind, so -1 can be relied on to mean not open.
    EXPECT_EQ(missing.handle, -1);
}

TEST_F(FileTest, OpeningTwiceClosesFirstAndClosedFilesReopen) {
    dir.write("a.txt", "first");
    dir.write("b.txt", "second");
    File f;
    ASSERT_EQ(f.open(File::fileRead, dir.path("a.txt").c_str()), 1);
    EXPECT_EQ(f.getChar(), 'f');
    // Opening over an open file must also drop the old window; otherwise the rest of "first" would
    // be read before "second".
    ASSERT_EQ(f.open(File::fileRead, dir.path("b.txt").c_str()), 1);
    EXPECT_EQ(readAll(f), "second");
    f.close();
    EXPECT_EQ(f.handle, -1);
    f.close(); // closing again does nothing
    EXPECT_EQ(f.open(File::fileRead), 1); // the name stayed
    EXPECT_EQ(readAll(f), "second");
    EXPECT_EQ(f.open(File::fileRead, dir.path("missing.txt").c_str()), 0);
    EXPECT_EQ(f.open(File::fileRead, dir.root().c_str()), 0); // a directory is not a file
    EXPECT_EQ(f.open(99), 0);
}

TEST_F(FileTest, SearchPathFindsTheBaseNameInALaterDirectory) {
    dir.makeDir("one");
    dir.makeDir("two");
    dir.makeDir("three");
    dir.write("two/list.h", "in two");
    dir.write("three/only.h", "in three");
    // This name merely begins with the one searched for. It lies in the directory tried first, so
    // a match on the beginning alone would be noticed.
    dir.write("one/list.h.bak", "decoy");
    const std::string one = dir.path("one");
    const std::string two = dir.path("two");
    const std::string three = dir.path("three");
    // A folder deeper than any fixed buffer would hold.
    const std::string deep = std::string(120, 'd') + "/" + std::string(120, 'e');
    dir.makeDir(std::string(120, 'd'));
    dir.makeDir(deep);
    dir.write(deep + "/deep.h", "deep");
    const std::string longDir = dir.path(deep);
    const std::string missingLongDir = dir.root() + "/" + std::string(200, 'm');

    // The path goes into the environment variable as it stands; found is the full name expected
    // after a hit and is ignored when opened is 0.
    struct Case {
        std::string path;
        const char* name;
        int opened;
        std::string found;
    };
    // Blanks before a directory are skipped and a slash at its end is not doubled, so the second
    // case still finds two/list.h. An empty element stops the search even when a later directory
    // holds the file: with "one;;three", only.h is not found.
    const Case cases[] = {
        {one + ";" + two, "list.h", 1, two + "/list.h"},
        {" " + one + ";\t " + two + "/", "list.h", 1, two + "/list.h"},
        // Only the base name is looked for in the search directories.
        {one + ";" + two, "some/where/list.h", 1, two + "/list.h"},
        {one + ";" + two, "some\\where\\list.h", 1, two + "/list.h"},
        // An empty element ends the search.
        {one + ";;" + three, "only.h", 0, ""},
        {one + ";" + two + ";", "only.h", 0, ""},
        {one + ";" + two + ";" + three, "only.h", 1, three + "/only.h"},
        // ':' separates directories as well, also mixed with ';'.
        {one + ":" + two, "list.h", 1, two + "/list.h"},
        {one + ":" + two + ";" + three, "only.h", 1, three + "/only.h"},
        {one + "::" + three, "only.h", 0, ""},
        // Folders and names of any length are searched.
        {missingLongDir + ";" + two, "list.h", 1, two + "/list.h"},
        {one + ":" + longDir, "deep.h", 1, longDir + "/deep.h"},
        {"", "list.h", 0, ""},
    };
    // The name as given is tried first in the current directory. Moving to the root, which holds
    // no list.h, makes the search path decide the result.
    WorkingDir wd(dir.root());
    ASSERT_TRUE(wd.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " | " + c.name);
        EnvVar env("ZQ_TEST_BROWSE", c.path);
        File f;
        // An empty value still counts as set, so this gives 1 for the empty path too; an unset
        // variable gives 0.
        ASSERT_EQ(f.setSearchPath("ZQ_TEST_BROWSE"), 1);
        EXPECT_EQ(f.open(File::fileRead, c.name), c.opened);
        if (c.opened == 1) {
            // After a hit the File carries the full name where it was found, not the one passed
            // in.
            EXPECT_STREQ(f.name.text(), c.found.c_str());
        }
        // Whatever opens exists, and nothing else of these does.
        File probe(c.name);
        probe.setSearchPath("ZQ_TEST_BROWSE");
        EXPECT_EQ(probe.existsOnPath(), c.opened);
    }
    // A folder at the name exists but opens as no file.
    dir.makeDir("two/sub.h");
    EnvVar env("ZQ_TEST_BROWSE", one + ":" + two);
    File folder("sub.h");
    folder.setSearchPath("ZQ_TEST_BROWSE");
    // The two calls differ here on purpose of their checks: existsOnPath accepts whatever has the
    // name, while open refuses a directory.
    EXPECT_EQ(folder.existsOnPath(), 1);
    EXPECT_EQ(folder.open(File::fileRead), 0);
}

TEST_F(FileTest, SearchPathFollowsTheEnvironmentAtTheTimeOfTheCall) {
    dir.makeDir("two");
    dir.write("two/list.h", "in two");
    File f;
    unsetenv("ZQ_TEST_UNSET");
    // An unset variable is a failure and leaves the search path null.
    EXPECT_EQ(f.setSearchPath("ZQ_TEST_UNSET"), 0);
    EXPECT_EQ(f.searchPath, nullptr);
    {
        EnvVar env("ZQ_TEST_BROWSE", dir.path("two"));
        ASSERT_EQ(f.setSearchPath("ZQ_TEST_BROWSE"), 1);
    }
    // The value was copied: unsetting the variable changes nothing.
    EXPECT_EQ(f.open(File::fileRead, "list.h"), 1);
    EXPECT_EQ(readAll(f), "in two");
    // The name tried first is the name as given, in the current directory.
    dir.write("list.h", "here");
    {
        WorkingDir wd(dir.root());
        ASSERT_TRUE(wd.ok());
        EXPECT_EQ(f.open(File::fileRead, "list.h"), 1);
        // The file still had the full path from the earlier hit; opening by a new name replaces
        // it, and a direct hit adds no directory.
        EXPECT_STREQ(f.name.text(), "list.h");
        EXPECT_EQ(readAll(f), "here");
    }
    // Passing null clears the path and succeeds. After that two/list.h is no longer reached,
    // though it still exists.
    EXPECT_EQ(f.setSearchPath(nullptr), 1);
    EXPECT_EQ(f.searchPath, nullptr);
    EXPECT_EQ(f.open(File::fileRead, "list.h"), 0);
}

TEST_F(FileTest, OverlongNamesAreNeverCut) {
    // A name longer than the path buffer must not open the file that its
    // first 200 characters happen to name.
    std::string prefix = dir.root() + "/";
    // Fills the name up to 200 characters exactly. The root with its slash must be shorter than
    // that, because the unsigned subtraction would otherwise wrap: 21 characters so far leave 179
    // to add.
    prefix += std::string(200 - prefix.size(), 'p');
    ASSERT_EQ(prefix.size(), 200u);
    {
        std::FILE* out = std::fopen(prefix.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fclose(out);
    }
    File f;
    EXPECT_EQ(f.open(File::fileRead, (prefix + "tail").c_str()), 0);
    // The short name does open, which shows that the refusal above came from the longer name and
    // not from an unreadable file.
    EXPECT_EQ(f.open(File::fileRead, prefix.c_str()), 1);
}

TEST(FileNames, SetExtensionLooksOnlyInTheLastComponent) {
    struct Case {
        const char* name;
        const char* extension;
        const char* result;
    };
    // Everything from the first dot of the last component is replaced, so env.cfg.old becomes
    // env.bak. Both kinds of slash end a component, which keeps the dots in "../src" and "my.proj"
    // untouched. A null extension removes the dot as well.
    const Case cases[] = {
        {"list", "h", "list.h"},
        {"list.cpp", "h", "list.h"},
        {"env.cfg.old", "bak", "env.bak"},
        {"a.b", nullptr, "a"},
        {"./list", "h", "./list.h"},
        {"../src/list", "cpp", "../src/list.cpp"},
        {"my.proj/list", "h", "my.proj/list.h"},
        {"my.proj\\list.x", "h", "my.proj\\list.h"},
        {"C:list.arc", "doc", "C:list.doc"},
        {"", "h", ".h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        File f(c.name);
        f.setExtension(c.extension);
        EXPECT_STREQ(f.name.text(), c.result);
    }
}

TEST(FileNames, DriveDirectoryAndBaseName) {
    struct Case {
        const char* name;
        const char* drive;
        const char* directory;
        const char* base;
    };
    // The drive comes without its colon and the directory without its closing separator, so a file
    // in the root has an empty directory, just like a bare name. With no separator after the
    // drive, as in C:FOO.C, the base name keeps the drive.
    const Case cases[] = {
        {"C:\\SRC\\FOO.H", "C", "\\SRC", "FOO.H"},
        {"SRC\\FOO.H", "", "SRC", "FOO.H"},
        {"FOO.H", "", "", "FOO.H"},
        {"C:\\FOO.H", "C", "", "FOO.H"},
        {"\\FOO.H", "", "", "FOO.H"},
        {"C:FOO.C", "C", "", "C:FOO.C"},
        {"src/sub/foo.cpp", "", "src/sub", "foo.cpp"},
        {"/abs/foo", "", "/abs", "foo"},
        {"mixed\\dir/foo", "", "mixed\\dir", "foo"},
        {"dir/", "", "dir", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        File f(c.name);
        EXPECT_STREQ(f.driveName(), c.drive);
        EXPECT_STREQ(f.directoryName(), c.directory);
        EXPECT_STREQ(f.baseName(), c.base);
        EXPECT_STREQ(f.name.text(), c.name); // the name itself is untouched
    }
}

TEST(FileMemory, GrowableMemoryFileKeepsEverything) {
    const std::string bytes = patternBytes(3000, 11);
    File f;
    // The return of 0 is no sign of failure in this mode: the File can be used right away.
    EXPECT_EQ(f.open(File::fileMemory), 0); // nothing is opened
    // With no access bit set, a memory file may be both read and written, as the calls below do.
    EXPECT_EQ(f.flags & (Stream::accessMask | Stream::growable), Stream::growable);
    // 1500 bytes already exceed the standard window, so the block write must grow the buffer; the
    // single characters then make it grow through putChar.
    EXPECT_EQ(f.write(bytes.data(), 1500), 1500);
    for (std::size_t i = 1500; i < bytes.size(); ++i)
        ASSERT_EQ(f.putChar(static_cast<unsigned char>(bytes[i])), 1);
    EXPECT_EQ(f.size(), 3000u);
    EXPECT_EQ(f.seek(0), 0);
    EXPECT_EQ(readAll(f), bytes);
    EXPECT_EQ(f.atEnd(), 1);
    EXPECT_EQ(f.seek(5000), 3000);
    // Writing on at the end is seen by size at once.
    EXPECT_EQ(f.write("xyz", 3), 3);
    EXPECT_EQ(f.size(), 3003u);
    // Truncation cuts at the current position, so the seek decides what remains: bytes 0 to 999.
    f.seek(1000);
    EXPECT_EQ(f.truncate(), 1);
    EXPECT_EQ(f.size(), 1000u);
    EXPECT_EQ(f.split(10), nullptr);
}

TEST(FileMemory, AccessBitsAndFixedCapacity) {
    File writeOnly;
    writeOnly.open(File::fileMemoryWrite);
    EXPECT_EQ(writeOnly.flags & Stream::accessMask, 4);
    EXPECT_EQ(writeOnly.write("abc", 3), 3);
    // The position is back at the start with three bytes in front of it, so the refused read is
    // due to the access bits and not to the end.
    writeOnly.seek(0);
    char buf[4];
    EXPECT_EQ(writeOnly.read(buf, 3), 0);

    File readOnly;
    readOnly.open(File::fileMemoryRead);
    EXPECT_EQ(readOnly.flags & Stream::accessMask, 2);
    EXPECT_EQ(readOnly.write("abc", 3), 0);
    EXPECT_EQ(readOnly.putChar('a'), 0);

    // A file that was never opened is a memory file of one fixed window.
    File fixed;
    std::string big(2000, 'q');
    // Without the growable bit a write stores what fits and returns that count: 1024 of 2000. The
    // next character finds no room.
    EXPECT_EQ(fixed.write(big.data(), 2000), 1024);
    EXPECT_EQ(fixed.putChar('x'), 0);
    EXPECT_EQ(fixed.size(), 1024u);
}

TEST_F(FileTest, TruncateCutsTheWindowOnlyAtTheEnd) {
    {
        File f;
        ASSERT_EQ(f.open(File::fileCreate, dir.path("t.dat").c_str()), 1);
        f.write("abcdefghij", 10);
        // All ten bytes are still in the window, so truncating at 4 drops the other six before
        // they reach the disk.
        f.seek(4);
        EXPECT_EQ(f.truncate(), 1);
        EXPECT_EQ(f.length, 4u);
        // The result is 1 although the length stays 4, so success here does not mean that the file
        // got shorter.
        EXPECT_EQ(f.setLength(0), 1); // never shortens a disk file
        EXPECT_EQ(f.length, 4u);
        EXPECT_EQ(f.split(2), nullptr);
        EXPECT_EQ(f.splitAtPosition(), nullptr);
    }
    EXPECT_EQ(dir.read("t.dat"), "abcd");
}

TEST_F(FileTest, UnbufferedFileKeepsSeekAndTellCoherent) {
    const std::string bytes = patternBytes(3000, 5);
    dir.write("u.dat", bytes);
    File f;
    ASSERT_EQ(f.open(File::fileRead, dir.path("u.dat").c_str()), 1);
    // With a capacity of 0 there is no window, so position and size can no longer be worked out
    // from buffered data.
    f.resize(0);
    char buf[16];
    EXPECT_EQ(f.read(buf, 10), 10);
    EXPECT_EQ(std::string(buf, 10), bytes.substr(0, 10));
    EXPECT_EQ(f.tell(), 10);
    EXPECT_EQ(f.size(), 3000u); // asking the size does not move the reading point
    EXPECT_EQ(f.read(buf, 5), 5);
    EXPECT_EQ(std::string(buf, 5), bytes.substr(10, 5));
    EXPECT_EQ(f.seek(2000), 2000);
    EXPECT_EQ(f.getChar(), static_cast<unsigned char>(bytes[2000]));
    EXPECT_EQ(f.tell(), 2001);
    f.ungetChar('a'); // nothing to push back into
    // The character pushed back is dropped and the position stays put, unlike in a buffered file,
    // where it steps back by one.
    EXPECT_EQ(f.tell(), 2001);
}

TEST_F(FileTest, StandardHandlesAreTakenButNeverClosed) {
    struct Case {
        int mode;
        int handle;
        int access;
    };
    const Case cases[] = {{File::fileStdin, 0, 2}, {File::fileStdout, 1, 4}, {File::fileStderr, 2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Checked first, since the final check would say nothing about File if the descriptor had
        // been closed from the start.
        ASSERT_TRUE(handleIsOpen(c.handle));
        {
            // The scope makes the destructor run after the explicit close, so both ways of letting
            // go are covered.
            File f(c.mode);
            EXPECT_EQ(f.handle, c.handle);
            EXPECT_EQ(f.flags & Stream::accessMask, c.access);
            f.close();
            EXPECT_EQ(f.handle, -1);
        }
        EXPECT_TRUE(handleIsOpen(c.handle));
    }
}

TEST_F(FileTest, DeviceModesOpenOnlyTheirNamedDevices) {
    // Descriptors the process holds for other purposes are never taken.
    dir.write("held.dat", "x");
    // The system hands out the lowest free descriptor, so this is a small number that a device
    // mode must not mistake for its own.
    int held = ::open(dir.path("held.dat").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    struct Case {
        int mode;
        const char* device;
        int access;
    };
    const Case cases[] = {{File::filePrinter, "/dev/printer", 4}, {File::fileAux, "/dev/aux", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        File f(c.mode);
        EXPECT_STREQ(f.name.text(), c.device);
        EXPECT_EQ(f.flags & Stream::accessMask, c.access);
        // Where the device is absent, the open fails with handle -1, yet the name and access bits
        // are set all the same. Where it exists, the result depends on the machine and just the
        // clash with held is checked.
        if (::access(c.device, F_OK) != 0) {
            EXPECT_EQ(f.handle, -1);
            File g;
            EXPECT_EQ(g.open(c.mode), 0);
        }
        EXPECT_NE(f.handle, held);
    }
    // By now the File objects above are destroyed, so this also shows that none of them closed the
    // descriptor.
    EXPECT_TRUE(handleIsOpen(held));
    ::close(held);
}

TEST_F(FileTest, TemporaryFilesNeverReplaceAnExistingName) {
    WorkingDir wd(dir.root());
    ASSERT_TRUE(wd.ok());
    // Find the counter value the next name will carry, and plant a file
    // under that value for every possible time digit.
    char probe[30] = "fileXXXX";
    makeTempName(probe);
    // The name is "file", two time digits and two counter digits, so the counter starts at offset
    // 6 and wraps from 99 to 0. No other temporary name may be drawn between the probe and the
    // open, or the planted value would be the wrong one.
    int next = (std::atoi(probe + 6) + 1) % 100;
    char planted[32];
    for (int t = 0; t < 100; ++t) {
        std::snprintf(planted, sizeof planted, "file%02d%02d.tmp", t, next);
        dir.write(planted, "keep");
    }
    File f;
    ASSERT_EQ(f.open(File::fileTemp), 1);
    EXPECT_EQ(f.flags & Stream::accessMask, 6);
    std::string name = f.name.text();
    EXPECT_TRUE(std::regex_match(name, std::regex("file[0-9]{4}\\.tmp"))) << name;
    // The planted counter was skipped and the following one used. If the probe got 07, the files
    // carry 08 and the temporary gets 09.
    EXPECT_EQ(std::atoi(name.substr(6, 2).c_str()), (next + 1) % 100);
    EXPECT_EQ(f.write("temp data", 9), 9);
    f.seek(0);
    char buf[16];
    // Asking for 15 leaves room in the 16-byte buffer for the terminating zero.
    EXPECT_EQ(f.getText(buf, 15), 9u);
    EXPECT_STREQ(buf, "temp data");
    f.close();
    for (int t = 0; t < 100; ++t) {
        std::snprintf(planted, sizeof planted, "file%02d%02d.tmp", t, next);
        ASSERT_EQ(dir.read(planted), "keep") << planted;
    }
    // Closing writes the data out and leaves the temporary file in place; removing it is up to the
    // caller.
    EXPECT_EQ(dir.read(name), "temp data");
}

TEST_F(FileTest, TemporaryFileRefusesALinkPlantedUnderItsName) {
    WorkingDir wd(dir.root());
    ASSERT_TRUE(wd.ok());
    char probe[30] = "fileXXXX";
    makeTempName(probe);
    int next = (std::atoi(probe + 6) + 1) % 100;
    dir.write("victim", "precious");
    char planted[32];
    for (int t = 0; t < 100; ++t) {
        std::snprintf(planted, sizeof planted, "file%02d%02d.tmp", t, next);
        // The target is a full path because a relative one would be resolved from the link's own
        // directory. An open that followed such a link would put its output into victim.
        ASSERT_EQ(symlink(dir.path("victim").c_str(), planted), 0);
    }
    File f;
    // The open still succeeds, under a name that no link occupies.
    ASSERT_EQ(f.open(File::fileTemp), 1);
    f.write("x", 1);
    f.close();
    EXPECT_EQ(dir.read("victim"), "precious");
}

TEST_F(FileTest, CopyFileCopiesAndReportsFailures) {
    const std::string bytes = patternBytes(5000, 9);
    dir.write("src.dat", bytes);
    EXPECT_EQ(File::copyFile(dir.path("src.dat").c_str(), dir.path("dst.dat").c_str()), 1);
    EXPECT_EQ(dir.read("dst.dat"), bytes);
    dir.write("empty.dat", "");
    // The target holds 5000 bytes from the copy before, so an empty source must succeed with zero
    // bytes copied and still cut the target to nothing.
    EXPECT_EQ(File::copyFile(dir.path("empty.dat").c_str(), dir.path("dst.dat").c_str()), 1);
    EXPECT_EQ(dir.read("dst.dat"), "");

    EXPECT_EQ(File::copyFile(dir.path("missing").c_str(), dir.path("new.dat").c_str()), 0);
    // A missing source must be noticed before the target is created, or a failed copy would leave
    // an empty file.
    EXPECT_FALSE(dir.exists("new.dat"));
    EXPECT_EQ(File::copyFile(dir.path("src.dat").c_str(), dir.path("no/dir/x").c_str()), 0);
    // Copying a file onto itself would empty it.
    EXPECT_EQ(File::copyFile(dir.path("src.dat").c_str(), dir.path("./src.dat").c_str()), 0);
    EXPECT_EQ(dir.read("src.dat"), bytes);
}

TEST_F(FileTest, MoveAndRemoveFiles) {
    dir.write("a", "alpha");
    dir.write("b", "beta");
    // An existing target is replaced by the move.
    EXPECT_EQ(File::moveFile(dir.path("a").c_str(), dir.path("b").c_str()), 1);
    EXPECT_FALSE(dir.exists("a"));
    EXPECT_EQ(dir.read("b"), "alpha");
    // A failed move leaves the target in place.
    EXPECT_EQ(File::moveFile(dir.path("a").c_str(), dir.path("b").c_str()), 0);
    EXPECT_EQ(dir.read("b"), "alpha");
    // Moving a file onto itself succeeds and keeps it, whereas copyFile reports 0 for the same
    // pair.
    EXPECT_EQ(File::moveFile(dir.path("b").c_str(), dir.path("b").c_str()), 1);
    EXPECT_EQ(dir.read("b"), "alpha");

    EXPECT_EQ(File::removeFile(dir.path("b").c_str()), 1);
    EXPECT_FALSE(dir.exists("b"));
    EXPECT_EQ(File::removeFile(dir.path("b").c_str()), 0);
    dir.makeDir("sub");
    EXPECT_EQ(File::removeFile(dir.path("sub").c_str()), 0); // not a file
}

TEST_F(FileTest, AccessTests) {
    dir.write("rw", "x");
    dir.write("ro", "x");
    ASSERT_EQ(chmod(dir.path("ro").c_str(), 0444), 0);
    struct Case {
        const char* name;
        unsigned mode;
        int result;
    };
    // Mode 0 asks whether the name exists at all. A combined mode needs every right in it.
    const Case cases[] = {
        {"rw", 0, 1},
        {"rw", accessRead, 1},
        {"rw", accessWrite, 1},
        {"rw", accessRead | accessWrite, 1},
        {"ro", accessRead, 1},
        {"ro", accessWrite, 0},
        {"missing", 0, 0},
        {"missing", accessRead, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.mode));
        EXPECT_EQ(hasAccess(dir.path(c.name).c_str(), c.mode), c.result);
    }
    EXPECT_EQ(File::isReadable(dir.path("ro").c_str()), 1);
    EXPECT_EQ(File::isReadable(dir.path("missing").c_str()), 0);
    EXPECT_EQ(hasAccess(nullptr, 0), 0);
}

TEST_F(FileTest, ModifiedTimeByNameAndByHandle) {
    dir.write("m.dat", "x");
    struct utimbuf times {};
    // The access time differs from the modification time, so returning the wrong one of the two
    // would be seen.
    times.actime = 1000000000;
    times.modtime = 1234567890;
    ASSERT_EQ(utime(dir.path("m.dat").c_str(), &times), 0);
    File f(dir.path("m.dat").c_str());
    // The file is not open yet, so the time is looked up by name; after the open below, the same
    // call must agree.
    EXPECT_EQ(f.modifiedTime(), 1234567890);
    ASSERT_EQ(f.open(File::fileRead), 1);
    EXPECT_EQ(f.modifiedTime(), 1234567890);
    File missing(dir.path("missing").c_str());
    EXPECT_EQ(missing.modifiedTime(), -1);
}
