// Tests of dictionaries and associations.
#include "containers/Assoc.h"
#include "containers/Dictionary.h"
#include "containers/IntAssoc.h"
#include "containers/Iterator.h"
#include "containers/String.h"

#include <gtest/gtest.h>

TEST(Dictionary, TableSizes) {
    EXPECT_EQ(Dictionary().array.size(), 50u);
    // The argument is not the slot count: asking for ten gives a table of twenty.
    EXPECT_EQ(Dictionary(10u).array.size(), 20u);
    Dictionary ints(IntAssocCls);
    EXPECT_EQ(ints.array.size(), 15u);
    EXPECT_EQ(ints.probe->isA(), IntAssocCls);
}

TEST(Dictionary, AtPutKeepsTheFirstValue) {
    Dictionary d;
    String key("k"), sameKey("k"), v1("one"), v2("two");
    EXPECT_EQ(d.atPut(&key, &v1), 1);
    // An equal key is refused with 0 and the old value stays, so changing a value takes a
    // removeKey first.
    EXPECT_EQ(d.atPut(&sameKey, &v2), 0);
    EXPECT_EQ(d.count(), 1u);
    EXPECT_EQ(d.at(&sameKey), &v1);
    EXPECT_EQ(d.includesKey(&sameKey), 1);
    String absent("absent");
    EXPECT_EQ(d.at(&absent), nullptr);
    EXPECT_EQ(d.includesKey(&absent), 0);
    // Each lookup writes its key into the shared probe and leaves it there. Even at() therefore
    // changes the dictionary, and probe->key must not be followed once the caller's key is gone.
    EXPECT_EQ(d.probe->key, &absent);
}

TEST(Dictionary, RemoveKeyAnswersTheValueOnce) {
    Dictionary d;
    String key("k"), value("v");
    d.atPut(&key, &value);
    EXPECT_EQ(d.removeKey(&key), &value);
    EXPECT_EQ(d.count(), 0u);
    EXPECT_EQ(d.removeKey(&key), nullptr);
    EXPECT_EQ(d.at(&key), nullptr);
}

TEST(Dictionary, NumberKeyedAssociations) {
    Dictionary d(IntAssocCls);
    // The variables only supply three distinct addresses, which serve as key numbers. Neighbouring
    // addresses can share a hash, because its shift drops the low three bits, so the lookups also
    // depend on comparing the full key.
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(d.atPut(reinterpret_cast<Object*>(&a), intptr_t{1}), 1);
    EXPECT_EQ(d.atPut(reinterpret_cast<Object*>(&b), intptr_t{2}), 1);
    EXPECT_EQ(reinterpret_cast<intptr_t>(d.at(reinterpret_cast<Object*>(&b))), 2);
    EXPECT_EQ(reinterpret_cast<intptr_t>(d.at(reinterpret_cast<Object*>(&a))), 1);
    EXPECT_EQ(d.at(reinterpret_cast<Object*>(&c)), nullptr);
}

TEST(Dictionary, CopyOwnsSeparateAssociations) {
    String k1("a"), k2("b"), v1("1"), v2("2");
    Dictionary d;
    d.atPut(&k1, &v1);
    d.atPut(&k2, &v2);
    Dictionary copy(d);
    EXPECT_EQ(copy.count(), 2u);
    EXPECT_EQ(copy.at(&k1), &v1);
    EXPECT_EQ(copy.at(&k2), &v2);
    // Keys and values are shared with the original, but no association may be. findSame compares
    // by address, so a shared one would be found in `d`.
    Iterator it(copy);
    while (Object* e = it.next())
        EXPECT_EQ(d.findSame(e), nullptr);
    d.removeKey(&k1);
    EXPECT_EQ(copy.at(&k1), &v1);
}

TEST(Dictionary, KeysAreShared) {
    String k1("a"), k2("b"), v("v");
    Dictionary d;
    d.atPut(&k1, &v);
    d.atPut(&k2, &v);
    Set* keys = d.keys();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->count(), 2u);
    EXPECT_EQ(keys->findSame(&k1), &k1);
    EXPECT_EQ(keys->findSame(&k2), &k2);
    // The set is the caller's to destroy, while its elements are the dictionary's own keys and
    // live on.
    keys->destroy();
}

TEST(Assoc, EqualityAndHashFollowTheKey) {
    String k("key"), same("key"), v("v");
    Assoc a(&k, &v), b(&same, nullptr), none(nullptr, &v), none2(nullptr, nullptr);
    EXPECT_EQ(a.isEqual(b), 1);
    EXPECT_EQ(a.hash(), k.hash());
    // Without a key an association equals nothing, not even itself, so a search by equality cannot
    // find it.
    EXPECT_EQ(none.isEqual(none2), 0);
    EXPECT_EQ(none.isEqual(none), 0);
    EXPECT_EQ(a.isEqual(none), 0);
    EXPECT_EQ(none.hash(), 0u);
    EXPECT_EQ(a.isEqual(k), 0);
}

TEST(IntAssoc, HashShiftsArithmeticallyAndKeepsFifteenBits) {
    struct Case {
        intptr_t key;
        uint32_t expected;
    };
    // 1000 / 8 is 125, and 7 loses all its bits to the shift. 0x40000 becomes 0x8000, whose only
    // bit lies just above the fifteen that are kept, so the hash is 0.
    const Case cases[] = {{1000, 125}, {-8, 32767}, {0, 0}, {7, 0}, {8, 1}, {0x40000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(IntAssoc(c.key, 0).hash(), c.expected);
    }
    EXPECT_EQ(IntAssoc(5, 1).isEqual(IntAssoc(5, 2)), 1);
    EXPECT_EQ(IntAssoc(5, 1).isEqual(IntAssoc(6, 1)), 0);
    Assoc plain;
    // Number 0 and a null key look alike in memory, so the class has to decide.
    EXPECT_EQ(IntAssoc(0, 0).isEqual(plain), 0);
}
