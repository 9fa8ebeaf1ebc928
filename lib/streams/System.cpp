// POSIX implementation of the library's operating-system calls.
#include "streams/System.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <glob.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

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
// -1 when it cannot be opened or is a directory.
int openExamined(const char* path, int access, struct stat& st) {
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
    if (fd < 0)
        return -1;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    makeBlocking(fd, how);
    return fd;
}
} // namespace

int openFile(const char* path, int access) {
    struct stat st;
    return openExamined(path, access, st);
}

int openRegular(const char* path, int access, int64_t& size) {
    size = -1;
    struct stat st;
    int fd = openExamined(path, access, st);
    if (fd < 0)
        return -1;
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

int createTemporary(const char* beside, std::string& path, bool ordinary) {
    path.clear();
    if (beside == nullptr || beside[0] == 0)
        return -1;
    std::string base(beside);
    std::size_t slash = base.rfind('/');
    std::string directory = slash == std::string::npos ? "" : base.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? base : base.substr(slash + 1);
    // Room for the marks around it within a name of 255 bytes.
    if (name.size() > 200)
        name.resize(200);
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char noise[10];
        if (::getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise))
            return -1;
        // A dot first keeps the temporary out of listings of normal files.
        std::string candidate = directory + "." + name + ".";
        for (unsigned char c : noise)
            candidate += digits[c % 36];
        candidate += ".tmp";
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
