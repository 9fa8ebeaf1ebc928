// The library's only calls into the operating system.
#ifndef ZQ_STREAMS_SYSTEM_H
#define ZQ_STREAMS_SYSTEM_H

#include <cstdint>
#include <string>

/// Thin wrappers over the operating system's file, environment and clock
/// services. Every other module reaches the system through these, so a port
/// to another system replaces this module alone. Handles are the system's
/// small non-negative descriptors; -1 means none. File offsets are 32-bit:
/// an offset that does not fit is reported as a failure.
namespace sys {

/// Access codes of `openFile`.
enum Access { readOnly = 0, writeOnly = 1, readWrite = 2 };

/// Opens the existing file `path` with `access` (never creates it). Returns
/// the handle, or -1 when it does not exist, cannot be opened, is a
/// directory, or `access` is not one of the codes. Does not wait for a peer
/// on a pipe or device.
int openFile(const char* path, int access);
/// What `openRegular` returns for a name that opens on something other than
/// a regular file (which it closes again).
constexpr int notRegular = -2;
/// Opens `path` like `openFile`, but only on a regular file, and stores its
/// size in `size` (-1 when none is opened). Returns the handle, -1 when
/// nothing could be opened, or `notRegular` when the name leads to a
/// directory, device, pipe or socket.
int openRegular(const char* path, int access, int64_t& size);
/// Creates `path` for writing, truncating an existing file (ordinary
/// permissions). Returns the handle or -1.
int createFile(const char* path);
/// Creates `path` for reading and writing only if nothing (not even a
/// dangling link) exists under that name; permissions for the owner only.
/// Returns the handle, or -1 with `exists` telling whether the name was taken.
int createNew(const char* path, bool& exists);
/// `createNew` with the permissions `perms`, less the umask.
int createNew(const char* path, bool& exists, unsigned perms);
/// Closes `handle`; 1 on success.
int closeFile(int handle);

/// What an output name leads to, for a file about to be replaced.
enum OutputKind {
    outputRefused = 0, ///< a dangling link, a directory, or a name that cannot be examined
    outputNew = 1,     ///< nothing of that name: a new file
    outputRegular = 2, ///< an existing regular file
    outputDevice = 3,  ///< a device, pipe or socket: written in place, never replaced
};
/// Follows the links of `path` to the name that an output replaces and
/// stores it in `resolved` (`path` itself when it is no link).
OutputKind outputTarget(const char* path, std::string& resolved);
/// The usual output's first look, in fewer calls than `outputTarget`: when
/// `path` itself (no link) is a regular file, opens it for reading, stores
/// its size in `size` and whether this process may write it (as
/// `checkAccess` with write) in `writable`, and returns the handle. -1 for
/// anything else, with `missing` set when nothing of that name exists.
int openReplaced(const char* path, int64_t& size, bool& writable, bool& missing);
/// Creates, exclusively and for the owner only, a new hidden file in the
/// directory of `beside`, open for reading and writing, and stores its name
/// in `path`: "." + the name of `beside` + ".zq" + this process's id + "-" +
/// a number + ".tmp". Returns the handle or -1. With `ordinary`, the file
/// gets at once the permissions of a new ordinary file (0666 less the umask)
/// instead. The first time a process creates one in a directory, it first
/// removes the temporaries there that processes no longer running left
/// behind (killed while they wrote); those of live processes stay. A
/// process that is a zombie or being killed, or that started after the
/// temporary was last written (another process of the same id), counts as
/// no longer running.
int createTemporary(const char* beside, std::string& path, bool ordinary = false);
/// The id of the process that made the temporary called `name` (a name
/// without directory, in the form of `createTemporary`), or 0 when `name`
/// is not of that form.
long temporaryOwner(const char* name);
/// 1 when this process may create files in the directory of `path` (its
/// permissions and a file system mounted for writing).
int mayCreateBeside(const char* path);
/// 1 when the `n` bytes at `offset` of the file of `handle` are those of
/// `buf` (the file's position is not used or moved).
int sameBytes(int handle, int64_t offset, const void* buf, uint32_t n);
/// Copies the first `n` bytes of the file of `from` to the start of the
/// file of `to`; 1 when all of them were written. Neither handle's
/// position is used or moved.
int copyStart(int from, int to, int64_t n);
/// Makes reaching the file-size limit an ordinary write error instead of a
/// signal that ends the process, unless the program handles that signal
/// itself. Called before the first output is opened.
void reportSizeLimits();
/// Gives the file of `handle` the permissions of the file `like`, or, when
/// `like` is null or cannot be examined, those of a new ordinary file.
void shareMode(int handle, const char* like);
/// 1 when `handle` is open on a regular file.
int isRegular(int handle);
/// Cuts the file of `handle` to `size` bytes; 1 on success.
int truncateHandle(int handle, int64_t size);

/// Reads up to `n` bytes; returns the count (0 at the end) or -1 on error.
int32_t readFile(int handle, void* buf, uint32_t n);
/// Writes the `n` bytes; returns the count written, which is short only when
/// an error stopped the transfer, or -1 when nothing could be written.
int32_t writeFile(int handle, const void* buf, uint32_t n);
/// Moves the file pointer to `offset` from the start; returns the new offset
/// or -1.
int32_t seekFile(int handle, int32_t offset);
/// Moves the file pointer to the end; returns that offset or -1 (also for a
/// pipe or terminal, which has no end to seek to).
int32_t seekToEnd(int handle);

/// The modification time of `path` (or of the open `handle`), in seconds
/// since 1970; -1 when it cannot be examined.
int64_t modifiedTime(const char* path);
int64_t modifiedTime(int handle);
/// 1 when `path` can be examined and, where asked, this process may read it
/// and may write it; a file without any write permission bit counts as
/// read-only even for a privileged process.
int checkAccess(const char* path, bool read, bool write);
/// 1 when both paths exist and name the same file.
int sameFile(const char* a, const char* b);
/// Renames `source` to `target`, replacing an existing `target` in one
/// step; 1 on success (`target` untouched on failure).
int renameFile(const char* source, const char* target);
/// Removes the file `path` (not a directory); 1 on success.
int removeFile(const char* path);

/// What a path names, links followed.
enum PathKind { pathMissing = 0, pathRegular = 1, pathOther = 2 };
PathKind pathKind(const char* path);
/// The size of the file `path`, or -1 when it cannot be examined.
int64_t fileSize(const char* path);
/// Cuts the file `path` to `size` bytes; 1 on success.
int truncateFile(const char* path, int64_t size);

/// Receives one normal file (a regular file, links followed, whose name does
/// not begin with a dot): its directory as written ("" or ending in "/")
/// and its bare name. `context` is the caller's.
using NameVisit = void (*)(void* context, const char* directory, const char* name);
/// Calls `visit` for every normal file that the wildcard `pattern` matches
/// (the host's pattern rules; letter case counts), in the host's order.
/// Returns the number visited; 0 when nothing matches.
uint32_t expandPattern(const char* pattern, NameVisit visit, void* context);
/// Calls `visit` for every normal file of `directory` ("" or ending in "/";
/// "" is the current directory). Returns the number visited; 0 when the
/// directory cannot be read.
uint32_t listDirectory(const char* directory, NameVisit visit, void* context);

/// The value of the environment variable `name`, or null when unset.
const char* environment(const char* name);
/// Seconds since 1970.
int64_t currentTime();

} // namespace sys

#endif
