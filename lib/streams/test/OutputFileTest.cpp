// Tests of outputs written whole or not at all, on real failures: a full
// device, a file size limit, a process killed while writing, links planted
// at the output name; and of inputs that are no regular files.
#include "streams/Archiver.h"
#include "streams/File.h"
#include "streams/System.h"
#include "streams/TagStream.h"

#include "containers/Dictionary.h"
#include "containers/String.h"
#include "support/Allocations.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The names in `directory`, sorted, without "." and "..".
std::vector<std::string> entries(const std::string& directory) {
    std::vector<std::string> names;
    if (DIR* d = opendir(directory.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool isLink(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

unsigned modeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Writes `n` bytes of `c` in blocks; 1 when every block was taken whole.
int writeBytes(File& f, std::size_t n, char c) {
    std::string block(4096, c);
    int ok = 1;
    for (std::size_t done = 0; done < n; done += block.size()) {
        uint32_t want = static_cast<uint32_t>(std::min(block.size(), n - done));
        if (f.write(block.data(), want) != static_cast<int32_t>(want))
            ok = 0;
    }
    return ok;
}

class OutputFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }
    ScratchDir dir;
};

} // namespace

TEST_F(OutputFile, ReplacesTheTargetOnlyOnACleanClose) {
    dir.write("out.txt", "old");
    ASSERT_EQ(chmod(dir.path("out.txt").c_str(), 0640), 0);
    File f;
    ASSERT_EQ(f.open(File::fileCreate, dir.path("out.txt").c_str()), 1);
    // Past what is held in memory for the comparison with the old file.
    const std::size_t n = File::heldPastOld + 5000;
    ASSERT_EQ(writeBytes(f, n, 'n'), 1);
    // Until the close the target is the old file, the bytes in a hidden
    // temporary beside it that only the owner may read, named after this
    // process.
    EXPECT_EQ(dir.read("out.txt"), "old");
    std::vector<std::string> during = entries(dir.root());
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during[0].rfind(".out.txt.", 0), 0u) << during[0];
    EXPECT_EQ(sys::temporaryOwner(during[0].c_str()), static_cast<long>(getpid())) << during[0];
    EXPECT_EQ(during[1], "out.txt");
    EXPECT_EQ(f.close(), 1);
    EXPECT_EQ(dir.read("out.txt"), std::string(n, 'n'));
    EXPECT_EQ(modeOf(dir.path("out.txt")), 0640u) << "the old file's permissions";
    EXPECT_EQ(entries(dir.root()), std::vector<std::string>{"out.txt"});
    EXPECT_EQ(std::string(f.name.text()), dir.path("out.txt")) << "the name stays the caller's";

    // A new file gets ordinary permissions, not the temporary's.
    mode_t saved = umask(022);
    File g;
    ASSERT_EQ(g.open(File::fileCreate, dir.path("new.txt").c_str()), 1);
    g.write("x", 1);
    EXPECT_EQ(g.close(), 1);
    umask(saved);
    EXPECT_EQ(modeOf(dir.path("new.txt")), 0644u);
}

TEST_F(OutputFile, DiscardAndFailedWritesKeepTheTarget) {
    dir.write("out.txt", "old");
    {
        File f;
        ASSERT_EQ(f.open(File::fileCreate, dir.path("out.txt").c_str()), 1);
        writeBytes(f, 5000, 'n'); // part of it reached the temporary already
        EXPECT_EQ(f.discard(), 1);
        EXPECT_EQ(f.handle, -1);
    }
    EXPECT_EQ(dir.read("out.txt"), "old");
    EXPECT_EQ(entries(dir.root()), std::vector<std::string>{"out.txt"});
    // A file destroyed without close replaces its target as close does.
    {
        File f;
        ASSERT_EQ(f.open(File::fileCreate, dir.path("out.txt").c_str()), 1);
        f.write("new", 3);
    }
    EXPECT_EQ(dir.read("out.txt"), "new");
    // A name as long as a name can be still gets its temporary beside it.
    std::string longest(255, 'l');
    dir.write(longest, "old");
    File lengthy;
    ASSERT_EQ(lengthy.open(File::fileCreate, dir.path(longest).c_str()), 1);
    lengthy.write("new", 3);
    EXPECT_EQ(lengthy.close(), 1);
    EXPECT_EQ(dir.read(longest), "new");
    // A file without write permission is not replaced.
    dir.write("locked.txt", "locked");
    ASSERT_EQ(chmod(dir.path("locked.txt").c_str(), 0444), 0);
    File locked;
    EXPECT_EQ(locked.open(File::fileCreate, dir.path("locked.txt").c_str()), 0);
    EXPECT_EQ(dir.read("locked.txt"), "locked");
    // A name whose folder does not exist, and a directory, cannot be created.
    File g;
    EXPECT_EQ(g.open(File::fileCreate, dir.path("none/out.txt").c_str()), 0);
    dir.makeDir("sub");
    EXPECT_EQ(g.open(File::fileCreate, dir.path("sub").c_str()), 0);
    EXPECT_EQ(entries(dir.path("sub")), std::vector<std::string>{});
}

TEST_F(OutputFile, LinkAtTheOutputNameKeepsItsLink) {
    dir.makeDir("real");
    dir.makeDir("elsewhere");
    dir.write("real/target.txt", "old");
    ASSERT_EQ(symlink(dir.path("real/target.txt").c_str(), dir.path("link.txt").c_str()), 0);
    File f;
    ASSERT_EQ(f.open(File::fileCreate, dir.path("link.txt").c_str()), 1);
    f.write("new", 3);
    EXPECT_EQ(f.close(), 1);
    EXPECT_TRUE(isLink(dir.path("link.txt")));
    EXPECT_EQ(dir.read("real/target.txt"), "new");
    EXPECT_EQ(entries(dir.path("real")), std::vector<std::string>{"target.txt"});

    // A link that leads nowhere is refused, not followed to a new file.
    ASSERT_EQ(symlink(dir.path("elsewhere/none.txt").c_str(), dir.path("dangling.txt").c_str()), 0);
    EXPECT_EQ(f.open(File::fileCreate, dir.path("dangling.txt").c_str()), 0);
    EXPECT_EQ(entries(dir.path("elsewhere")), std::vector<std::string>{});
    EXPECT_TRUE(isLink(dir.path("dangling.txt")));
}

TEST_F(OutputFile, FullDeviceReachedThroughALinkFailsTheClose) {
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    ASSERT_EQ(symlink("/dev/full", dir.path("out.txt").c_str()), 0);
    File f;
    // A device is written in place: nothing is created beside it.
    ASSERT_EQ(f.open(File::fileCreate, dir.path("out.txt").c_str()), 1);
    writeBytes(f, 3000, 'x');
    EXPECT_EQ(f.close(), 0);
    EXPECT_TRUE(isLink(dir.path("out.txt")));
    // Even a single buffer that only the close flushes is reported.
    ASSERT_EQ(f.open(File::fileCreate, dir.path("out.txt").c_str()), 1);
    f.write("x", 1);
    EXPECT_EQ(f.close(), 0);
    // A copy onto it fails, and a copy that fails keeps its destination.
    dir.write("src.txt", std::string(3000, 's'));
    EXPECT_EQ(File::copyFile(dir.path("src.txt").c_str(), dir.path("out.txt").c_str()), 0);
    // An archive says so as soon as a record could not be written.
    String big(std::string(5000, 'b').c_str());
    Archiver ar;
    ASSERT_EQ(ar.open(File::fileCreate, dir.path("out.txt").c_str()), 1);
    EXPECT_EQ(ar.storeObject(&big), 0);
    EXPECT_EQ(ar.close(), 0);
}

TEST_F(OutputFile, FileSizeLimitLeavesTheOldFileWhole) {
    const std::string old(3000, 'o');
    dir.write("big.dat", old);
    std::string path = dir.path("big.dat");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writes past the limit fail with EFBIG instead of killing.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        File f;
        if (!f.open(File::fileCreate, path.c_str()))
            _exit(2);
        writeBytes(f, 1 << 20, 'n');
        _exit(f.close() == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "close reported the lost bytes";
    EXPECT_EQ(dir.read("big.dat"), old);
    EXPECT_EQ(entries(dir.root()), std::vector<std::string>{"big.dat"});
}

TEST_F(OutputFile, KilledWhileWritingLeavesTheOldFileWhole) {
    const std::string old(3000, 'o');
    dir.write("big.dat", old);
    std::string path = dir.path("big.dat");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        File f;
        if (!f.open(File::fileCreate, path.c_str()))
            _exit(2);
        writeBytes(f, File::heldPastOld + 512 * 1024, 'n');
        char c = 'w';
        if (write(ready[1], &c, 1) != 1)
            _exit(3);
        // Goes on writing until it is killed.
        for (int i = 0; i < 20000; ++i) {
            writeBytes(f, 1024, 'n');
            usleep(500);
        }
        _exit(4);
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    usleep(20000);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(dir.read("big.dat"), old);
    // What the killed process wrote is in its temporary, a hidden file
    // that names the process.
    std::vector<std::string> names = entries(dir.root());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(sys::temporaryOwner(names[0].c_str()), static_cast<long>(child)) << names[0];
    EXPECT_GE(dir.read(names[0]).size(), File::heldPastOld);
}

namespace {
std::vector<std::string> refusedNames;
void noteRefused(const char* name) {
    refusedNames.push_back(name);
}
} // namespace

TEST_F(OutputFile, OnlyRegularFilesAreOpenedByName) {
    dir.write("plain.txt", "text");
    dir.makeDir("folder");
    ASSERT_EQ(mkfifo(dir.path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", dir.path("zero.dlg").c_str()), 0);
    ASSERT_EQ(symlink(dir.path("plain.txt").c_str(), dir.path("link.txt").c_str()), 0);
    const char* refused[] = {"folder", "fifo", "zero.dlg"};
    File::setRefusalHandler(&noteRefused);
    for (int mode : {File::fileRead, File::fileWrite, File::fileReadWrite}) {
        for (const char* name : refused) {
            SCOPED_TRACE(std::string(name) + " in mode " + std::to_string(mode));
            refusedNames.clear();
            File f;
            auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(f.open(mode, dir.path(name).c_str()), 0);
            EXPECT_EQ(f.handle, -1);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
            // The program hears of it, by the name it gave.
            EXPECT_EQ(refusedNames, std::vector<std::string>{dir.path(name)});
        }
        refusedNames.clear();
        File f;
        EXPECT_EQ(f.open(mode, dir.path("link.txt").c_str()), 1) << "links are followed";
        File missing;
        EXPECT_EQ(missing.open(mode, dir.path("missing").c_str()), 0);
        EXPECT_TRUE(refusedNames.empty()) << "a missing file is not refused";
    }
    // A pipe found along the search path is refused as well.
    setenv("ZQ_TEST_PATH", dir.root().c_str(), 1);
    refusedNames.clear();
    File far("nowhere/fifo");
    far.setSearchPath("ZQ_TEST_PATH");
    EXPECT_EQ(far.open(File::fileRead), 0);
    EXPECT_EQ(refusedNames, std::vector<std::string>{dir.path("fifo")});
    unsetenv("ZQ_TEST_PATH");
    File::setRefusalHandler(nullptr);
    EXPECT_EQ(dir.read("plain.txt"), "text");
}

TEST_F(OutputFile, ReplacingTagsInPlaceLeavesExactlyTheResult) {
    // A file that is its own template, shorter afterwards by far.
    std::string tail(3000, 't');
    dir.write("in.h", "head `long` " + tail + " `long` end");
    String key("long"), value("v");
    Dictionary values;
    values.atPut(&key, &value);
    File f;
    ASSERT_EQ(f.open(File::fileReadWrite, dir.path("in.h").c_str()), 1);
    TagStream ts;
    ts.openDelim = ts.closeDelim = '`';
    ts.setStreams(&f, &f);
    ts.replaceTags(TagStream::tagValue, values);
    EXPECT_EQ(f.close(), 1);
    EXPECT_EQ(dir.read("in.h"), "head v " + tail + " v end");
}

namespace {

struct FileStamp {
    ino_t inode = 0;
    struct timespec changed = {};
};

FileStamp stampOf(const std::string& path) {
    struct stat st;
    FileStamp stamp;
    if (stat(path.c_str(), &st) == 0) {
        stamp.inode = st.st_ino;
        stamp.changed = st.st_mtim;
    }
    return stamp;
}

// Sets the modification time of `path` an hour back, so that a rewrite shows.
void backdate(const std::string& path) {
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The ways the tools write an output: in one block, byte by byte, without
// a window, and with text written too far, then written over and cut off.
using Writer = void (*)(File& f, const std::string& bytes);

void inOneBlock(File& f, const std::string& bytes) {
    f.write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void byteByByte(File& f, const std::string& bytes) {
    for (char c : bytes)
        f.putChar(static_cast<unsigned char>(c));
}

void unbuffered(File& f, const std::string& bytes) {
    f.resize(0);
    inOneBlock(f, bytes);
}

void overwrittenAndCut(File& f, const std::string& bytes) {
    // Each 1000-byte piece is preceded by a draft that is written over.
    for (std::size_t at = 0; at < bytes.size(); at += 1000) {
        int32_t start = f.tell();
        std::string draft(1500, '?');
        f.write(draft.data(), static_cast<uint32_t>(draft.size()));
        f.seek(start);
        std::string piece = bytes.substr(at, 1000);
        f.write(piece.data(), static_cast<uint32_t>(piece.size()));
    }
    f.truncate();
}

struct WriterCase {
    const char* name;
    Writer writer;
};

const WriterCase writers[] = {
    {"one block", inOneBlock},
    {"byte by byte", byteByByte},
    {"unbuffered", unbuffered},
    {"overwritten and cut", overwrittenAndCut},
};

} // namespace

TEST_F(OutputFile, AnOutputEqualToTheOldFileLeavesIt) {
    const std::string old = std::string(2500, 'a') + std::string(3000, 'b') + "end";
    for (const WriterCase& w : writers) {
        SCOPED_TRACE(w.name);
        dir.write("out.txt", old);
        backdate(dir.path("out.txt"));
        FileStamp before = stampOf(dir.path("out.txt"));
        {
            File f;
            ASSERT_EQ(f.open(File::fileCreate, dir.path("out.txt").c_str()), 1);
            w.writer(f, old);
            EXPECT_EQ(f.size(), old.size());
            EXPECT_EQ(f.close(), 1);
        }
        FileStamp after = stampOf(dir.path("out.txt"));
        EXPECT_EQ(after.inode, before.inode);
        EXPECT_EQ(after.changed.tv_sec, before.changed.tv_sec);
        EXPECT_EQ(after.changed.tv_nsec, before.changed.tv_nsec);
        EXPECT_EQ(dir.read("out.txt"), old);
        EXPECT_EQ(entries(dir.root()), std::vector<std::string>{"out.txt"});
    }
    // A copy onto an equal file leaves it too.
    dir.write("copy.txt", old);
    backdate(dir.path("copy.txt"));
    FileStamp before = stampOf(dir.path("copy.txt"));
    EXPECT_EQ(File::copyFile(dir.path("out.txt").c_str(), dir.path("copy.txt").c_str()), 1);
    EXPECT_EQ(stampOf(dir.path("copy.txt")).changed.tv_sec, before.changed.tv_sec);
}

TEST_F(OutputFile, AChangedOutputReplacesTheOldFileWhole) {
    const std::string old = std::string(2500, 'a') + std::string(3000, 'b') + "end";
    std::string lastByte = old;
    lastByte.back() = 'D';
    std::string middle = old;
    middle[2600] = 'x';
    const std::string news[] = {
        lastByte,                                  // as long, the last byte differs
        middle,                                    // a byte in the middle differs
        old.substr(0, 4000),                       // the old file's start
        old + "more",                              // the old file and more
        std::string(File::heldPastOld, 'c') + old, // too long to be held
        "",                                        // nothing at all
    };
    for (const WriterCase& w : writers) {
        for (const std::string& bytes : news) {
            SCOPED_TRACE(std::string(w.name) + ", " + std::to_string(bytes.size()) + " bytes");
            dir.write("out.txt", old);
            ASSERT_EQ(chmod(dir.path("out.txt").c_str(), 0640), 0);
            backdate(dir.path("out.txt"));
            FileStamp before = stampOf(dir.path("out.txt"));
            {
                File f;
                ASSERT_EQ(f.open(File::fileCreate, dir.path("out.txt").c_str()), 1);
                w.writer(f, bytes);
                EXPECT_EQ(f.close(), 1);
            }
            EXPECT_EQ(dir.read("out.txt") == bytes, true);
            EXPECT_NE(stampOf(dir.path("out.txt")).inode, before.inode) << "replaced by a rename";
            EXPECT_EQ(modeOf(dir.path("out.txt")), 0640u);
            EXPECT_EQ(entries(dir.root()), std::vector<std::string>{"out.txt"});
        }
    }
}

// An output longer than a window is held is compared with the old file a
// window at a time: the same bytes leave the old file, any change replaces
// it, and the memory it takes does not grow with the output.
TEST_F(OutputFile, ALongOutputIsComparedAWindowAtATime) {
    std::string old(File::heldMost + 5500, 'a');
    for (std::size_t i = 0; i < old.size(); i += 7919)
        old[i] = 'b';
    std::string middle = old;
    middle[old.size() / 2] = 'x';
    std::string lastByte = old;
    lastByte.back() = 'D';
    const struct {
        const char* what;
        std::string bytes;
        bool same;
    } outputs[] = {
        {"the same bytes", old, true},
        {"a byte in the middle differs", middle, false},
        {"the last byte differs", lastByte, false},
        {"the old file's start", old.substr(0, old.size() - 100), false},
        {"the old file and more", old + "more", false},
    };
    const WriterCase windowed[] = {writers[0], writers[1], writers[3]};
    for (const WriterCase& w : windowed) {
        for (const auto& output : outputs) {
            SCOPED_TRACE(std::string(w.name) + ", " + output.what);
            dir.write("out.txt", old);
            backdate(dir.path("out.txt"));
            FileStamp before = stampOf(dir.path("out.txt"));
            uint64_t largest = 0;
            {
                CountedAllocations counted;
                File f;
                ASSERT_EQ(f.open(File::fileCreate, dir.path("out.txt").c_str()), 1);
                w.writer(f, output.bytes);
                EXPECT_EQ(f.close(), 1);
                largest = counted.largest;
            }
            EXPECT_LE(largest, uint64_t{File::heldMost});
            EXPECT_TRUE(dir.read("out.txt") == output.bytes);
            FileStamp after = stampOf(dir.path("out.txt"));
            EXPECT_EQ(after.inode == before.inode, output.same);
            EXPECT_EQ(after.changed.tv_sec == before.changed.tv_sec, output.same);
            EXPECT_EQ(entries(dir.root()), std::vector<std::string>{"out.txt"});
        }
    }
}

TEST_F(OutputFile, OutputsThatCannotBeCreatedSaySo) {
    dir.write("locked.txt", "locked");
    ASSERT_EQ(chmod(dir.path("locked.txt").c_str(), 0444), 0);
    dir.makeDir("folder");
    ASSERT_EQ(symlink(dir.path("none/x").c_str(), dir.path("dangling").c_str()), 0);
    for (const char* name : {"locked.txt", "folder", "dangling", "none/out.txt"}) {
        SCOPED_TRACE(name);
        File f;
        // The same bytes as there already do not make a read-only file writable.
        EXPECT_EQ(f.open(File::fileCreate, dir.path(name).c_str()), 0);
        EXPECT_EQ(f.createFailed(), 1);
        EXPECT_EQ(f.close(), 1);
    }
    // A failure of writing alone is no failure to create.
    if (access("/dev/full", W_OK) == 0) {
        ASSERT_EQ(symlink("/dev/full", dir.path("full").c_str()), 0);
        File f;
        ASSERT_EQ(f.open(File::fileCreate, dir.path("full").c_str()), 1);
        writeBytes(f, 3000, 'x');
        EXPECT_EQ(f.close(), 0);
        EXPECT_EQ(f.createFailed(), 0);
    }
    EXPECT_EQ(dir.read("locked.txt"), "locked");
}

TEST(TemporaryNames, OwnerIsReadOnlyFromTheTemporaryForm) {
    const struct {
        const char* name;
        long owner;
    } cases[] = {
        {".list.arc.zq4242-0.tmp", 4242},
        {".a.b.c.zq7-31.tmp", 7},
        {"..zq1-1.tmp", 1},
        {".list.arc.zq4242-.tmp", 0},         // no number
        {".list.arc.zq-3.tmp", 0},            // no process id
        {".list.arc.zq0-3.tmp", 0},           // no process has id 0
        {".list.arc.zq99999999999-3.tmp", 0}, // too long for a process id
        {".list.arc.4242-0.tmp", 0},          // no mark
        {"list.arc.zq4242-0.tmp", 0},         // not hidden
        {".list.arc.zq4242-0.tmpx", 0},
        {".notes.2023-12.tmp", 0},
        {".list.arc.k3j4h5g6f7.tmp", 0}, // the form of earlier versions
    };
    for (const auto& c : cases)
        EXPECT_EQ(sys::temporaryOwner(c.name), c.owner) << c.name;
}

// The sweep before a process's first temporary in a folder removes those
// whose writer is gone: also one that died and was not reaped yet (a
// zombie answers to its id), and one whose id another process has taken
// since (that process started after the temporary was last written). A
// live writer's temporary, and this process's own from an earlier process
// of its id, are told apart as before.
TEST_F(OutputFile, TheSweepRemovesTemporariesOfDeadProcessesOnly) {
    // A child that ends at once and stays unreaped until the end.
    pid_t zombie = fork();
    ASSERT_GE(zombie, 0);
    if (zombie == 0)
        _exit(0);
    pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    pid_t live = fork();
    ASSERT_GE(live, 0);
    if (live == 0) {
        pause();
        _exit(0);
    }
    // The zombie is one once /proc says so.
    for (int i = 0; i < 500; ++i) {
        std::ifstream stat("/proc/" + std::to_string(zombie) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::size_t close = text.rfind(')');
        if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z')
            break;
        usleep(1000);
    }
    const struct {
        const char* what;
        long owner;
        // Seconds before now of the temporary's last change.
        int age;
        bool stays;
    } cases[] = {
        {"a process that is not reaped", zombie, 0, false},
        {"a process that is gone", gone, 0, false},
        {"a live process", live, 0, true},
        {"a process that took the id of the writer", live, 3600, false},
    };
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const std::string name = ".out" + std::to_string(i) + ".zq" +
                                 std::to_string(cases[i].owner) + "-0.tmp";
        dir.write(name, cases[i].what);
        struct timeval times[2];
        gettimeofday(&times[0], nullptr);
        times[0].tv_sec -= cases[i].age;
        times[1] = times[0];
        ASSERT_EQ(utimes(dir.path(name).c_str(), times), 0);
        if (cases[i].stays)
            kept.push_back(name);
    }
    // A process of its own, which has not swept the folder yet, writes there.
    pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // What an earlier process of this id left goes too.
        std::ofstream(dir.path(".own.zq" + std::to_string(getpid()) + "-0.tmp")) << "earlier";
        File f;
        _exit(f.open(File::fileCreate, dir.path("new.txt").c_str()) && f.putLine("new") &&
                      f.close()
                  ? 0
                  : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    kill(live, SIGKILL);
    waitpid(live, nullptr, 0);
    waitpid(zombie, nullptr, 0);
    kept.push_back("new.txt");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(entries(dir.root()), kept);
}
