// Text: exact growth, comparison, hashing and formatted appending.
#include "containers/String.h"

#include "streams/Archiver.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Keeps text in a byte container with a count of its own, so that spare room and the closing NUL
// are not taken for text. Changes go through the inherited element copies and then leave a NUL at
// `length`, with `capacity` above it. Storage may be borrowed, so clearing the string or handing
// out its text for writing first makes the bytes its own. Formatting, single characters and
// `writeTo` end in the virtual `put` and `append`, so an overriding class receives them too.
ZQ_DEFINE_CLASS(String, Container)

namespace {
// Characters of a string read as the text they stand for: the bytes before
// `length`, then NUL. Streams keep no terminator, so nothing reads past it.
inline int charAt(const String& s, uint32_t i) {
    return i < s.length && s.data != nullptr ? static_cast<unsigned char>(s.data[i]) : 0;
}

// Formatted text is cut at 201 characters.
using FormatBuffer = char[202];

#if defined(__GNUC__)
__attribute__((format(printf, 2, 0)))
#endif
void formatInto(FormatBuffer& buf, const char* format, va_list args) {
    // A result too long for the buffer is cut and still ends in NUL; only a failed conversion
    // returns a negative value, and it gives empty text.
    if (std::vsnprintf(buf, sizeof buf, format, args) < 0)
        buf[0] = 0;
}

// Tells `put` and `append` that their source lies in the storage they are about to change. They
// then work from a temporary copy, since growing could release the source bytes while they are
// still being read.
bool pointsInto(const String& s, const void* p) {
    if (s.data == nullptr || p == nullptr)
        return false;
    const uint8_t* q = static_cast<const uint8_t*>(p);
    return q >= s.data && q < s.data + s.capacity;
}
} // namespace

String::String() : Container() { width = 1; }

String::String(unsigned room) : Container() {
    width = 1;
    resize(room + 1);
}

String::String(const char* text) : Container() {
    width = 1;
    // A null `text` leaves the string without storage, while "" gives it one byte, the terminator;
    // `compare` tells the two apart.
    if (text != nullptr)
        String::put(text);
}

String::String(const String& other) : Container() {
    width = 1;
    other.copyTo(*this);
}

String::~String() = default;

void String::copyTo(Object& dest) const {
    Container::copyTo(dest);
    // The bytes and capacity are copied above, spare room included. A destination that is no
    // String has no `length` to set.
    if (String* other = kindCast<String>(&dest); other != nullptr && other != this)
        other->length = length;
}

void String::readFrom(Archiver& archiver) {
    Container::readFrom(archiver);
    length = 0;
    // A string of wider elements is damaged: keep nothing of it. (Its last
    // byte is its terminator; a writer that stores the whole storage may
    // leave other bytes there, so it is set rather than checked.)
    if (width != 1 && (data != nullptr || width != 0)) {
        archiver.markDamaged();
        Container::clear();
    }
    width = 1;
    if (capacity != 0) {
        // The stored elements include the terminator: "abc" is stored as 4 elements and comes back
        // with length 3.
        length = capacity - 1;
        data[length] = 0;
    }
}

void String::storeOn(Archiver& archiver) {
    // The text and its terminator are stored, not the spare room; an empty
    // string with storage is stored as the terminator alone, so that it
    // reads back empty.
    if (data == nullptr) {
        Container::storeOn(archiver);
        return;
    }
    // Makes sure the terminator exists, so that `length + 1` elements are really there to store.
    // The qualified call keeps an override of `text` out of this.
    String::text();
    uint32_t saved = capacity;
    // The base class stores `capacity` elements, so the count is lowered for that call alone and
    // then put back; otherwise the spare room would be lost to the string.
    capacity = length + 1;
    Container::storeOn(archiver);
    capacity = saved;
}

int String::isEqual(const Object& other) const {
    const String* that = kindCast<String>(&other);
    if (that == nullptr)
        return 0;
    // `compare` stops at the first NUL, so the lengths must be checked as well: "a" and a
    // three-byte text of 'a', NUL, 'b' compare as 0 but are not equal.
    return that->length == length && compare(other) == 0 ? 1 : 0;
}

uint32_t String::hash() const {
    if (data == nullptr)
        return 0;
    uint32_t h = 0;
    // Adds the low seven bits of every second byte, so similar texts collide easily: "abcd" gives
    // 97 + 99 = 196, and so does "axcy".
    for (uint32_t i = 0; i < length; i += 2)
        h += data[i] & 0x7Fu;
    return h;
}

uint64_t String::contentHash() const {
    uint64_t h = 14695981039346656037ull; // FNV-1a
    for (uint32_t i = 0; i < length && data[i] != 0; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    // `length` is mixed in because equality depends on it too; two texts that differ only after a
    // NUL get the same value when their lengths match.
    return (h ^ length) * 1099511628211ull;
}

int16_t String::compare(const Object& other) const {
    const String* that = kindCast<String>(&other);
    if (that == nullptr)
        return 1;
    if (data == nullptr && that->data == nullptr)
        return 0;
    // A string without storage sorts before one with storage, even an empty one.
    if (data == nullptr)
        return -1;
    if (that->data == nullptr)
        return 1;
    uint32_t i = 0;
    // `charAt` answers 0 past the end, so a shorter text shows up as a difference at its end and
    // needs no length check here.
    while (charAt(*this, i) != 0 && charAt(*this, i) == charAt(*that, i))
        ++i;
    int a = charAt(*this, i);
    int b = charAt(*that, i);
    if (a == 0 && b == 0)
        return 0;
    // Characters compare as signed bytes: 0x80 and up sort first.
    return static_cast<signed char>(a) > static_cast<signed char>(b) ? 1 : -1;
}

int String::destroy() {
    delete this;
    return 1;
}

uint32_t String::size() const { return length; }

void String::clear() {
    ownStorage();
    if (data != nullptr)
        data[0] = 0;
    length = 0;
}

uint32_t String::append(const String& other) {
    if (other.data == nullptr)
        return length;
    uint32_t n = other.length;
    // The count is held to what `other` really stores. Its byte at `n` need not be a NUL, so the
    // terminator is written separately below.
    if (n > other.capacity)
        n = other.capacity;
    putElements(length, other, n + 1);
    length += n;
    if (capacity <= length)
        resize(length + 1);
    data[length] = 0;
    return length;
}

uint32_t String::append(const char* s) {
    if (s == nullptr)
        return 0;
    if (pointsInto(*this, s)) {
        std::string copy(s);
        return append(copy.c_str());
    }
    uint32_t n = static_cast<uint32_t>(std::strlen(s));
    copyIn(length, s, n + 1);
    length += n;
    return n;
}

// `buf` needs room for `max` + 1 bytes: with `max` 3, "hello" gives "hel" and returns 3.
uint32_t String::getText(char* buf, uint32_t max) {
    uint32_t n = length < max ? length : max;
    if (n != 0)
        std::memcpy(buf, data, n);
    buf[n] = 0;
    // A NUL inside the text ends the C string there.
    return static_cast<uint32_t>(std::strlen(buf));
}

char* String::text() {
    // Borrowed text that ends in its terminator is read where it is.
    if (borrowed() && length < capacity && data[length] == 0)
        return reinterpret_cast<char*>(data);
    ownStorage();
    // Without storage both numbers are 0, so this allocates the single byte that holds the
    // terminator.
    if (length >= capacity)
        resize(length + 1);
    data[length] = 0;
    return reinterpret_cast<char*>(data);
}

char* String::getText(char* buf) const {
    if (length != 0)
        std::memcpy(buf, data, length);
    buf[length] = 0;
    return buf;
}

uint32_t String::put(const char* s) {
    if (s == nullptr) {
        clear();
        return 0;
    }
    if (pointsInto(*this, s)) {
        std::string copy(s);
        return put(copy.c_str());
    }
    uint32_t n = static_cast<uint32_t>(std::strlen(s));
    length = n;
    // Copies the terminator with the text. A shorter text leaves the capacity as it was.
    copyIn(0, s, n + 1);
    return length;
}

uint32_t String::put(const String& other) {
    ownStorage();
    // `size` is virtual and may differ from the `length` field in a derived class, hence the limit
    // that follows.
    uint32_t n = other.size();
    if (n > other.capacity)
        n = other.capacity;
    if (&other != this)
        putElements(0, other, n + 1);
    length = n;
    if (capacity <= length)
        resize(length + 1);
    data[length] = 0;
    return length;
}

int32_t String::toLong() const {
    uint32_t i = 0;
    // `charAt` yields 0 to 255, the range the character tests accept, and its 0 at the end stops
    // both loops.
    while (std::isspace(charAt(*this, i)))
        ++i;
    bool negative = false;
    if (charAt(*this, i) == '-' || charAt(*this, i) == '+')
        negative = charAt(*this, i++) == '-';
    uint32_t value = 0;
    // Unsigned arithmetic wraps instead of overflowing: "4294967297" gives 1. The sign is applied
    // last, so "-12" becomes 0 - 12.
    while (std::isdigit(charAt(*this, i)))
        value = value * 10 + static_cast<uint32_t>(charAt(*this, i++) - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

double String::toDouble() const {
    if (data == nullptr)
        return 0.0;
    // The copy supplies the terminator that `atof` needs, which borrowed text may lack.
    std::string copy(reinterpret_cast<const char*>(data), length);
    return std::atof(copy.c_str());
}

int String::contains(char c) const {
    if (c == 0 || data == nullptr)
        return 0;
    for (uint32_t i = 0; i < length && data[i] != 0; ++i)
        if (data[i] == static_cast<uint8_t>(c))
            return 1;
    return 0;
}

char String::at(uint32_t i) const {
    if (i < length)
        return static_cast<char>(data[i]);
    return i == length ? '\0' : static_cast<char>(0xFF);
}

int String::compareText(const char* s) const {
    if (data == nullptr)
        return -1;
    const unsigned char* t = reinterpret_cast<const unsigned char*>(s != nullptr ? s : "");
    uint32_t i = 0;
    // Moving on requires a nonzero match, so `t` is not read past its NUL. The result is a
    // difference of unsigned bytes, unlike the signed order of `compare`: "a" against "c" gives
    // -2.
    while (charAt(*this, i) != 0 && charAt(*this, i) == t[i])
        ++i;
    return charAt(*this, i) - t[i];
}

uint32_t String::append(char c) {
    // A NUL makes this an empty C string, which is why appending it adds nothing.
    const char t[2] = {c, 0};
    return append(t);
}

String& String::put(char c) {
    clear();
    const char t[2] = {c, 0};
    put(t);
    return *this;
}

uint32_t String::getUntil(char* buf, char stop) const {
    if (data == nullptr)
        return 0;
    uint32_t i = 0;
    // The limit is `capacity`, not `length`, so `buf` should hold `capacity` bytes. For "ab:c" and
    // stop ':' it receives "ab" and the result is 3.
    while (i + 1 < capacity && data[i] != static_cast<uint8_t>(stop) && data[i] != 0) {
        buf[i] = static_cast<char>(data[i]);
        ++i;
    }
    buf[i] = 0;
    return i + 1;
}

uint32_t String::appendFormat(const char* format, ...) {
    FormatBuffer buf;
    va_list args;
    va_start(args, format);
    // The text is complete in `buf` before the string changes, so the arguments may point into
    // this very string.
    formatInto(buf, format, args);
    va_end(args);
    append(static_cast<const char*>(buf));
    return static_cast<uint32_t>(std::strlen(buf));
}

int String::putFormat(const char* format, ...) {
    FormatBuffer buf;
    va_list args;
    va_start(args, format);
    formatInto(buf, format, args);
    va_end(args);
    put(static_cast<const char*>(buf));
    return 1;
}

void String::writeTo(String& target) const { target.append(*this); }
