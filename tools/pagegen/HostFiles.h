// The file-system calls pagegen makes beyond the class library.
#ifndef ZQ_PAGEGEN_HOSTFILES_H
#define ZQ_PAGEGEN_HOSTFILES_H

#include <cstdint>

/// Pattern expansion, directory listing and the few status queries of
/// pagegen, kept in this one module. A "normal file" is a regular file
/// (links followed) whose name does not begin with a dot.
class HostFiles {
public:
    /// Receives one normal file: its directory as written in the match (""
    /// or ending in "/") and its bare name. `context` is the caller's.
    using Visit = void (*)(void* context, const char* directory, const char* name);

    /// What a path names.
    enum Kind { missing = 0, regular = 1, other = 2 };

    /// Calls `visit` for every normal file that the wildcard `pattern`
    /// matches (the host's pattern rules; letter case counts), in the
    /// host's order. Returns the number visited; 0 when nothing matches or
    /// the pattern cannot be searched.
    static uint32_t expand(const char* pattern, Visit visit, void* context);
    /// Calls `visit` for every normal file of `directory` ("" or ending in
    /// "/"; "" is the current directory). Returns the number visited; 0
    /// when the directory cannot be read.
    static uint32_t listDirectory(const char* directory, Visit visit, void* context);
    /// What `path` names, links followed.
    static Kind kindOf(const char* path);
    /// 1 when both paths name the same existing file.
    static int sameFile(const char* first, const char* second);
    /// The size of the file `path`, or -1 when it cannot be examined.
    static int64_t fileSize(const char* path);
    /// Cuts the file `path` to `size` bytes; 1 on success.
    static int cutFile(const char* path, int64_t size);
};

#endif
