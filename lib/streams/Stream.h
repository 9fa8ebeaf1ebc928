// A byte sequence in memory with a read/write position.
#ifndef ZQ_STREAMS_STREAM_H
#define ZQ_STREAMS_STREAM_H

#include "containers/String.h"

#include <cstdint>

extern Class* StreamCls;

/// A `String` with a `position`: read and written by character or block,
/// sought, cut and split. Holds no NUL after its data (`text` adds one on
/// demand). Text lines written through a stream end with "\r\n".
/// Invariant: `position` <= `length` <= `capacity`.
class Stream : public String {
    ZQ_CLASS(Stream)
public:
    /// Bits of `flags`. The bits other than `growable` belong to subclasses.
    enum : uint16_t {
        growable = 0x01,    ///< writing past `capacity` enlarges the buffer
        accessMask = 0x06,  ///< File: 2 read only, 4 write only, 6 both
        dirty = 0x08,       ///< File: the buffer holds unwritten bytes
        textArchive = 0x20, ///< Archiver: the text encoding is in force
    };

    uint32_t position = 0;
    uint16_t flags = growable;

    /// Empty, no storage, growable.
    Stream();
    /// Empty, with room for `n` bytes.
    explicit Stream(unsigned n);
    /// A copy of `other`'s data, position and flags.
    Stream(const Stream& other);
    ~Stream() override;

    using String::append;
    using String::getText;
    using String::put;

    void copyTo(Object& dest) const override;
    void readFrom(Archiver& archiver) override;
    void storeOn(Archiver& archiver) override;
    int isEqual(const Object& other) const override;
    uint32_t hash() const override;
    int destroy() override;
    void clear() override;
    /// Writes `other`'s data at the position.
    uint32_t append(const String& other) override;
    /// Writes `text` (without its NUL) at the position.
    uint32_t append(const char* text) override;
    /// Reads at most `max` bytes from the position into `buf`, adds a NUL;
    /// returns the count.
    uint32_t getText(char* buf, uint32_t max) override;
    uint32_t put(const char* text) override;
    uint32_t put(const String& other) override;

    /// Copies up to `n` bytes from the position; returns the count (0 at the end).
    virtual int32_t read(void* buf, uint32_t n);
    /// Writes `n` bytes at the position; a full non-growable stream takes
    /// what fits. Returns the count taken.
    virtual int32_t write(const void* buf, uint32_t n);
    /// The next byte (0-255) without consuming it, or -1 at the end.
    virtual int peekChar();
    /// The next byte (0-255), or -1 at the end.
    virtual int getChar();
    /// Writes one byte; 1, or 0 when the stream is full.
    virtual int putChar(int c);
    /// Steps back and stores `c` there; nothing at position 0 or for -1/0xFF.
    virtual void ungetChar(int c);
    /// Moves to `pos`, cut to the length; returns the new position.
    virtual int32_t seek(int32_t pos);
    /// The position.
    virtual int32_t tell();
    /// 1 when the position is at the end.
    virtual int atEnd();
    /// 1 when there is no data.
    virtual int isEmpty();
    /// A new stream of this class holding the data from `at` on; this
    /// stream keeps the data before it. The caller owns the result (null
    /// when the class cannot be split or created).
    virtual Stream* split(int32_t at);
    /// `split` at the position.
    virtual Stream* splitAtPosition();
    /// Sets the length (and the capacity) to `n`; returns 1.
    virtual int setLength(int32_t n);
    /// Cuts the data at the position; returns 1.
    virtual int truncate();

    /// Writes `text` and, unless it ends with a line end, "\r\n"; returns
    /// the bytes written.
    uint32_t putLine(const char* text);
    /// Reads up to `n` bytes up to and including a line feed into `buf`
    /// (which holds `n` + 1); returns the count.
    uint32_t readLine(char* buf, uint32_t n);
    /// `readLine`, then strips the line end; returns the remaining length.
    uint32_t getLine(char* buf, uint32_t n);
    /// Reads up to and including the next `c` not escaped by a backslash;
    /// 1 when found (or at a NUL), 0 at the end.
    int skipTo(int c);
    /// Reads up to and including the `close` that balances an `open` already
    /// read; 1 when found, 0 at the end.
    int skipBalanced(int open, int close);
};

#endif
