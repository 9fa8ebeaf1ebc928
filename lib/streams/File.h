// A disk file seen through a stream buffer of at most 1024 bytes.
#ifndef ZQ_STREAMS_FILE_H
#define ZQ_STREAMS_FILE_H

#include "streams/Stream.h"

#include <cstdint>

extern Class* FileCls;

/// A `Stream` whose buffer is a window onto an operating-system file; the
/// file position is `bufferStart` + `position`. Without a handle it is a
/// memory file: all its content lives in the buffer. Inputs can be looked up
/// along a directory search list taken from an environment variable.
/// The file owns its buffer, its names and its search path; `close` (or the
/// destructor) releases the handle.
///
/// An output opened with `fileCreate` is written whole or not at all: the
/// bytes go to a new temporary file beside the target (created exclusively,
/// owner-only, then given the target's permissions or ordinary ones), and
/// `close` renames it over the target only when every write, the flush and
/// the close succeeded; otherwise the temporary is removed and the target
/// stays as it was. An output over an existing file is compared with it as
/// it is written: the temporary is made only at the first difference (the
/// equal bytes before it copied from the old file), and an output that
/// comes out equal to the old file leaves it untouched (its inode and time
/// kept, nothing created or renamed). A target that is a symbolic link
/// keeps its link: the file it leads to is replaced; a link that leads
/// nowhere, a directory, a file without write permission and a file in a
/// folder that may not be written are refused. A device or pipe is written
/// in place. Reaching the file-size limit is a write failure (the signal is
/// ignored once an output is opened). The modes that open an existing file
/// by name (read, write, read and write) take only regular files, links
/// followed.
class File : public Stream {
    ZQ_CLASS(File)
public:
    /// Open modes.
    enum Mode {
        fileCreate = 0,      ///< write `name` anew, replaced on close; write only
        fileMemory = 1,      ///< memory file, growable
        fileRead = 2,        ///< existing file, read only, on the search path
        fileMemoryRead = 3,  ///< memory file, growable, read only
        fileWrite = 4,       ///< existing file, write only, on the search path
        fileMemoryWrite = 5, ///< memory file, growable, write only
        fileReadWrite = 6,   ///< existing file, read and write, on the search path
        filePrinter = 7,     ///< the device "/dev/printer", write only
        fileAux = 8,         ///< the device "/dev/aux", read and write
        fileStdin = 9,       ///< standard input, read only
        fileStdout = 10,     ///< standard output, write only
        fileStderr = 11,     ///< standard error, write only
        fileTemp = 12,       ///< a new temporary file "fileNNNN.tmp", read and write
    };

    /// Size of the buffer window once a file is opened.
    static constexpr uint32_t bufferSize = 1024;
    /// An output over an existing file is held whole in its window until it
    /// grows this far past the old file's size: it could then come out equal
    /// only through a cut as long, and is written out from there on.
    static constexpr uint32_t heldPastOld = 1u << 20;
    /// An output is held whole in its window up to this size at most; a
    /// longer one over an existing file is compared with it a window at a
    /// time, so that its memory does not grow with it.
    static constexpr uint32_t heldMost = 1u << 22;
    /// The bytes at the end of such a window that stay in it when the window
    /// is compared and moves on.
    static constexpr uint32_t keptTail = 1u << 16;

    int handle = -1;
    int32_t osPosition = 0;
    int32_t bufferStart = 0;
    int32_t knownSize = -1;
    String* searchPath = nullptr;
    String name;
    String scratch;

    /// Empty name, a 1024-byte buffer, nothing opened.
    File();
    /// The name set, nothing opened.
    explicit File(const char* fileName);
    /// Opens `mode` with an empty name (7 and 8 open their devices).
    explicit File(int mode);
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    /// Closes the file and releases the buffer, names and search path.
    ~File() override;

    int destroy() override;
    /// The file size (the data length of a memory file).
    uint32_t size() const override;
    int32_t read(void* buf, uint32_t n) override;
    int32_t write(const void* buf, uint32_t n) override;
    int getChar() override;
    int putChar(int c) override;
    void ungetChar(int c) override;
    int32_t seek(int32_t pos) override;
    int32_t tell() override;
    int atEnd() override;
    int isEmpty() override;
    /// A file cannot be split: null.
    Stream* split(int32_t at) override;
    /// Does nothing: a disk file is never shortened through it. Returns 1.
    int setLength(int32_t n) override;
    /// Ends the file at the current position (a disk file open for writing
    /// is cut there); 1 on success.
    int truncate() override;

    /// Flushes and releases the handle (standard handles stay open); an
    /// output of `fileCreate` then replaces its target. The buffer, name and
    /// search path stay, so the file can be reopened. Returns 1 when nothing
    /// was open or every byte reached the file and the handle closed cleanly
    /// (and the target was replaced), 0 when written data was lost (the
    /// target of `fileCreate` is then untouched).
    virtual int close();
    /// Gives up what was written: the unwritten buffer is dropped and an
    /// output of `fileCreate` is removed without touching its target (in the
    /// other modes what reached the file stays). Then closes; 1 when the file
    /// is closed.
    int discard();
    /// 1 when the output of the last `fileCreate` open could not be created:
    /// the open failed, or the temporary that a difference from the old file
    /// needed could not be made (`close` then answers 0 as well). 0 after a
    /// failure of writing alone.
    int createFailed() const { return createLost ? 1 : 0; }

    /// Receives the name of an input that an open by name refused because
    /// it leads to a directory, a device, a pipe or a socket.
    using RefusalHandler = void (*)(const char* name);
    /// Installs the receiver of refused inputs for the whole program; null
    /// (the default) reports nothing.
    static void setRefusalHandler(RefusalHandler handler);

    /// Sets `name` (null empties it) and opens with `mode`; see `open(int)`.
    int open(int mode, const char* fileName);
    /// Opens `name` with `mode`; 1 when a handle is open afterwards (so the
    /// memory modes answer 0). Prints nothing on failure.
    int open(int mode);
    /// Copies the value of the environment variable `variable` into the
    /// search path (0 when it is not set); null removes the search path.
    int setSearchPath(const char* variable);
    /// Replaces the extension of the last name component by `extension`
    /// (null removes it).
    void setExtension(const char* extension);
    /// The drive letter of `name`, or "". Valid until the next name query.
    const char* driveName();
    /// The directory part of `name` without a drive, or "".
    const char* directoryName();
    /// The part of `name` after its last directory separator.
    const char* baseName();
    /// 1 when `name`, or its base name in a directory of the search path,
    /// exists, whether it can be read or not; nothing is opened.
    int existsOnPath();
    /// The file's modification time in seconds since 1970, or -1.
    int64_t modifiedTime();

    /// 1 when `path` exists and is readable.
    static int isReadable(const char* path);
    /// Copies `source` to `destination`; 1 when both could be opened and
    /// every byte was copied. A failed copy leaves an existing destination as
    /// it was.
    static int copyFile(const char* source, const char* destination);
    /// Removes `target`, then renames `source` to it; 1 when the rename worked.
    static int moveFile(const char* source, const char* target);
    /// 1 when `path` was removed.
    static int removeFile(const char* path);

protected:
    /// Writes a dirty buffer to the file at `bufferStart`; 1 on success (also
    /// when there is nothing to write), 0 when the file refused the bytes
    /// (they stay in the buffer, still dirty).
    int flushBuffer();
    /// Flushes, then reads the block at `bufferStart` into the buffer; 1 on
    /// success (also at the end of the file or without a handle), else 0.
    int fillBuffer();
    /// Opens `name` with the system access code (0 read, 1 write, 2 both),
    /// then its base name in each directory of the search path; the handle
    /// or -1, also when the first name found is no regular file. Stores the
    /// size of the file opened in `size` (-1 when none is). Directories and
    /// names may be of any length.
    int openOnPath(int access, int64_t& size);
    /// Calls `attempt(path)` with the base name of `name` in each directory
    /// of the search path, in order, until it answers true; 1 then, else 0.
    template <class Try> int forEachCandidate(Try attempt);

    /// 1 when `handle` was opened by this file and so is closed by it; the
    /// standard handles that modes 9-11 take are never closed.
    bool ownsHandle = false;
    /// A write or flush since the open failed: the output is incomplete.
    bool writeLost = false;
    /// For an output of `fileCreate`: the temporary written and the file it
    /// replaces on a clean close (both empty otherwise).
    String temporaryName;
    String replacedName;
    /// For an output of `fileCreate` over an existing file, until its first
    /// difference: `handle` reads the old file of `comparedSize` bytes, the
    /// window grows to hold the whole output up to `heldMost` bytes (it is
    /// compared when flushed), and the bytes flushed so far, [0,
    /// `matchedEnd`), equal the old ones.
    bool comparing = false;
    int32_t comparedSize = 0;
    int32_t matchedEnd = 0;
    /// See `createFailed`.
    bool createLost = false;
    /// The window grows to hold an output of `fileCreate` whole: one being
    /// compared with its old file up to `heldMost` bytes, or a new file up
    /// to `heldPastOld` bytes (`holdWhole`), so that it reaches the file
    /// with one system call.
    bool holding = false;
    /// The window grew to hold an output (`holdWhole`).
    bool windowGrown = false;

private:
    /// The handle for a `fileCreate` open of `name`, or -1.
    int createOutput();
    /// Writes the `n` bytes of `buf` at `offset` of the file (while the
    /// output is compared, only a difference writes, into the temporary it
    /// makes); the count written, short or -1 on a failure.
    int32_t putAt(int32_t offset, const void* buf, uint32_t n);
    /// Ends the comparison of an output: makes its temporary, holding the
    /// old file's first `keep` bytes, and writes on into it. 0 when that
    /// failed (the output is then lost).
    int materialize(int32_t keep);
    /// Makes room in the window of an output being held for `more` bytes
    /// at `position`, so that it holds the whole output; an output longer
    /// than `heldMost` is compared a window at a time instead, and one grown
    /// far past the old file's size is written out. 0 when that failed.
    int holdWhole(uint32_t more);
};

/// Access bits of `hasAccess`.
enum : unsigned { accessRead = 0x100, accessWrite = 0x80 };

/// 1 when `path` can be examined and, for the bits given, is readable
/// (0x100) and writable (0x80).
int hasAccess(const char* path, unsigned mode);

#endif
