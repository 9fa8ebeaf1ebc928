// Positioned byte streams in memory: block and character transfer, lines,
// skipping, splitting and the archive form.
#include "streams/Stream.h"

#include "streams/Archiver.h"

#include <cstring>
#include <string>

// Implements a byte buffer with a cursor. Block, character and text calls take or place bytes at
// `position` and move it on, while `length` grows only when a write passes it. Text output funnels
// through the virtual `write` and line input through `getChar`, so a subclass that overrides those
// redirects the helpers too. Code that changes storage or sizes must leave `position` <= `length`
// <= `capacity`, since `read` and `getChar` index `data` on that basis alone. Borrowed bytes are
// copied with `ownStorage` before they are altered.
ZQ_DEFINE_CLASS(Stream, String)

namespace {
// Counts handed to the 32-bit signed results stay representable.
constexpr uint32_t maxTransfer = 0x7FFFFFFFu;

// Compares with `capacity` rather than `length`, because a reallocation moves the spare room along
// with the data.
bool pointsInto(const Stream& s, const void* p) {
    if (s.data == nullptr || p == nullptr)
        return false;
    const uint8_t* q = static_cast<const uint8_t*>(p);
    return q >= s.data && q < s.data + s.capacity;
}

// Turns a failed transfer's negative result into a count of 0, and a negative argument into the
// start.
uint32_t nonNegative(int32_t n) { return n > 0 ? static_cast<uint32_t>(n) : 0; }
} // namespace

Stream::Stream() : String() {}

Stream::Stream(unsigned n) : String() { resize(n); }

Stream::Stream(const Stream& other) : String() { other.copyTo(*this); }

Stream::~Stream() = default;

void Stream::copyTo(Object& dest) const {
    String::copyTo(dest);
    // A destination that is a `String` but no `Stream` gets only what `String::copyTo` gives it;
    // it has no position or flags to fill.
    if (Stream* other = kindCast<Stream>(&dest); other != nullptr && other != this) {
        other->position = position;
        other->flags = flags;
    }
}

// Reads in the order `storeOn` writes: position, length, flags, then the container. The three
// numbers wait in locals because they can be checked only once the container has supplied
// `capacity`.
void Stream::readFrom(Archiver& archiver) {
    int32_t pos = 0;
    int32_t len = 0;
    int32_t bits = 0;
    archiver.readLong(pos);
    archiver.readLong(len);
    archiver.readLong(bits);
    Container::readFrom(archiver);
    flags = static_cast<uint16_t>(bits);
    if (width != 1) {
        // Elements of another width are not stream bytes: keep nothing.
        if (data != nullptr || width != 0)
            archiver.markDamaged();
        // The qualified call matters: this class's own `clear` resets only length and position and
        // would keep the wrongly sized elements.
        Container::clear();
        width = 1;
    }
    // Position, length and room that contradict each other are damage; the
    // stream still keeps position <= length <= capacity.
    if (pos < 0 || len < 0 || static_cast<uint32_t>(len) > capacity || pos > len)
        archiver.markDamaged();
    // Length is cut to the capacity first, then position to the corrected length. With position
    // 12, length 8 and capacity 5, both end as 5.
    length = nonNegative(len);
    if (length > capacity)
        length = capacity;
    position = nonNegative(pos);
    if (position > length)
        position = length;
}

void Stream::storeOn(Archiver& archiver) {
    archiver.storeLong(static_cast<int32_t>(position));
    archiver.storeLong(static_cast<int32_t>(length));
    archiver.storeLong(static_cast<int32_t>(flags));
    // A fixed stream's capacity is its write limit, so it is archived whole.
    if ((flags & growable) == 0) {
        Container::storeOn(archiver);
        return;
    }
    // A growable stream stores its data, not its spare room.
    uint32_t saved = capacity;
    // Lowered only for the call and put back after it: with length 10 and capacity 100, the
    // container stores 10 bytes, and reading back still finds length <= capacity.
    capacity = length;
    Container::storeOn(archiver);
    capacity = saved;
}

// Only the bytes count; position, flags and capacity may differ between equal streams.
int Stream::isEqual(const Object& other) const {
    const Stream* that = kindCast<Stream>(&other);
    if (that == nullptr || that->length != length)
        return 0;
    if (length == 0)
        return 1;
    return std::memcmp(data, that->data, length) == 0 ? 1 : 0;
}

uint32_t Stream::hash() const {
    if (data == nullptr)
        return 0;
    uint32_t h = 0;
    // A plain sum of the low seven bits over `length` bytes, so equal streams hash alike, but so
    // do "ab" and "ba" (97 + 98 = 195).
    for (uint32_t i = 0; i < length; ++i)
        h += data[i] & 0x7Fu;
    return h;
}

// Valid only for an object made with `new`; the pointer is dead afterwards.
int Stream::destroy() {
    delete this;
    return 1;
}

// Keeps the buffer and its capacity, so later writes reuse the room.
void Stream::clear() {
    length = 0;
    position = 0;
}

uint32_t Stream::append(const String& other) { return put(other); }

uint32_t Stream::append(const char* text) { return put(text); }

uint32_t Stream::getText(char* buf, uint32_t max) {
    int32_t n = max != 0 ? read(buf, max) : 0;
    uint32_t got = nonNegative(n);
    // `buf` needs `max` + 1 bytes: the NUL is stored after a full read, and also when `max` is 0
    // or the read fails.
    buf[got] = 0;
    return got;
}

uint32_t Stream::put(const char* text) {
    if (text == nullptr)
        return 0;
    uint32_t n = static_cast<uint32_t>(std::strlen(text));
    if (pointsInto(*this, text)) {
        // A subclass's write may refill this buffer before copying from it.
        std::string copy(text, n);
        return nonNegative(write(copy.data(), n));
    }
    return nonNegative(write(text, n));
}

uint32_t Stream::put(const String& other) {
    if (other.data == nullptr)
        return 0;
    // `size` of a file is its disk size; only the buffered bytes are at hand.
    uint32_t n = other.size();
    if (n > other.length)
        n = other.length;
    if (n > other.capacity)
        n = other.capacity;
    if (n == 0)
        return 0;
    if (&other == this || pointsInto(*this, other.data)) {
        // A subclass's write may move this buffer before copying from it.
        std::string copy(reinterpret_cast<const char*>(other.data), n);
        return nonNegative(write(copy.data(), n));
    }
    return nonNegative(write(other.data, n));
}

int32_t Stream::read(void* buf, uint32_t n) {
    if (n == 0 || position >= length)
        return 0;
    // `position` is below `length` here, so the subtraction cannot wrap.
    if (n > length - position)
        n = length - position;
    if (n > maxTransfer)
        n = maxTransfer;
    std::memcpy(buf, data + position, n);
    position += n;
    return static_cast<int32_t>(n);
}

int32_t Stream::write(const void* buf, uint32_t n) {
    if (n == 0)
        return 0;
    if (borrowed()) {
        // The bytes may be the borrowed ones themselves.
        const std::string source(static_cast<const char*>(buf), n);
        ownStorage();
        return write(source.data(), n);
    }
    if (n > maxTransfer)
        n = maxTransfer;
    std::string moved;
    // Testing `n` first keeps `capacity - n` from wrapping. With capacity 10, position 8 and 5
    // bytes to write, a growable stream is resized to 13 and a fixed one takes 2. An exact fit
    // also enters here and keeps its full count.
    if (n >= capacity || position >= capacity - n) {
        if ((flags & growable) != 0) {
            if (pointsInto(*this, buf)) {
                // Growing may move the buffer the source lives in.
                moved.assign(static_cast<const char*>(buf), n);
                buf = moved.data();
            }
            // Every new byte is written at once.
            resizeUncleared(position + n);
        } else {
            n = capacity > position ? capacity - position : 0;
        }
    }
    if (n == 0)
        return 0;
    // The source may lie in this same buffer and overlap the target, which `memcpy` does not
    // allow.
    std::memmove(data + position, buf, n);
    position += n;
    // Overwriting in the middle leaves the length alone; only a write past the old end extends it.
    if (position > length)
        length = position;
    return static_cast<int32_t>(n);
}

int Stream::peekChar() {
    int c = getChar();
    ungetChar(c);
    return c;
}

int Stream::getChar() {
    if (position >= length)
        return -1;
    return data[position++];
}

int Stream::putChar(int c) {
    ownStorage();
    if (position >= capacity) {
        if ((flags & growable) == 0)
            return 0;
        // The store below has no further check, so it relies on `grow` raising the capacity above
        // `position`.
        grow();
    }
    data[position++] = static_cast<uint8_t>(c);
    if (position > length)
        length = position;
    return 1;
}

void Stream::ungetChar(int c) {
    if (position == 0 || (c & 0xFF) == 0xFF)
        return;
    // Giving back the byte just read changes nothing: borrowed bytes stay
    // borrowed.
    if (borrowed() && data[position - 1] != static_cast<uint8_t>(c))
        ownStorage();
    --position;
    // If the bytes are still borrowed, the one here already equals `c`, so nothing is written to
    // them.
    if (!borrowed())
        data[position] = static_cast<uint8_t>(c);
}

int32_t Stream::seek(int32_t pos) {
    // A negative position is taken as the start.
    uint32_t p = nonNegative(pos);
    // Seeking never lengthens the stream or leaves a gap.
    if (p > length)
        p = length;
    position = p;
    return static_cast<int32_t>(p);
}

int32_t Stream::tell() { return static_cast<int32_t>(position); }

int Stream::atEnd() { return position == length ? 1 : 0; }

int Stream::isEmpty() { return length == 0 ? 1 : 0; }

Stream* Stream::split(int32_t at) {
    // The class's factory makes the tail, so a subclass splits into its own kind. Without a
    // factory, or if the product is no `Stream`, the result is null and this stream is unchanged.
    Class* cls = isA();
    Object* made = cls != nullptr && cls->factory != nullptr ? cls->factory() : nullptr;
    Stream* tail = kindCast<Stream>(made);
    if (tail == nullptr) {
        if (made != nullptr)
            made->destroy();
        return nullptr;
    }
    // The new stream takes over the fields, but none of the bytes.
    uint32_t saved = capacity;
    capacity = 0;
    copyTo(*tail);
    capacity = saved;
    tail->length = 0;
    tail->position = 0;

    uint32_t cut = nonNegative(at);
    if (cut >= length) {
        setLength(static_cast<int32_t>(length));
        tail->setLength(0);
        return tail;
    }
    // With length 10, position 6 and a cut at 4, the tail gets 6 bytes, room for 7 and position 2,
    // while this stream keeps 4 bytes and position 4.
    uint32_t n = length - cut;
    // The new room is the tail's text and a NUL after it.
    tail->resizeUncleared(n + 1);
    std::memcpy(tail->data, data + cut, n);
    tail->data[n] = 0;
    tail->length = n;
    if (position > cut) {
        tail->position = position - cut;
        position = cut;
    }
    // Must come after the copy and the position arithmetic, because it gives up the bytes past the
    // cut and clamps `position`.
    setLength(static_cast<int32_t>(cut));
    return tail;
}

Stream* Stream::splitAtPosition() { return split(static_cast<int32_t>(position)); }

int Stream::setLength(int32_t n) {
    uint32_t len = nonNegative(n);
    length = len;
    // The position is pulled back before the resize, so it never points past the shortened data.
    if (position > len)
        position = len;
    resize(len);
    return 1;
}

int Stream::truncate() { return setLength(static_cast<int32_t>(position)); }

uint32_t Stream::putLine(const char* text) {
    uint32_t written = 0;
    if (text != nullptr) {
        written = put(text);
        std::size_t last = written < std::strlen(text) ? written : std::strlen(text);
        if (last != 0 && (text[last - 1] == '\n' || text[last - 1] == '\r'))
            return written;
    }
    // Null text still produces an empty line and returns 2; "abc" returns 5.
    return written + nonNegative(write("\r\n", 2));
}

// A line longer than `n` is returned in pieces, the rest staying for the next call. A final line
// without a line feed ends at the end of the data.
uint32_t Stream::readLine(char* buf, uint32_t n) {
    uint32_t count = 0;
    while (count < n) {
        int c = getChar();
        if (c < 0)
            break;
        buf[count++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    buf[count] = 0;
    return count;
}

uint32_t Stream::getLine(char* buf, uint32_t n) {
    uint32_t count = readLine(buf, n);
    // Strips a whole run of trailing CR and LF, so "abc\r\n" gives 3. A blank line gives 0 just as
    // the end of the data does; `atEnd` tells them apart.
    while (count != 0 && (buf[count - 1] == '\n' || buf[count - 1] == '\r'))
        buf[--count] = 0;
    return count;
}

int Stream::skipTo(int c) {
    int previous = -1;
    for (;;) {
        int ch = getChar();
        if (ch < 0)
            return 0;
        if (ch == 0)
            return 1;
        if (ch == '\\' && previous == '\\') {
            // A doubled backslash is a complete escape, so forgetting it lets a `c` right after
            // the pair count as unescaped.
            previous = -1;
            continue;
        }
        if (ch == c && previous != '\\')
            return 1;
        previous = ch;
    }
}

int Stream::skipBalanced(int open, int close) {
    // Starts at 0 because the caller has already consumed the first `open`. For "a(b)c)" the inner
    // pair goes to 1 and back to 0, and the last `close` ends the scan.
    uint32_t depth = 0;
    for (;;) {
        int ch = getChar();
        if (ch < 0)
            return 0;
        if (ch == open) {
            ++depth;
        } else if (ch == close) {
            if (depth == 0)
                return 1;
            --depth;
        }
    }
}
