// Growable NUL-terminated text.
#ifndef ZQ_CONTAINERS_STRING_H
#define ZQ_CONTAINERS_STRING_H

#include "containers/Container.h"

#include <cstdint>

extern Class* StringCls;

/// A `Container` of one-byte elements with a separate `length`. While it has
/// storage, `capacity` > `length` and the byte at `length` is NUL. Growth is
/// exact. Its text operations are the protocol that streams answer too: on a
/// `Stream`, `append` and `put` write at the stream's position.
class String : public Container {
    ZQ_CLASS(String)
public:
    uint32_t length = 0;

    /// No storage.
    String();
    /// Storage for `room` + 1 NUL characters; empty.
    explicit String(unsigned room);
    /// A copy of `text` (empty for null).
    String(const char* text);
    /// A copy of `other`'s storage and text.
    String(const String& other);
    ~String() override;

    void copyTo(Object& dest) const override;
    void readFrom(Archiver& archiver) override;
    void storeOn(Archiver& archiver) override;
    int isEqual(const Object& other) const override;
    uint32_t hash() const override;
    int16_t compare(const Object& other) const override;
    int destroy() override;
    uint32_t size() const override;
    void clear() override;

    /// Appends `other`'s text; returns the new length.
    virtual uint32_t append(const String& other);
    /// Appends `text` (nothing for null); returns the number appended.
    virtual uint32_t append(const char* text);
    /// Copies at most `max` characters and a NUL into `buf`; returns the count.
    virtual uint32_t getText(char* buf, uint32_t max);
    /// The text as a C string, never null (allocates one byte when needed).
    virtual char* text();
    /// Copies the whole text and a NUL into `buf`; returns `buf`.
    virtual char* getText(char* buf) const;
    /// Replaces the text (null empties it); returns the new length.
    virtual uint32_t put(const char* text);
    /// Replaces the text with `other`'s; returns the new length.
    virtual uint32_t put(const String& other);

    /// The text converted like `atol`.
    int32_t toLong() const;
    /// The text converted like `atof`.
    double toDouble() const;
    /// 1 when `c` occurs in the text (0 for NUL and without storage).
    int contains(char c) const;
    /// The character at `i`; NUL at `length`, 0xFF beyond.
    char at(uint32_t i) const;
    /// -1 without storage, else `strcmp` of the text with `s`.
    int compareText(const char* s) const;
    /// A 64-bit hash of `length` and of the text up to its first NUL: strings
    /// that `isEqual` finds equal give the same value. Unlike `hash` it tells
    /// similar names apart; large sets use it to find equal strings at once.
    uint64_t contentHash() const;
    /// Appends one character (NUL appends nothing).
    uint32_t append(char c);
    /// Replaces the text by one character; returns this string.
    String& put(char c);
    /// Copies from index 0 into `buf` until `stop`, a NUL or `capacity` - 1
    /// characters; NUL-terminates `buf`. Returns the count plus 1, or 0
    /// without storage (then `buf` is untouched).
    uint32_t getUntil(char* buf, char stop) const;
    /// Formats like printf (at most 201 characters) and appends the result;
    /// returns the formatted length.
    uint32_t appendFormat(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    /// Formats like printf (at most 201 characters) and puts the result;
    /// returns 1.
    int putFormat(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    /// Appends this text to `target` (on a stream: writes it there).
    void writeTo(String& target) const;

    String& operator=(const String&) = delete;
};

#endif
