// Pattern expansion and file status through the host's C library.
#include "HostFiles.h"

#include <cstring>
#include <dirent.h>
#include <glob.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Splits `path` at its last "/" and hands a normal file to `visit`.
bool visitPath(const char* path, HostFiles::Visit visit, void* context) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    // The name is empty when a match ends in "/". A dangling link fails here too, because kindOf
    // follows links.
    if (name[0] == '\0' || name[0] == '.' || HostFiles::kindOf(path) != HostFiles::regular)
        return false;
    // The slash stays with the directory: "docs/a.doc" gives "docs/" and "a.doc", and "a.doc"
    // gives "" and "a.doc".
    std::string directory(path, static_cast<size_t>(name - path));
    visit(context, directory.c_str(), name);
    return true;
}
} // namespace

uint32_t HostFiles::expand(const char* pattern, Visit visit, void* context) {
    if (pattern == nullptr || pattern[0] == '\0')
        return 0;
    glob_t found;
    // globfree runs even after a failed glob, so the structure must start with no paths to
    // release.
    std::memset(&found, 0, sizeof found);
    uint32_t visited = 0;
    if (glob(pattern, 0, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc; ++i)
            if (visitPath(found.gl_pathv[i], visit, context))
                ++visited;
    }
    globfree(&found);
    return visited;
}

uint32_t HostFiles::listDirectory(const char* directory, Visit visit, void* context) {
    std::string prefix(directory != nullptr ? directory : "");
    // opendir rejects an empty name, so "." is opened while the prefix stays empty and the visited
    // directory remains "".
    DIR* dir = opendir(prefix.empty() ? "." : prefix.c_str());
    if (dir == nullptr)
        return 0;
    uint32_t visited = 0;
    std::string path;
    while (struct dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        // No separator is inserted, so the prefix must bring its own "/": "docs" would yield
        // "docsa.doc".
        path = prefix;
        path += entry->d_name;
        if (visitPath(path.c_str(), visit, context))
            ++visited;
    }
    closedir(dir);
    return visited;
}

HostFiles::Kind HostFiles::kindOf(const char* path) {
    struct stat status;
    // Any stat failure counts as missing, including a directory on the way that may not be
    // searched.
    if (path == nullptr || stat(path, &status) != 0)
        return missing;
    return S_ISREG(status.st_mode) ? regular : other;
}

int HostFiles::sameFile(const char* first, const char* second) {
    struct stat a;
    struct stat b;
    if (stat(first, &a) != 0 || stat(second, &b) != 0)
        return 0;
    // Inode numbers are unique only within one device, so both must match; hard links to one file
    // compare equal.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino ? 1 : 0;
}

int64_t HostFiles::fileSize(const char* path) {
    struct stat status;
    if (stat(path, &status) != 0)
        return -1;
    return static_cast<int64_t>(status.st_size);
}

int HostFiles::cutFile(const char* path, int64_t size) {
    // truncate also lengthens a shorter file with zero bytes, so PageGen::run calls this only when
    // the size exceeds the wanted end.
    return truncate(path, static_cast<off_t>(size)) == 0 ? 1 : 0;
}
