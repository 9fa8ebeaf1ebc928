// Tests of arrays of object pointers.
#include "containers/ObjArray.h"
#include "containers/String.h"

#include <gtest/gtest.h>

TEST(ObjArray, GrowsByHalfAtTheEndAndExactlyFurtherOut) {
    ObjArray a;
    EXPECT_EQ(a.size(), 10u);
    String x("x"), y("y");
    // Index 10 is the first one behind the ten slots, so the array grows by half, to 15.
    a.put(10, &x);
    EXPECT_EQ(a.size(), 15u);
    EXPECT_EQ(a.at(10), &x);
    // Growth by half would give 22 slots, but an index further out gets exactly what it needs, 20
    // + 1 = 21, with the slots between left null.
    a.put(20, &y);
    EXPECT_EQ(a.size(), 21u);
    EXPECT_EQ(a.at(20), &y);
    EXPECT_EQ(a.at(19), nullptr);
    a.put(-1, &y); // ignored
    EXPECT_EQ(a.size(), 21u);
}

TEST(ObjArray, AccessOutsideTheSlotsIsNull) {
    ObjArray a(3);
    String s("s");
    a.put(0, &s);
    EXPECT_EQ(a.at(-1), nullptr);
    EXPECT_EQ(a.at(3), nullptr);
    EXPECT_EQ(a.at(0), &s);
}

TEST(ObjArray, Searches) {
    ObjArray a(4);
    String s1("same"), s2("same"), other("other");
    a.put(1, &s1);
    a.put(2, &other);
    a.put(3, &s1);
    // The search goes by address and answers the lowest slot, 1, although slot 3 holds the same
    // string.
    EXPECT_EQ(a.indexOf(&s1), 1);
    EXPECT_EQ(a.indexOf(&s2), -1);
    // Slot 0 is empty, yet looking for null does not find it; -1 cannot be taken to mean that the
    // array is full.
    EXPECT_EQ(a.indexOf(nullptr), -1);
    EXPECT_EQ(a.indexOfEqual(s2), 1);
    EXPECT_EQ(a.includesEqual(String("other")), 1);
    EXPECT_EQ(a.includesEqual(String("none")), 0);
    EXPECT_EQ(a.findSame(&s1), &s1);
    EXPECT_EQ(a.findSame(&s2), nullptr);
    EXPECT_EQ(a.findEqual(s2), &s1);
}

TEST(ObjArray, EqualityComparesSlotsPairwise) {
    String a1("a"), b1("b"), a2("a"), b2("b");
    ObjArray x(3), y(3), z(4);
    x.put(0, &a1);
    x.put(2, &b1);
    y.put(0, &a2);
    y.put(2, &b2);
    z.put(0, &a2);
    z.put(2, &b2);
    EXPECT_EQ(x.isEqual(y), 1);
    EXPECT_EQ(x.isEqual(z), 0);
    // An empty slot matches only another empty slot, so filling slot 1 on one side ends the
    // equality.
    y.put(1, &a2);
    EXPECT_EQ(x.isEqual(y), 0);
}

TEST(ObjArray, ClearKeepsTheSlotCount) {
    ObjArray a(5);
    String s("s");
    a.put(4, &s);
    a.clear();
    EXPECT_EQ(a.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.at(i), nullptr);
}

TEST(ObjArray, HashSumsElementHashes) {
    ObjArray a(4);
    String s("ab"), t("c");
    a.put(0, &s);
    a.put(3, &t);
    // The empty slots 1 and 2 add nothing to the sum.
    EXPECT_EQ(a.hash(), s.hash() + t.hash());
}

TEST(ObjArray, DestroyAllDestroysElements) {
    ObjArray a(3);
    // destroyAll ends the life of the elements, so they come from the heap, unlike the local
    // strings of the other tests. The slots are nulled afterwards and keep no stale pointers.
    a.put(0, new String("one"));
    a.put(2, new String("two"));
    a.destroyAll();
    EXPECT_EQ(a.at(0), nullptr);
    EXPECT_EQ(a.at(2), nullptr);
    EXPECT_EQ(a.size(), 3u);
}
