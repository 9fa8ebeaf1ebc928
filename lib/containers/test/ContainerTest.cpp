// Tests of the raw element container.
#include "containers/Container.h"

#include <gtest/gtest.h>

#include <cstring>

// Checks the raw container that strings build on, working directly on `data`, `capacity` and
// `width`. The cases cover growth, copies cut at the end of the source, equality, hashing, and
// storage that is borrowed or handed over. Sizes are compared exactly, so a change in how much a
// container grows fails here even when the contents stay right.
TEST(Container, ResizeKeepsAndZeroFills) {
    Container c(3, 1);
    std::memcpy(c.data, "xyz", 3);
    c.resize(5);
    EXPECT_EQ(c.capacity, 5u);
    EXPECT_EQ(std::memcmp(c.data, "xyz\0\0", 5), 0);
    uint8_t* before = c.data;
    // Asking for the current size must not reallocate, so pointers into the storage stay valid.
    c.resize(5);
    EXPECT_EQ(c.data, before);
    c.resize(0);
    EXPECT_EQ(c.data, nullptr);
    EXPECT_EQ(c.capacity, 0u);
}

TEST(Container, GrowSteps) {
    struct Case {
        unsigned from;
        unsigned expected;
    };
    // The two small sizes gain ten elements, the larger ones half of themselves rounded down: 15 +
    // 7 = 22.
    const Case cases[] = {{0, 10}, {1, 11}, {10, 15}, {15, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        Container k(c.from, 4);
        if (c.from == 0)
            k.resize(0);
        k.grow();
        EXPECT_EQ(k.capacity, c.expected);
    }
}

TEST(Container, GetElementsCutsAtTheEnd) {
    Container src(10, 1);
    for (int i = 0; i < 10; ++i)
        src.data[i] = static_cast<uint8_t>('0' + i);
    Container dst(0, 1);
    // Five elements are asked for from index 8 of 10, so only two can be copied, and the
    // destination grows to just those.
    EXPECT_EQ(src.getElements(8, dst, 5), 2u);
    EXPECT_EQ(dst.capacity, 2u);
    EXPECT_EQ(std::memcmp(dst.data, "89", 2), 0);
    EXPECT_EQ(src.getElements(10, dst, 5), 0u);
    EXPECT_EQ(src.getElements(12, dst, 5), 0u);
    Container empty;
    empty.width = 1;
    EXPECT_EQ(empty.getElements(0, dst, 3), 0u);
}

TEST(Container, PutElementsGrowsToFitTheSource) {
    Container dst(2, 2);
    Container src(3, 2);
    std::memcpy(src.data, "aabbcc", 6);
    // Two elements from index 1 need a capacity of 3, yet room is made for the whole source: 1 + 3
    // = 4. The source's third element is not copied, so the last one stays zero.
    EXPECT_EQ(dst.putElements(1, src, 2), 2u);
    EXPECT_EQ(dst.capacity, 4u);
    EXPECT_EQ(std::memcmp(dst.data, "\0\0aabb\0\0", 8), 0);
}

TEST(Container, CopyInAndOut) {
    Container c;
    c.width = 4;
    int32_t v[3] = {1, 2, 3};
    // Writing three elements at index 2 gives 2 + 3 = 5; the skipped elements 0 and 1 read as
    // zero.
    EXPECT_EQ(c.copyIn(2, v, 3), 3u);
    EXPECT_EQ(c.capacity, 5u);
    int32_t out[5] = {};
    // Only four elements remain from index 1, so `out` receives 0, 1, 2, 3 and the count tells how
    // many are valid.
    EXPECT_EQ(c.copyOut(1, out, 10), 4u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(out[3], 3);
    EXPECT_EQ(c.copyOut(5, out, 1), 0u);
    int32_t one = 0;
    EXPECT_EQ(c.getElement(3, &one), 1);
    EXPECT_EQ(one, 2);
    EXPECT_EQ(c.getElement(9, &one), 0);
}

TEST(Container, EqualityNeedsSameSizeWidthAndBytes) {
    // `c` holds the same four bytes as `a`, but as two elements of width 2, so it must not be
    // equal.
    Container a(4, 1), b(4, 1), c(2, 2), d(4, 1);
    std::memcpy(a.data, "abcd", 4);
    std::memcpy(b.data, "abcd", 4);
    std::memcpy(c.data, "abcd", 4);
    std::memcpy(d.data, "abce", 4);
    EXPECT_EQ(a.isEqual(b), 1);
    EXPECT_EQ(a.isEqual(c), 0);
    EXPECT_EQ(a.isEqual(d), 0);
    Container e, f;
    e.width = f.width = 2;
    EXPECT_EQ(e.isEqual(f), 1);
    EXPECT_EQ(e.isEqual(a), 0);
    Object o;
    EXPECT_EQ(a.isEqual(o), 0);
}

// The byte 0xff counts as -1, and the last two bytes are beyond the eight that are summed.
TEST(Container, HashIsByteCountPlusFirstEightSignedBytes) {
    Container c(10, 1);
    std::memcpy(c.data, "\x01\x02\xff\x04\x05\x06\x07\x08\x09\x0a", 10);
    // 10 + (1 + 2 - 1 + 4 + 5 + 6 + 7 + 8)
    EXPECT_EQ(c.hash(), 10u + 32u);
    Container none;
    EXPECT_EQ(none.hash(), 0u);
    Container big(40000, 1);
    // 40000 bytes is -25536 as a signed 16-bit count: no bytes are summed.
    EXPECT_EQ(big.hash(), static_cast<uint32_t>(-25536));
}

// The destination starts with another width and capacity to show that both are replaced, and the
// differing pointers show that the bytes are not shared.
TEST(Container, CopyToMatchesStorage) {
    Container a(3, 2);
    std::memcpy(a.data, "abcdef", 6);
    Container b(7, 1);
    a.copyTo(b);
    EXPECT_EQ(b.width, 2u);
    EXPECT_EQ(b.capacity, 3u);
    EXPECT_EQ(a.isEqual(b), 1);
    EXPECT_NE(a.data, b.data);
}

TEST(Container, BorrowedStorageIsCopiedBeforeItChanges) {
    // Each change of a container reading borrowed bytes gives it bytes of its
    // own first; the borrowed ones stay as they were.
    struct Case {
        const char* what;
        void (*change)(Container&);
        const char* expected;
        unsigned capacity;
    };
    const Case cases[] = {
        {"copyIn", [](Container& c) { c.copyIn(1, "XY", 2); }, "aXYd", 4},
        {"putElement", [](Container& c) { c.putElement(3, "Z"); }, "abcZ", 4},
        {"resize larger", [](Container& c) { c.resize(6); }, "abcd\0\0", 6},
        {"resize smaller", [](Container& c) { c.resize(2); }, "ab", 2},
        {"putElements",
         [](Container& c) {
             Container src(2, 1);
             std::memcpy(src.data, "PQ", 2);
             c.putElements(1, src, 2);
         },
         "aPQd", 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Declared before the container, so the borrowed bytes outlive it.
        const uint8_t block[] = {'a', 'b', 'c', 'd'};
        Container c(1);
        c.borrowStorage(block, 4);
        ASSERT_TRUE(c.borrowed());
        EXPECT_EQ(c.data, block); // read in place until then
        k.change(c);
        EXPECT_FALSE(c.borrowed());
        EXPECT_NE(c.data, block);
        ASSERT_EQ(c.capacity, k.capacity);
        EXPECT_EQ(std::memcmp(c.data, k.expected, k.capacity), 0);
        // The change must not have written through to the borrowed block.
        EXPECT_EQ(std::memcmp(block, "abcd", 4), 0);
    }
    // Storage handed over is the container's own, and a borrowing one
    // releases nothing it does not own (the sanitizer build checks that).
    const uint8_t block[] = {'x', 'y'};
    Container c(1);
    c.borrowStorage(block, 2);
    // The caller must own what it gets, so borrowed bytes are copied into a new block, which is
    // released below with `reallocate`.
    uint8_t* own = c.releaseStorage();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, block);
    EXPECT_EQ(std::memcmp(own, "xy", 2), 0);
    reallocate(own, 0);
    // After giving its storage away the container can borrow again, and clearing it must leave the
    // block untouched.
    c.borrowStorage(block, 2);
    c.clear();
    EXPECT_EQ(std::memcmp(block, "xy", 2), 0);
}
