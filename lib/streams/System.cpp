// POSIX implementation of the library's operating-system calls.
#include "streams/System.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <glob.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sys {

namespace {
constexpr off_t maxOffset = 0x7FFFFFFF;

// Clears O_NONBLOCK again after an open that must not wait for a peer. The
// other status flags are those the open gave, so they need not be asked for.
void makeBlocking(int fd, int how) {
    fcntl(fd, F_SETFL, how & ~O_NONBLOCK);
}

int openRetrying(const char* path, int how, mode_t perms) {
    int fd;
    do {
        fd = ::open(path, how, perms);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Opens `path` without waiting for a peer and examines what it leads to;
// -1 when it cannot be opened or is a directory (`other` then says whether
// the name leads to something else than a regular file: a directory, or a
// pipe without a reader that refuses a writer).
int openExamined(const char* path, int access, struct stat& st, bool& other) {
    other = false;
    if (path == nullptr)
        return -1;
    int how;
    switch (access) {
    case readOnly:
        how = O_RDONLY;
        break;
    case writeOnly:
        how = O_WRONLY;
        break;
    case readWrite:
        how = O_RDWR;
        break;
    default:
        return -1;
    }
    int fd = openRetrying(path, how | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0) {
        // Nothing of that name is nothing else either.
        other = errno != ENOENT && ::stat(path, &st) == 0 && !S_ISREG(st.st_mode);
        return -1;
    }
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        other = S_ISDIR(st.st_mode);
        ::close(fd);
        return -1;
    }
    // A regular file never waits, whatever the flag says.
    if (!S_ISREG(st.st_mode))
        makeBlocking(fd, how);
    return fd;
}
} // namespace

int openFile(const char* path, int access) {
    struct stat st;
    bool other = false;
    return openExamined(path, access, st, other);
}

int openRegular(const char* path, int access, int64_t& size) {
    size = -1;
    struct stat st;
    bool other = false;
    int fd = openExamined(path, access, st, other);
    if (fd < 0)
        return other ? notRegular : -1;
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return notRegular;
    }
    size = static_cast<int64_t>(st.st_size);
    return fd;
}

int createFile(const char* path) {
    if (path == nullptr)
        return -1;
    return openRetrying(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
}

int createNew(const char* path, bool& exists) {
    return createNew(path, exists, 0600);
}

int createNew(const char* path, bool& exists, unsigned perms) {
    exists = false;
    if (path == nullptr)
        return -1;
    // O_EXCL also refuses a symbolic link, dangling or not.
    int fd = openRetrying(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                          static_cast<mode_t>(perms));
    if (fd < 0)
        exists = errno == EEXIST;
    return fd;
}

int closeFile(int handle) { return ::close(handle) == 0 ? 1 : 0; }

OutputKind outputTarget(const char* path, std::string& resolved) {
    resolved.clear();
    if (path == nullptr || path[0] == 0)
        return outputRefused;
    struct stat st;
    if (::lstat(path, &st) != 0) {
        resolved = path;
        return errno == ENOENT ? outputNew : outputRefused;
    }
    if (S_ISLNK(st.st_mode)) {
        // The link stays; the file at its end is the one replaced. A link
        // that leads nowhere is refused rather than followed to a new file.
        char* real = ::realpath(path, nullptr);
        if (real == nullptr)
            return outputRefused;
        resolved = real;
        std::free(real);
        if (::stat(resolved.c_str(), &st) != 0)
            return outputRefused;
    } else {
        resolved = path;
    }
    if (S_ISREG(st.st_mode))
        return outputRegular;
    return S_ISDIR(st.st_mode) ? outputRefused : outputDevice;
}

int openReplaced(const char* path, int64_t& size, bool& writable, bool& missing) {
    size = -1;
    writable = false;
    missing = false;
    if (path == nullptr || path[0] == 0)
        return -1;
    int fd = openRetrying(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) {
        missing = errno == ENOENT;
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    size = static_cast<int64_t>(st.st_size);
    writable = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path, W_OK) == 0;
    return fd;
}

namespace {
constexpr char temporaryMark[] = ".zq";
constexpr char temporaryEnd[] = ".tmp";

// Directories this process has swept of stale temporaries, by identity:
// one directory has many spellings, and one spelling can name several.
std::set<std::pair<dev_t, ino_t>> sweptDirectories;

// The text of the small file `path` (of /proc), "" when it cannot be read.
std::string procText(const std::string& path) {
    std::string text;
    int fd = openRetrying(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return text;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || text.size() > 65536)
            break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

// Whether the signal mask in hexadecimal after `field` (a line of
// /proc/<pid>/status) holds SIGKILL.
bool killPending(const std::string& status, const char* field) {
    std::size_t at = status.find(field);
    if (at == std::string::npos)
        return false;
    unsigned long long mask = std::strtoull(status.c_str() + at + std::strlen(field), nullptr, 16);
    return (mask >> (SIGKILL - 1) & 1) != 0;
}

// A process younger than its temporary's last change by more than this is
// another process that was given the same id: the clocks compared are
// coarse, and a clock set forward must not make a live writer look dead.
constexpr long reuseMargin = 2;

// 1 when process `pid`, which a temporary last changed at `changed` names,
// may still be writing it: it exists (or exists and may not be signalled),
// and where the system tells more (/proc), it is neither a zombie nor being
// killed, and it started before the temporary was last written.
bool processLives(long pid, const struct timespec& changed) {
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    const std::string dir = "/proc/" + std::to_string(pid) + "/";
    const std::string stat = procText(dir + "stat");
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size())
        return true;
    const char state = stat[close + 2];
    if (state == 'Z' || state == 'X' || state == 'x')
        return false;
    const std::string status = procText(dir + "status");
    if (killPending(status, "\nShdPnd:") || killPending(status, "\nSigPnd:"))
        return false;
    // The start, in clock ticks after boot, is the 22nd field.
    const char* p = stat.c_str() + close + 2;
    for (int field = 3; field < 22 && *p != 0; ++field) {
        while (*p != 0 && *p != ' ')
            ++p;
        while (*p == ' ')
            ++p;
    }
#ifdef CLOCK_BOOTTIME
    const long ticks = ::sysconf(_SC_CLK_TCK);
    struct timespec now;
    struct timespec sinceBoot;
    if (*p < '0' || *p > '9' || ticks <= 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0 ||
        ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
        return true;
    const unsigned long long started = std::strtoull(p, nullptr, 10);
    const long double bootAt = (now.tv_sec - sinceBoot.tv_sec) +
                               (now.tv_nsec - sinceBoot.tv_nsec) / 1e9L;
    const long double startedAt = bootAt + static_cast<long double>(started) / ticks;
    const long double changedAt = changed.tv_sec + changed.tv_nsec / 1e9L;
    return startedAt <= changedAt + reuseMargin;
#else
    (void)changed;
    return true;
#endif
}

// Removes from `directory` ("" or ending in "/") the temporaries whose
// process is gone, once per directory and process. It runs before this
// process makes its first temporary there, so one bearing this process's
// own id was left by an earlier process of that id.
void sweepTemporaries(const std::string& directory) {
    const char* here = directory.empty() ? "." : directory.c_str();
    struct stat st;
    if (::stat(here, &st) != 0)
        return;
    if (!sweptDirectories.emplace(st.st_dev, st.st_ino).second)
        return;
    DIR* dir = ::opendir(here);
    if (dir == nullptr)
        return;
    const long self = static_cast<long>(::getpid());
    std::string path;
    while (struct dirent* entry = ::readdir(dir)) {
        long owner = temporaryOwner(entry->d_name);
        if (owner == 0)
            continue;
        path = directory;
        path += entry->d_name;
        struct stat temporary;
        if (owner != self && (::lstat(path.c_str(), &temporary) != 0 ||
                              processLives(owner, temporary.st_mtim)))
            continue;
        ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// Temporaries made by this process so far, for unique names.
unsigned long temporariesMade = 0;
} // namespace

long temporaryOwner(const char* name) {
    if (name == nullptr || name[0] != '.')
        return 0;
    std::size_t len = std::strlen(name);
    const std::size_t endLen = sizeof temporaryEnd - 1;
    if (len < endLen || std::strcmp(name + len - endLen, temporaryEnd) != 0)
        return 0;
    // Backwards from ".tmp": the number, "-", the id, ".zq".
    std::size_t i = len - endLen;
    std::size_t numberEnd = i;
    while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9')
        --i;
    if (i == numberEnd || i == 0 || name[i - 1] != '-')
        return 0;
    std::size_t idEnd = --i;
    while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9')
        --i;
    const std::size_t markLen = sizeof temporaryMark - 1;
    if (i == idEnd || idEnd - i > 9 || i < markLen + 1 ||
        std::strncmp(name + i - markLen, temporaryMark, markLen) != 0)
        return 0;
    long id = 0;
    for (std::size_t k = i; k < idEnd; ++k)
        id = id * 10 + (name[k] - '0');
    return id > 0 && id <= INT_MAX ? id : 0;
}

int createTemporary(const char* beside, std::string& path, bool ordinary) {
    path.clear();
    if (beside == nullptr || beside[0] == 0)
        return -1;
    reportSizeLimits();
    std::string base(beside);
    std::size_t slash = base.rfind('/');
    std::string directory = slash == std::string::npos ? "" : base.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? base : base.substr(slash + 1);
    // Room for the marks around it within a name of 255 bytes.
    if (name.size() > 200)
        name.resize(200);
    sweepTemporaries(directory);
    // A dot first keeps the temporary out of listings of normal files; the
    // process id says whose it is. A name taken (by a planted file, say)
    // moves on to the next number.
    std::string stem = directory + "." + name + temporaryMark + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = stem + std::to_string(temporariesMade++) + temporaryEnd;
        bool exists = false;
        int fd = createNew(candidate.c_str(), exists, ordinary ? 0666 : 0600);
        if (fd >= 0) {
            path = candidate;
            return fd;
        }
        if (!exists)
            return -1;
    }
    return -1;
}

int mayCreateBeside(const char* path) {
    if (path == nullptr)
        return 0;
    const char* slash = std::strrchr(path, '/');
    std::string directory =
        slash == nullptr ? "." : std::string(path, static_cast<std::size_t>(slash - path) + 1);
    return ::access(directory.c_str(), W_OK | X_OK) == 0 ? 1 : 0;
}

namespace {
// The block through which files are compared and copied.
constexpr std::size_t blockSize = 64 * 1024;
unsigned char block[blockSize];

ssize_t readAt(int handle, void* buf, std::size_t n, off_t offset) {
    ssize_t r;
    do {
        r = ::pread(handle, buf, n, offset);
    } while (r < 0 && errno == EINTR);
    return r;
}
} // namespace

int sameBytes(int handle, int64_t offset, const void* buf, uint32_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(buf);
    while (n > 0) {
        std::size_t want = n < blockSize ? n : blockSize;
        ssize_t got = readAt(handle, block, want, static_cast<off_t>(offset));
        if (got <= 0 || std::memcmp(block, p, static_cast<std::size_t>(got)) != 0)
            return 0;
        p += got;
        offset += got;
        n -= static_cast<uint32_t>(got);
    }
    return 1;
}

int copyStart(int from, int to, int64_t n) {
    off_t in = 0;
    off_t out = 0;
    // In the kernel where it can (no copy through this process), else by blocks.
    while (in < n) {
        ssize_t r = ::copy_file_range(from, &in, to, &out, static_cast<std::size_t>(n - in), 0);
        if (r > 0)
            continue;
        if (r == 0)
            return 0; // the file is shorter than it was
        if (errno == EINTR)
            continue;
        if (errno != ENOSYS && errno != EXDEV && errno != EINVAL && errno != EOPNOTSUPP)
            return 0;
        break;
    }
    while (in < n) {
        std::size_t want =
            n - in < static_cast<int64_t>(blockSize) ? static_cast<std::size_t>(n - in) : blockSize;
        ssize_t got = readAt(from, block, want, in);
        if (got <= 0)
            return 0;
        for (ssize_t done = 0; done < got;) {
            ssize_t w = ::pwrite(to, block + done, static_cast<std::size_t>(got - done), out);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return 0;
            done += w;
            out += w;
        }
        in += got;
    }
    return 1;
}

void reportSizeLimits() {
    static bool done = false;
    if (done)
        return;
    done = true;
    struct sigaction current;
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        ::signal(SIGXFSZ, SIG_IGN);
}

void shareMode(int handle, const char* like) {
    struct stat st;
    mode_t mode;
    if (like != nullptr && ::stat(like, &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(handle, mode);
}

int isRegular(int handle) {
    struct stat st;
    return ::fstat(handle, &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

int truncateHandle(int handle, int64_t size) {
    if (size < 0)
        return 0;
    int r;
    do {
        r = ::ftruncate(handle, static_cast<off_t>(size));
    } while (r != 0 && errno == EINTR);
    return r == 0 ? 1 : 0;
}

int32_t readFile(int handle, void* buf, uint32_t n) {
    if (n > 0x7FFFFFFFu)
        n = 0x7FFFFFFFu;
    ssize_t r;
    do {
        r = ::read(handle, buf, n);
    } while (r < 0 && errno == EINTR);
    return r < 0 ? -1 : static_cast<int32_t>(r);
}

int32_t writeFile(int handle, const void* buf, uint32_t n) {
    if (n > 0x7FFFFFFFu)
        n = 0x7FFFFFFFu;
    const char* p = static_cast<const char*>(buf);
    uint32_t done = 0;
    while (done < n) {
        ssize_t w = ::write(handle, p + done, n - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            break;
        done += static_cast<uint32_t>(w);
    }
    if (done == 0 && n != 0)
        return -1;
    return static_cast<int32_t>(done);
}

int32_t seekFile(int handle, int32_t offset) {
    if (offset < 0)
        return -1;
    off_t r = lseek(handle, offset, SEEK_SET);
    return r < 0 || r > maxOffset ? -1 : static_cast<int32_t>(r);
}

int32_t seekToEnd(int handle) {
    off_t r = lseek(handle, 0, SEEK_END);
    return r < 0 || r > maxOffset ? -1 : static_cast<int32_t>(r);
}

int64_t modifiedTime(const char* path) {
    struct stat st;
    if (path == nullptr || stat(path, &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_mtime);
}

int64_t modifiedTime(int handle) {
    struct stat st;
    if (fstat(handle, &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_mtime);
}

int checkAccess(const char* path, bool read, bool write) {
    struct stat st;
    if (path == nullptr || stat(path, &st) != 0)
        return 0;
    if (read && access(path, R_OK) != 0)
        return 0;
    if (write && ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path, W_OK) != 0))
        return 0;
    return 1;
}

int sameFile(const char* a, const char* b) {
    struct stat sa;
    struct stat sb;
    if (a == nullptr || b == nullptr || stat(a, &sa) != 0 || stat(b, &sb) != 0)
        return 0;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino ? 1 : 0;
}

int renameFile(const char* source, const char* target) {
    if (source == nullptr || target == nullptr)
        return 0;
    return std::rename(source, target) == 0 ? 1 : 0;
}

int removeFile(const char* path) {
    if (path == nullptr)
        return 0;
    return ::unlink(path) == 0 ? 1 : 0;
}

const char* environment(const char* name) { return name != nullptr ? std::getenv(name) : nullptr; }

int64_t currentTime() { return static_cast<int64_t>(std::time(nullptr)); }

PathKind pathKind(const char* path) {
    struct stat status;
    if (path == nullptr || ::stat(path, &status) != 0)
        return pathMissing;
    return S_ISREG(status.st_mode) ? pathRegular : pathOther;
}

int64_t fileSize(const char* path) {
    struct stat status;
    if (path == nullptr || ::stat(path, &status) != 0)
        return -1;
    return static_cast<int64_t>(status.st_size);
}

int truncateFile(const char* path, int64_t size) {
    return path != nullptr && ::truncate(path, static_cast<off_t>(size)) == 0 ? 1 : 0;
}

namespace {
// Splits `path` at its last "/" and hands a normal file to `visit`.
bool visitNormalFile(const char* path, NameVisit visit, void* context) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    if (name[0] == '\0' || name[0] == '.' || pathKind(path) != pathRegular)
        return false;
    std::string directory(path, static_cast<size_t>(name - path));
    visit(context, directory.c_str(), name);
    return true;
}
} // namespace

uint32_t expandPattern(const char* pattern, NameVisit visit, void* context) {
    if (pattern == nullptr || pattern[0] == '\0')
        return 0;
    glob_t found;
    std::memset(&found, 0, sizeof found);
    uint32_t visited = 0;
    if (::glob(pattern, 0, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc; ++i)
            if (visitNormalFile(found.gl_pathv[i], visit, context))
                ++visited;
    }
    ::globfree(&found);
    return visited;
}

uint32_t listDirectory(const char* directory, NameVisit visit, void* context) {
    std::string prefix(directory != nullptr ? directory : "");
    DIR* dir = ::opendir(prefix.empty() ? "." : prefix.c_str());
    if (dir == nullptr)
        return 0;
    uint32_t visited = 0;
    std::string path;
    while (struct dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        path = prefix;
        path += entry->d_name;
        if (visitNormalFile(path.c_str(), visit, context))
            ++visited;
    }
    ::closedir(dir);
    return visited;
}

} // namespace sys
