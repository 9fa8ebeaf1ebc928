// Numbers by address: distinct addresses stay apart however alike, an
// entry can be renumbered, and growing keeps every entry and its number.
#include "streams/AddressTable.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
const void* at(uintptr_t address) {
    return reinterpret_cast<const void*>(address);
}
} // namespace

TEST(AddressTable, KeysAreWholeAddresses) {
    // Addresses that share their low 32 bits, or differ only in the bits a
    // narrow hash drops, each keep their own number.
    const uintptr_t base = uintptr_t(0x7f0000001000);
    const uintptr_t addresses[] = {base, base + (uintptr_t(1) << 32), base + (uintptr_t(2) << 32),
                                   base + 8, base + (uintptr_t(1) << 47)};
    AddressTable table;
    EXPECT_EQ(table.find(at(base)), 0);
    intptr_t number = 0;
    for (uintptr_t a : addresses)
        table.put(at(a), ++number);
    EXPECT_EQ(table.count(), 5u);
    number = 0;
    for (uintptr_t a : addresses)
        EXPECT_EQ(table.find(at(a)), ++number);
    EXPECT_EQ(table.find(at(base + 16)), 0);
    // Renumbered in place (a failed read leaves 0 behind), not entered twice.
    table.put(at(base), 0);
    EXPECT_EQ(table.find(at(base)), 0);
    table.put(at(base), 9);
    EXPECT_EQ(table.find(at(base)), 9);
    EXPECT_EQ(table.count(), 5u);
    // No null address is entered.
    table.put(nullptr, 3);
    EXPECT_EQ(table.find(nullptr), 0);
    EXPECT_EQ(table.count(), 5u);
}

TEST(AddressTable, GrowingKeepsEveryEntry) {
    // Objects allocated one after another: addresses a few bytes apart,
    // numbered in the order entered, as the archiver numbers them; then one
    // renumbered and more entered with numbers of their own, through more
    // growth.
    AddressTable table;
    const uintptr_t base = uintptr_t(0x5555'0000'0000);
    const uint32_t n = 100000;
    auto number = [&](uint32_t i) {
        return i == 7 ? intptr_t(1) << 40 : i < n ? intptr_t(i) + 1 : 3 * intptr_t(i);
    };
    for (uint32_t i = 0; i < n; ++i)
        table.put(at(base + 48 * uintptr_t(i)), static_cast<intptr_t>(i) + 1);
    EXPECT_EQ(table.count(), n);
    for (uint32_t i = 0; i < n; ++i)
        ASSERT_EQ(table.find(at(base + 48 * uintptr_t(i))), static_cast<intptr_t>(i) + 1) << i;
    EXPECT_EQ(table.find(at(base + 24)), 0);
    table.put(at(base + 48 * 7), number(7));
    for (uint32_t i = n; i < 3 * n; ++i)
        table.put(at(base + 48 * uintptr_t(i)), number(i));
    EXPECT_EQ(table.count(), 3 * n);
    for (uint32_t i = 0; i < 3 * n; ++i)
        ASSERT_EQ(table.find(at(base + 48 * uintptr_t(i))), number(i)) << i;
    // A first entry numbered otherwise than 1.
    AddressTable other;
    other.put(at(base), 42);
    other.put(at(base + 8), 2);
    EXPECT_EQ(other.find(at(base)), 42);
    EXPECT_EQ(other.find(at(base + 8)), 2);
}
