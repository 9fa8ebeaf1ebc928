// Tests of hash sets: load rule, probing, removal and walks.
#include "containers/Iterator.h"
#include "containers/Set.h"
#include "containers/String.h"

#include "TestObjects.h"
#include "support/ClassNames.h"
#include "support/Timing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every element must be found by equality from its home slot.
void expectAllFindable(const Set& set, const std::vector<Keyed*>& elements) {
    for (Keyed* k : elements) {
        SCOPED_TRACE(k->id);
        // A separate object with the same hash and id, so the lookup has to succeed by `isEqual`
        // and not by address.
        Keyed probe(k->code, k->id);
        EXPECT_EQ(set.find(probe), k);
    }
}

} // namespace

TEST(Set, DoublesWhenMoreThanHalfFull) {
    Set set;
    EXPECT_EQ(set.array.size(), 15u);
    std::vector<String> items;
    // All strings exist before the first address goes into the set, since a growing vector would
    // move them.
    for (int i = 0; i < 16; ++i)
        items.emplace_back(std::string(1, static_cast<char>('a' + i)).c_str());
    // Seven of 15 slots are less than half. The eighth element passes half (16 > 15) and doubles
    // the table to 30, where 15 elements are exactly half and still fit; the sixteenth doubles it
    // again to 60.
    for (int i = 0; i < 7; ++i)
        set.add(&items[i]);
    EXPECT_EQ(set.array.size(), 15u);
    set.add(&items[7]);
    EXPECT_EQ(set.array.size(), 30u);
    EXPECT_EQ(set.count(), 8u);
    for (int i = 8; i < 15; ++i)
        set.add(&items[i]);
    EXPECT_EQ(set.array.size(), 30u);
    set.add(&items[15]);
    EXPECT_EQ(set.array.size(), 60u);
    EXPECT_EQ(set.count(), 16u);
    for (String& s : items)
        EXPECT_EQ(set.find(String(s.text())), &s);
}

TEST(Set, RefusesNullAndEqualElements) {
    Set set;
    String a("same"), b("same");
    EXPECT_EQ(set.add(&a), &a);
    // Null stands for a refusal, whether the element is a duplicate or is itself null; the caller
    // cannot tell the two apart by the result.
    EXPECT_EQ(set.add(&b), nullptr);
    EXPECT_EQ(set.add(nullptr), nullptr);
    EXPECT_EQ(set.count(), 1u);
    EXPECT_EQ(set.find(b), &a);
    // `b` equals the stored `a`, so `find` answers `a`, but `findSame` compares addresses and
    // finds nothing.
    EXPECT_EQ(set.findSame(&b), nullptr);
    EXPECT_EQ(set.findSame(&a), &a);
}

TEST(Set, ZeroSlotsHoldNothing) {
    Set set(0);
    String a("a");
    // With no slots there is nowhere to probe, so the add is refused instead of making the table
    // grow.
    EXPECT_EQ(set.add(&a), nullptr);
    EXPECT_EQ(set.count(), 0u);
    EXPECT_EQ(set.find(a), nullptr);
    Iterator it(set);
    EXPECT_EQ(it.next(), nullptr);
}

TEST(Set, RemovalKeepsCollidingRunsFindable) {
    struct Case {
        const char* name;
        std::vector<uint32_t> homes; // home slot of each element, added in order
        int removed;                 // index of the element removed
    };
    // 31 slots, so that the few elements never trigger doubling.
    const Case cases[] = {
        {"middle of a run", {3, 3, 3, 4, 3}, 1},
        {"start of a run", {3, 3, 4, 5}, 0},
        {"run wrapping past the last slot", {29, 29, 30, 29, 30}, 0},
        {"wrapping run, removal after the wrap", {29, 29, 29, 30, 0}, 2},
        {"element already at its home", {5, 6, 6}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set set(31);
        std::vector<Keyed*> elements;
        for (size_t i = 0; i < c.homes.size(); ++i) {
            // Made with `new`, because `Keyed::destroy` deletes the object itself.
            elements.push_back(new Keyed(c.homes[i], static_cast<int>(i)));
            ASSERT_EQ(set.add(elements.back()), elements.back());
        }
        Keyed* gone = elements[static_cast<size_t>(c.removed)];
        EXPECT_EQ(set.remove(gone), gone);
        EXPECT_EQ(set.count(), c.homes.size() - 1);
        elements.erase(elements.begin() + c.removed);
        expectAllFindable(set, elements);
        // Has to come before the `delete`, as the removed element serves as its own probe.
        // `remove` only takes it out of the table, so freeing it is left to the test.
        EXPECT_EQ(set.find(*gone), nullptr);
        delete gone;
        set.destroyAll();
    }
}

TEST(Set, RemoveAndReplaceOfAbsentElementsChangeNothing) {
    Set set;
    String a("a"), b("b"), a2("a");
    set.add(&a);
    // `a2` equals the stored `a` but is another object: removal asks for the very element.
    // `replace` answers the element it put out, or null when the old one is not in the set.
    EXPECT_EQ(set.remove(&a2), nullptr);
    EXPECT_EQ(set.replace(&b, &a2), nullptr);
    EXPECT_EQ(set.count(), 1u);
    EXPECT_EQ(set.replace(&a, &b), &a);
    EXPECT_EQ(set.find(String("b")), &b);
    EXPECT_EQ(set.find(String("a")), nullptr);
}

TEST(Set, WalksVisitSlotOrderBothWays) {
    Set set(31);
    // In 31 slots the homes are 20, 2 and 9, so a forward walk gives ids 2, 3, 1 whatever the
    // order of adding.
    std::vector<Keyed*> elements = {new Keyed(20, 1), new Keyed(2, 2), new Keyed(9, 3)};
    for (Keyed* k : elements)
        set.add(k);
    std::vector<int> forward, backward;
    Iterator it(set);
    while (Object* e = it.next())
        forward.push_back(kindCast<Keyed>(e)->id);
    // The forward walk has run off the end, so the iterator is placed at the last element before
    // going back.
    it.toLast();
    while (Object* e = it.prev())
        backward.push_back(kindCast<Keyed>(e)->id);
    EXPECT_EQ(forward, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(backward, (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(set.first(), elements[1]);
    EXPECT_EQ(set.last(), elements[0]);
    set.destroyAll();
    EXPECT_EQ(set.count(), 0u);
}

TEST(Set, EqualityHashAndCopy) {
    String a("a"), b("b"), a2("a"), b2("b");
    Set x, y;
    x.add(&a);
    x.add(&b);
    y.add(&b2);
    EXPECT_EQ(x.isEqual(y), 0);
    // Added in the opposite order to `x`: equality depends on the elements and not on how they
    // came in. The hash is a plain sum for the same reason, here 97 + 98 = 195.
    y.add(&a2);
    EXPECT_EQ(x.isEqual(y), 1);
    EXPECT_EQ(x.hash(), a.hash() + b.hash());
    Set z(x);
    EXPECT_EQ(z.count(), 2u);
    // The copy holds the same `String` objects, not copies of them.
    EXPECT_EQ(z.findSame(&a), &a);
}

TEST(Set, RehashKeepsEveryElement) {
    Set set;
    std::vector<String> items;
    for (int i = 0; i < 6; ++i)
        items.emplace_back(std::to_string(i * 37).c_str());
    for (String& s : items)
        set.add(&s);
    set.rehash(101);
    EXPECT_EQ(set.array.size(), 101u);
    EXPECT_EQ(set.count(), 6u);
    for (String& s : items)
        EXPECT_EQ(set.find(s), &s);
    // A size of 0 is ignored and the table keeps its 101 slots.
    set.rehash(0);
    EXPECT_EQ(set.array.size(), 101u);
}

TEST(Set, AddsAndLookupsOfSimilarNamesCostLinearTime) {
    // Class names share few hash values: without the side index every add
    // walked the one long run they make, twice.
    std::vector<String> names;
    names.reserve(80000);
    for (uint32_t i = 0; i < 80000; ++i)
        names.emplace_back(className(i).c_str());
    auto [t1, t4] = bestTimes(
        [&](uint32_t n) {
            Set set;
            for (uint32_t i = 0; i < n; ++i)
                ASSERT_EQ(set.add(&names[i]), &names[i]);
            // Looks up through fresh strings, so each hit needs a comparison of texts and not of
            // addresses.
            for (uint32_t i = 0; i < n; ++i)
                ASSERT_EQ(set.find(String(names[i].text())), &names[i]);
            String again(names[0].text());
            ASSERT_EQ(set.add(&again), nullptr);
        },
        20000, 80000);
    // Four times the names should take about 4 times as long if the cost is linear and about 16
    // times if it is quadratic; the factor 8 lies between. The constant keeps very short times
    // from failing on noise.
    EXPECT_LT(t4, 8 * t1 + 0.05) << t1 << " " << t4;
}

TEST(Set, KeyFunctionSparesComparisonsAndMovesNothing) {
    // One hash value for all: the built-in key cannot tell these apart, a key
    // function by id can. The slots must come out the same either way.
    const int n = 2000;
    std::vector<Keyed> elements;
    for (int i = 0; i < n; ++i)
        elements.emplace_back(5u, i);
    Set plain(4099), keyed(4099); // large from the start: no walks of a small table
    // Installed while the set is still empty. Equal elements must get equal keys, which holds here
    // because `Keyed` equality is equality of ids.
    keyed.setKeyFunction([](const Object& o) -> uint64_t {
        const Keyed* k = kindCast<Keyed>(&o);
        return k != nullptr ? static_cast<uint64_t>(k->id) : 0;
    });
    for (Keyed& k : elements)
        plain.add(&k);
    // The counter is shared by all `Keyed` objects, so the comparisons made by `plain` are cleared
    // before those of `keyed` are counted.
    Keyed::comparisons = 0;
    for (Keyed& k : elements)
        ASSERT_EQ(keyed.add(&k), &k);
    // All ids differ, so the keys alone show that no element is a duplicate, even though every
    // hash is 5.
    EXPECT_EQ(Keyed::comparisons, 0);
    for (int i = 0; i < n; ++i) {
        Keyed probe(5u, i);
        ASSERT_EQ(keyed.find(probe), &elements[size_t(i)]);
    }
    EXPECT_EQ(Keyed::comparisons, n) << "one comparison per lookup";
    ASSERT_EQ(plain.array.capacity, keyed.array.capacity);
    // Both sets hold the same objects, so equal pointers in every slot mean that the key function
    // did not affect placement.
    for (uint32_t i = 0; i < plain.array.capacity; ++i)
        ASSERT_EQ(plain.array.slot(i), keyed.array.slot(i)) << i;
}
