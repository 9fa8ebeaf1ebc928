// Tests of Stream: growth, transfers, lines, skipping and splitting.
#include "streams/Stream.h"

#include "streams/Archiver.h"

#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// Puts the bytes in a heap stream and leaves its position at `pos`. The write itself moves the
// position to the end, so the seek has to come last; a `pos` past the data is cut to the length.
// The caller owns the result and releases it with destroy(), which StreamPtr does.
Stream* makeStream(const std::string& bytes, uint32_t pos) {
    Stream* s = new Stream;
    s->write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    s->seek(static_cast<int32_t>(pos));
    return s;
}

// Reads from the current position on and uses the position up: afterwards the stream stands at its
// end. Bytes come back as 0 to 255, so a negative result can only mean the end and no byte value
// stops the loop early.
std::string rest(Stream& s) {
    std::string out;
    for (int c = s.getChar(); c >= 0; c = s.getChar())
        out += static_cast<char>(c);
    return out;
}

// The order every stream has to keep: position <= length <= capacity. Equality is allowed in both
// places, as in a full stream that stands at its end.
void expectInvariant(const Stream& s) {
    EXPECT_LE(s.position, s.length);
    EXPECT_LE(s.length, s.capacity);
}

// Streams are released through destroy() rather than by a plain delete, so a unique_ptr needs this
// deleter. It also frees the streams when an ASSERT leaves a test early.
struct StreamDeleter {
    void operator()(Stream* s) const { s->destroy(); }
};
using StreamPtr = std::unique_ptr<Stream, StreamDeleter>;
} // namespace

// The two ways to grow differ in the capacity they report: putChar takes half as much again, write
// exactly what it needs. GrowthTest.cpp bounds the allocations of one-byte writes too, so an exact
// capacity does not mean a reallocation for each write.
TEST(Stream, PutCharGrowsByHalfAndWriteGrowsExactly) {
    Stream s;
    std::vector<uint32_t> steps;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(s.putChar('a' + i % 26), 1);
        // Notes a capacity only when it changes, so `steps` holds each size once, in order.
        if (steps.empty() || steps.back() != s.capacity)
            steps.push_back(s.capacity);
    }
    // Has to stop the test when it fails, because the fixed indices below would run past the
    // vector.
    ASSERT_GE(steps.size(), 5u);
    EXPECT_EQ(steps[0], 10u);
    EXPECT_EQ(steps[1], 15u);
    EXPECT_EQ(steps[2], 22u);
    EXPECT_EQ(steps[3], 33u);
    // The half is rounded down: 15 + 7 gives 22, 22 + 11 gives 33, 33 + 16 gives 49.
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_EQ(steps[i], steps[i - 1] + steps[i - 1] / 2) << "step " << i;
    EXPECT_EQ(s.length, 1000u);
    EXPECT_EQ(s.position, 1000u);
    EXPECT_EQ(s.data[999], 'a' + 999 % 26);

    Stream w;
    std::string block(1000, 'x');
    EXPECT_EQ(w.write(block.data(), 1000), 1000);
    EXPECT_EQ(w.capacity, 1000u);
    EXPECT_EQ(w.length, 1000u);
    // Two bytes at the end of a full block of 1000 give 1002, where growth by half would give
    // 1500.
    EXPECT_EQ(w.write("yz", 2), 2);
    EXPECT_EQ(w.capacity, 1002u);
}

// Without the growable flag a write is cut to the room left and returns the count it took, which
// may be 0; it does not fail as a whole. Callers have to compare the count with what they asked
// for.
TEST(Stream, FixedStreamTakesWhatFits) {
    Stream s(5);
    s.flags &= static_cast<uint16_t>(~Stream::growable);
    EXPECT_EQ(s.write("abcdefg", 7), 5);
    EXPECT_EQ(s.capacity, 5u);
    EXPECT_EQ(s.putChar('h'), 0);
    EXPECT_EQ(s.write("x", 1), 0);
    EXPECT_EQ(contents(s), "abcde");
    // Room is counted from the position, not from the length: at 3 of 5 two bytes fit, so "XYZ"
    // loses its last one although the stream was already full.
    s.seek(3);
    EXPECT_EQ(s.write("XYZ", 3), 2);
    EXPECT_EQ(contents(s), "abcXY");
    expectInvariant(s);
}

TEST(Stream, WritingOverwritesAtThePositionAndExtendsTheLength) {
    StreamPtr s(makeStream("hello", 1));
    EXPECT_EQ(s->put("EY"), 2u);
    EXPECT_EQ(contents(*s), "hEYlo");
    EXPECT_EQ(s->position, 3u);
    s->seek(4);
    // append writes at the position just as put does, not at the end of the data: from 4 it covers
    // the 'o' and adds two bytes to the length.
    EXPECT_EQ(s->append("!!!"), 3u);
    EXPECT_EQ(contents(*s), "hEYl!!!");
    String other("ab");
    s->seek(0);
    EXPECT_EQ(s->put(other), 2u);
    EXPECT_EQ(s->append(other), 2u);
    EXPECT_EQ(contents(*s), "abab!!!");
    s->seek(7);
    s->appendFormat("memory %d\r\n", 12);
    EXPECT_EQ(contents(*s), "abab!!!memory 12\r\n");
    // A null text counts as empty. The cast picks the overload for C strings.
    EXPECT_EQ(s->put(static_cast<const char*>(nullptr)), 0u);
}

TEST(Stream, WritesFromItsOwnBuffer) {
    StreamPtr s(makeStream("abcdef", 6));
    // Appending a stream takes its whole data whatever its position: this one stands at its end,
    // yet six bytes are added. The count must be fixed before the length starts to grow.
    EXPECT_EQ(s->append(*s), 6u);
    EXPECT_EQ(contents(*s), "abcdefabcdef");
    // The source lies in the buffer that the write has to enlarge.
    s->seek(static_cast<int32_t>(s->length));
    EXPECT_EQ(s->write(s->data, s->length), 12);
    EXPECT_EQ(contents(*s), "abcdefabcdefabcdefabcdef");
}

// Reads are cut to what is left and return that count, then 0; single characters report the end as
// -1.
TEST(Stream, ReadsFromThePosition) {
    StreamPtr s(makeStream("abcdef", 2));
    char buf[16];
    EXPECT_EQ(s->read(buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "cde");
    EXPECT_EQ(s->read(buf, 10), 1);
    EXPECT_EQ(buf[0], 'f');
    EXPECT_EQ(s->read(buf, 10), 0);
    EXPECT_EQ(s->getChar(), -1);
    EXPECT_EQ(s->peekChar(), -1);
    EXPECT_EQ(s->atEnd(), 1);
    s->seek(1);
    // getText adds a terminator after the characters, so the buffer needs one byte more than the
    // count given.
    EXPECT_EQ(s->getText(buf, 3), 3u);
    EXPECT_STREQ(buf, "bcd");
    EXPECT_EQ(s->tell(), 4);
    // The text of the whole data, regardless of the position.
    EXPECT_STREQ(s->text(), "abcdef");
}

// The data carries no terminator of its own. text() makes room for one, so it can enlarge the
// storage, while the length stays that of the data.
TEST(Stream, TextAddsTheTerminatorOnDemand) {
    Stream s;
    s.write("abc", 3);
    EXPECT_EQ(s.capacity, 3u);
    EXPECT_STREQ(s.text(), "abc");
    EXPECT_EQ(s.capacity, 4u);
    EXPECT_EQ(s.length, 3u);
}

TEST(Stream, CharactersPeekAndPushBack) {
    StreamPtr s(makeStream("xyz", 0));
    s->ungetChar('q'); // at position 0: nothing
    EXPECT_EQ(contents(*s), "xyz");
    EXPECT_EQ(s->peekChar(), 'x');
    EXPECT_EQ(s->position, 0u);
    EXPECT_EQ(s->getChar(), 'x');
    // Neither -1, the mark for the end, nor 0xFF moves the position back, so a loop may hand back
    // the -1 it got without harm.
    s->ungetChar(-1);
    s->ungetChar(0xFF);
    EXPECT_EQ(s->position, 1u);
    s->ungetChar('Q'); // a different character overwrites the byte
    EXPECT_EQ(s->position, 0u);
    EXPECT_EQ(contents(*s), "Qyz");
    s->seek(3);
    // As a signed char this byte would be -23 and would look like the end of the stream.
    s->write("\xE9", 1);
    s->seek(3);
    EXPECT_EQ(s->getChar(), 0xE9); // bytes come back unsigned
}

TEST(Stream, SeekIsCutToTheLength) {
    StreamPtr s(makeStream("abcdef", 0));
    EXPECT_EQ(s->seek(4), 4);
    // Seeking past the end does not extend the data; the return value tells where the stream
    // really stands.
    EXPECT_EQ(s->seek(100), 6);
    EXPECT_EQ(s->tell(), 6);
    // Negative positions are taken as the start.
    EXPECT_EQ(s->seek(-3), 0);
    EXPECT_EQ(s->tell(), 0);
    expectInvariant(*s);
}

TEST(Stream, SetLengthMakesTheCapacityExact) {
    StreamPtr s(makeStream("abcdefgh", 6));
    // The position was 6 and would lie past the new end, so it is pulled back to 4.
    EXPECT_EQ(s->setLength(4), 1);
    EXPECT_EQ(s->length, 4u);
    EXPECT_EQ(s->capacity, 4u);
    EXPECT_EQ(s->position, 4u);
    EXPECT_EQ(s->setLength(7), 1);
    EXPECT_EQ(s->capacity, 7u);
    // The bytes gained are zeroed: the old "efg" must not show again after the length was cut to
    // 4.
    EXPECT_EQ(std::memcmp(s->data, "abcd\0\0\0", 7), 0);
    s->seek(2);
    // truncate cuts at the position, so the two bytes before it remain and the capacity follows.
    EXPECT_EQ(s->truncate(), 1);
    EXPECT_EQ(contents(*s), "ab");
    EXPECT_EQ(s->isEmpty(), 0);
    s->clear();
    EXPECT_EQ(s->isEmpty(), 1);
    EXPECT_EQ(s->position, 0u);
    EXPECT_EQ(s->capacity, 2u); // clear keeps the storage
}

TEST(Stream, SplitMovesTheTailAndThePosition) {
    StreamPtr s(makeStream("abcdef", 5));
    StreamPtr tail(s->split(3));
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->isA(), StreamCls);
    EXPECT_EQ(contents(*s), "abc");
    EXPECT_EQ(s->position, 3u);
    EXPECT_EQ(s->capacity, 3u);
    EXPECT_EQ(contents(*tail), "def");
    // The reading point moves with its byte: 5 in the whole is 5 - 3 = 2 in the tail, while the
    // head is left at its own end.
    EXPECT_EQ(tail->position, 2u);
    EXPECT_EQ(tail->flags, s->flags);
    expectInvariant(*s);
    expectInvariant(*tail);

    // A position before the cut stays; the tail starts at 0.
    StreamPtr t(makeStream("abcdef", 1));
    StreamPtr tail2(t->split(4));
    EXPECT_EQ(contents(*t), "abcd");
    EXPECT_EQ(t->position, 1u);
    EXPECT_EQ(contents(*tail2), "ef");
    EXPECT_EQ(tail2->position, 0u);

    StreamPtr u(makeStream("abcdef", 2));
    // The same as split(2) here, as the position is 2.
    StreamPtr tail3(u->splitAtPosition());
    EXPECT_EQ(contents(*u), "ab");
    EXPECT_EQ(contents(*tail3), "cdef");
}

TEST(Stream, SplitBeyondTheEndGivesAnEmptyStream) {
    StreamPtr s(makeStream("abcdef", 6));
    s->putChar('g'); // leaves spare room behind the data
    ASSERT_GT(s->capacity, s->length);
    StreamPtr tail(s->split(10));
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->isA(), StreamCls);
    EXPECT_EQ(tail->length, 0u);
    EXPECT_EQ(tail->position, 0u);
    EXPECT_EQ(contents(*s), "abcdefg");
    // Even a split that moves nothing gives up the spare room, so the capacity falls to the seven
    // bytes held.
    EXPECT_EQ(s->capacity, 7u);
}

// A line end is added only when the last character is neither "\n" nor "\r"; one inside the text
// does not count. The return value includes the line end: "abc" gives 5.
TEST(Stream, PutLineEndsLinesOnce) {
    struct Case {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"abc", "abc\r\n"}, {"abc\n", "abc\n"}, {"abc\r", "abc\r"},
        {"", "\r\n"},       {nullptr, "\r\n"},  {"a\nb", "a\nb\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
        Stream s;
        EXPECT_EQ(s.putLine(c.text), std::strlen(c.written));
        EXPECT_EQ(contents(s), c.written);
    }
}

TEST(Stream, GetLineCutsLongLinesAndStripsLineEnds) {
    StreamPtr s(makeStream("abcdefghijklmnop\r\n\r\nlast", 0));
    // One byte more than the limit of 10 passed below, for the terminator.
    char buf[11];
    EXPECT_EQ(s->getLine(buf, 10), 10u);
    EXPECT_STREQ(buf, "abcdefghij");
    // The rest of a line that was too long comes as the next line: 16 letters give 10, then 6.
    EXPECT_EQ(s->getLine(buf, 10), 6u);
    EXPECT_STREQ(buf, "klmnop");
    EXPECT_EQ(s->getLine(buf, 10), 0u); // an empty line
    EXPECT_EQ(s->getLine(buf, 10), 4u); // the last line has no line end
    EXPECT_STREQ(buf, "last");
    // The end gives 0 just as the empty line did, so the count alone cannot end a loop over lines.
    EXPECT_EQ(s->getLine(buf, 10), 0u);
    EXPECT_STREQ(buf, "");

    StreamPtr r(makeStream("ab\ncd", 0));
    // Unlike getLine, readLine keeps the line end and counts it.
    EXPECT_EQ(r->readLine(buf, 10), 3u);
    EXPECT_STREQ(buf, "ab\n");
}

TEST(Stream, SkipToHonoursBackslashEscapes) {
    struct Case {
        // A std::string because one case holds a NUL; it is built with its length, 5, since a C
        // string would stop there.
        std::string input;
        int target;
        int found;
        const char* left;
    };
    const Case cases[] = {
        {"ab\"cd", '"', 1, "cd"},
        {"a\\\"b\"c", '"', 1, "c"},      // \" is escaped
        {"a\\\\\"b", '"', 1, "b"},       // \\ is an escaped backslash
        {"a\\\\\\\"b\"c", '"', 1, "c"},  // \\\" : backslash, then escaped quote
        {"abc", '"', 0, ""},
        {std::string("a\0b\"c", 5), '"', 1, "b\"c"}, // a NUL ends the search
        {"x;y", ';', 1, "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        StreamPtr s(makeStream(c.input, 0));
        // The character that ends the search is used up, so the rest starts behind it. A NUL also
        // answers 1, so 1 does not prove that the target was found; at the end of the data the
        // answer is 0 and nothing is left.
        EXPECT_EQ(s->skipTo(c.target), c.found);
        EXPECT_EQ(rest(*s), c.left);
    }
}

// The search starts as if one bracket were open already. In "((a)b)c)d" the depth goes 1, 2, 3, 2,
// 1, 0 and stops before the 'd'; "(()" ends at depth 2 and gives 0.
TEST(Stream, SkipBalancedFindsTheMatchingClose) {
    struct Case {
        const char* input;
        int found;
        const char* left;
    };
    const Case cases[] = {
        {"a)b", 1, "b"},
        {"(x)(y))z", 1, "z"},
        {"((a)b)c)d", 1, "d"},
        {"(()", 0, ""},
        {"\")\")", 1, "\")"}, // quotes are not recognised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        StreamPtr s(makeStream(c.input, 0));
        EXPECT_EQ(s->skipBalanced('(', ')'), c.found);
        EXPECT_EQ(rest(*s), c.left);
    }
}

TEST(Stream, EqualityAndHashLookAtTheDataOnly) {
    StreamPtr abc(makeStream("abc", 0));
    StreamPtr abc2(makeStream("abc", 2));
    StreamPtr abd(makeStream("abd", 0));
    StreamPtr ab(makeStream("ab", 0));
    // The positions differ, 0 and 2, and must count neither here nor in the hash, or equal streams
    // could hash apart.
    EXPECT_EQ(abc->isEqual(*abc2), 1);
    EXPECT_EQ(abc->isEqual(*abd), 0);
    EXPECT_EQ(abc->isEqual(*ab), 0);
    String text("abc");
    EXPECT_EQ(abc->isEqual(text), 0); // a String is not a Stream
    EXPECT_EQ(abc->hash(), abc2->hash());
    EXPECT_EQ(abc->hash(), 97u + 98u + 99u);
    StreamPtr high(makeStream("\x81\xFF", 0));
    EXPECT_EQ(high->hash(), 1u + 127u); // low seven bits of each byte
    Stream none;
    EXPECT_EQ(none.hash(), 0u);
    Stream empty;
    EXPECT_EQ(empty.isEqual(none), 1);
}

TEST(Stream, CopiesCarryPositionAndFlags) {
    StreamPtr s(makeStream("hello", 3));
    s->flags |= 0x40;
    Stream copy(*s);
    EXPECT_EQ(contents(copy), "hello");
    EXPECT_EQ(copy.position, 3u);
    EXPECT_EQ(copy.flags, s->flags);
    // The copy has a buffer of its own, so either stream can be written or destroyed without
    // touching the other.
    EXPECT_NE(copy.data, s->data);
    StreamPtr other(kindCast<Stream>(s->copy()));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(contents(*other), "hello");
    EXPECT_EQ(other->position, 3u);
}

namespace {
void putLong(std::string& out, int32_t v) {
    // Shifts an unsigned value, lowest byte first, so negative fields are well defined too: -4
    // becomes FC FF FF FF.
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

// A binary archive record of a Stream with the given fields and bytes.
std::string streamRecord(int32_t pos, int32_t len, int32_t bits, int32_t cap, int32_t width,
                         const std::string& bytes) {
    // The fields are written as given, without a check that they agree, so that the tests can
    // build records no stream would store. The header takes 11 bytes and the five fields 20.
    std::string r = "Bc";
    r += "Stream\r\no";
    putLong(r, pos);
    putLong(r, len);
    putLong(r, bits);
    putLong(r, cap);
    putLong(r, width);
    return r + bytes;
}

// Reads one object from an archive held in memory.
Object* readRecord(const std::string& record) {
    Archiver archiver;
    // Has to be set before the write, because a stream that cannot grow takes only what fits its
    // capacity.
    archiver.flags |= Stream::growable;
    archiver.write(record.data(), static_cast<uint32_t>(record.size()));
    archiver.seek(0);
    return archiver.readObject(nullptr);
}
} // namespace

TEST(StreamArchive, StoresPositionLengthFlagsAndOnlyTheData) {
    StreamPtr s(makeStream("abcdef", 6));
    s->putChar('g'); // spare room behind the data
    s->seek(1);
    ASSERT_GT(s->capacity, s->length);
    Archiver archiver;
    archiver.flags |= Stream::growable;
    archiver.storeObject(s.get());
    // The record gives the capacity as 7, the length, although the stream holds more room: spare
    // room is not stored.
    EXPECT_EQ(contents(archiver), streamRecord(1, 7, Stream::growable, 7, 1, "abcdefg"));

    StreamPtr back(kindCast<Stream>(s->deepCopy()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(contents(*back), "abcdefg");
    EXPECT_EQ(back->position, 1u);
    EXPECT_EQ(back->flags, Stream::growable);
    EXPECT_EQ(back->capacity, 7u);
}

TEST(StreamArchive, FixedStreamKeepsItsCapacity) {
    Stream s(10);
    s.flags = 0;
    s.write("xyz", 3);
    StreamPtr back(kindCast<Stream>(s.deepCopy()));
    ASSERT_NE(back, nullptr);
    // A fixed stream cannot regain room later, so its capacity of 10 is kept though only three
    // bytes are in use; from position 3 exactly seven more fit.
    EXPECT_EQ(back->capacity, 10u);
    EXPECT_EQ(back->length, 3u);
    EXPECT_EQ(back->position, 3u);
    EXPECT_EQ(back->flags, 0);
    EXPECT_EQ(back->write("0123456789", 10), 7); // still fixed
}

TEST(StreamArchive, RecordsWhoseFieldsDisagreeAreRefused) {
    struct Case {
        const char* what;
        std::string record;
    };
    // Position -4 and length -1, read as unsigned, would still be in order, so comparing those two
    // does not catch them. The record cut to 20 bytes ends inside the third field, after 11 bytes
    // of header and 9 of fields.
    const Case cases[] = {
        {"position past length", streamRecord(9, 2, 1, 2, 1, "ab")},
        {"length past capacity", streamRecord(0, 50, 1, 2, 1, "ab")},
        {"negative position and length", streamRecord(-4, -1, 1, 2, 1, "ab")},
        {"wide elements", streamRecord(1, 2, 1, 2, 4, "abcdefgh")},
        {"capacity beyond the record", streamRecord(0, 2, 1, 1000, 1, "ab")},
        {"negative capacity", streamRecord(0, 2, 1, -5, 1, "ab")},
        {"cut short", streamRecord(0, 2, 1, 2, 1, "ab").substr(0, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readRecord(c.record), nullptr); // LeakSanitizer: nothing left behind
    }
    // The sound record beside them reads back.
    Object* obj = readRecord(streamRecord(1, 2, 1, 2, 1, "ab"));
    // Shows that the refusals above come from the fields: with a wrong header all seven would give
    // null as well.
    Stream* s = kindCast<Stream>(obj);
    ASSERT_NE(s, nullptr);
    expectInvariant(*s);
    EXPECT_EQ(s->length, 2u);
    EXPECT_EQ(s->position, 1u);
    obj->destroy();
}

TEST(Stream, BorrowedBytesAreCopiedBeforeAWrite) {
    // A stream reading borrowed bytes reads and gives back in place; writing,
    // or giving back another byte than the one read, copies them first.
    const uint8_t block[] = {'a', 'b', 'c'};
    struct Case {
        const char* what;
        void (*change)(Stream&);
        const char* expected;
    };
    const Case cases[] = {
        {"write", [](Stream& s) { s.write("XY", 2); }, "aXY"},
        {"putChar", [](Stream& s) { s.putChar('Z'); }, "aZc"},
        {"ungetChar of another byte", [](Stream& s) { s.ungetChar('Q'); }, "Qbc"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Stream s;
        s.borrowStorage(block, 3);
        // Borrowing is followed by setting the length, since reads stop at the length and not at
        // the end of the storage.
        s.length = 3;
        EXPECT_EQ(s.getChar(), 'a');
        s.ungetChar('a');
        EXPECT_TRUE(s.borrowed());
        EXPECT_EQ(s.getChar(), 'a');
        // The position is 1 here, so the writes land on 'b', while giving back 'Q' steps to 0 and
        // replaces the 'a'.
        k.change(s);
        EXPECT_FALSE(s.borrowed());
        EXPECT_EQ(contents(s), k.expected);
        // The lender's bytes must be unchanged: the block is const, and the change went to the
        // stream's own copy.
        EXPECT_EQ(std::memcmp(block, "abc", 3), 0);
    }
}
