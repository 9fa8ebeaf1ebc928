// Buffers that grow a little at a time: a megabyte of text built by single
// characters or small pieces costs a number of reallocations logarithmic in
// its size, and the bytes asked for stay a small multiple of it, whatever
// the allocator beneath does with a block that grows.
#include "containers/Dictionary.h"
#include "containers/String.h"
#include "streams/Stream.h"
#include "streams/TagStream.h"
#include "streams/ToFromStream.h"

#include "support/Allocations.h"
#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr uint32_t megabyte = 1u << 20;

TEST(Growth, BuffersGrowByHalvesNotByTheBytesAdded) {
    struct Case {
        const char* what;
        // Builds `n` bytes and answers how many the result holds.
        uint32_t (*build)(uint32_t n);
    } cases[] = {
        {"String::append(char)",
         [](uint32_t n) {
             String s;
             for (uint32_t i = 0; i < n; ++i)
                 s.append('x');
             return s.length;
         }},
        {"String::append(const char*)",
         [](uint32_t n) {
             String s;
             for (uint32_t i = 0; i < n; i += 4)
                 s.append("abcd");
             return s.length;
         }},
        {"String::append(const String&)",
         [](uint32_t n) {
             String s;
             String piece("abcd");
             for (uint32_t i = 0; i < n; i += 4)
                 s.append(piece);
             return s.length;
         }},
        {"Stream::write of one byte",
         [](uint32_t n) {
             Stream s;
             for (uint32_t i = 0; i < n; ++i)
                 s.write("x", 1);
             return s.length;
         }},
        {"Stream::putChar",
         [](uint32_t n) {
             Stream s;
             for (uint32_t i = 0; i < n; ++i)
                 s.putChar('x');
             return s.length;
         }},
        {"echo of a ToFromStream",
         [](uint32_t n) {
             Stream in;
             fill(in, std::string(n, 'x'));
             Stream out;
             ToFromStream echo(&in, &out);
             while (echo.getChar() != -1) {
             }
             return out.length;
         }},
        {"tag filled with a long value",
         [](uint32_t n) {
             Stream in;
             fill(in, "before $value$ after");
             Stream out;
             TagStream filler;
             filler.setStreams(&in, &out);
             String key("value");
             String value;
             value.resize(n + 1);
             std::memset(value.data, 'v', n);
             value.length = n;
             filler.replaceTag(TagStream::tagValue, &key, &value);
             return out.length;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountedAllocations counted;
        const uint32_t built = c.build(megabyte);
        EXPECT_GE(built, megabyte);
        // Growing by half each time takes about 35 steps to a megabyte; one
        // step per byte added would take a million.
        EXPECT_LT(counted.calls, 200u);
        EXPECT_LT(counted.bytes, 16ull * megabyte);
    }
}

// The room taken ahead goes back when the text shrinks to half of it or
// less: a buffer cut to a few bytes holds no megabyte.
TEST(Growth, AShrunkBufferGivesItsRoomBack) {
    Stream s;
    for (uint32_t i = 0; i < megabyte; ++i)
        s.write("x", 1);
    CountedAllocations counted;
    s.seek(0);
    s.write("abc", 3);
    s.truncate();
    EXPECT_EQ(contents(s), "abc");
    EXPECT_EQ(counted.calls, 1u);
    EXPECT_EQ(counted.bytes, 3u);
    // Shrinking a little keeps the block; growing again within it still
    // gives zeroed room.
    String t;
    t.resize(100);
    std::memset(t.data, 'z', 100);
    CountedAllocations more;
    t.resize(60);
    t.resize(100);
    EXPECT_EQ(more.calls, 0u);
    EXPECT_EQ(t.capacity, 100u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.data), 100),
              std::string(60, 'z') + std::string(40, '\0'));
}

} // namespace
