// Tests of ordered collections and the walking protocol.
#include "containers/Iterator.h"
#include "containers/OrdCollect.h"
#include "containers/String.h"
#include "object/Method.h"

#include "TestObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The elements must all be Strings, since the result of the cast is used unchecked. A null element
// ends the walk early, which one of the tests below relies on.
std::string forward(const Collection& c) {
    std::string out;
    Iterator it(c);
    while (Object* e = it.next())
        out += kindCast<String>(e)->text();
    return out;
}

std::string backward(const Collection& c) {
    std::string out;
    Iterator it(c);
    // A new iterator stands at the first element, so it has to be moved to the end before walking
    // back.
    it.toLast();
    while (Object* e = it.prev())
        out += kindCast<String>(e)->text();
    return out;
}

// The collection holds only addresses, so the strings are declared before it and outlive it. `x`
// is left out as a spare for inserting and replacing.
struct Abc : testing::Test {
    String a{"A"}, b{"B"}, c{"C"}, x{"X"};
    OrdCollect list;
    void SetUp() override {
        list.add(&a);
        list.add(&b);
        list.add(&c);
    }
};

} // namespace

TEST(OrdCollect, GrowsFromTenToFifteenSlotsOnTheEleventhAdd) {
    OrdCollect list;
    // The vector gets its full size at once, which keeps the addresses handed to the list fixed.
    std::vector<String> items(11);
    for (int i = 0; i < 10; ++i)
        list.add(&items[i]);
    EXPECT_EQ(list.array.size(), 10u);
    list.add(&items[10]);
    EXPECT_EQ(list.array.size(), 15u);
    EXPECT_EQ(list.count(), 11u);
}

TEST_F(Abc, RemoveAtShiftsDownAndNullsTheFreedSlot) {
    EXPECT_EQ(list.removeAt(0), &a);
    EXPECT_EQ(forward(list), "BC");
    EXPECT_EQ(list.count(), 2u);
    // The array keeps its slots after a removal, so the one behind the new end must not go on
    // pointing to an element.
    EXPECT_EQ(list.array.at(2), nullptr);
    // The slot exists, but index 2 is now outside the count of two, and the count is what limits
    // removal.
    EXPECT_EQ(list.removeAt(2), nullptr);
    EXPECT_EQ(list.removeAt(-1), nullptr);
    EXPECT_EQ(forward(list), "BC");
}

TEST_F(Abc, InsertAt) {
    EXPECT_EQ(list.insertAt(1, &x), &x);
    EXPECT_EQ(forward(list), "AXBC");
    // A negative index does not count from the end or fail: the element is appended, just as for
    // an index that is too large.
    list.insertAt(-1, &x);
    EXPECT_EQ(forward(list), "AXBCX");
    list.insertAt(0, &c);
    EXPECT_EQ(forward(list), "CAXBCX");
    list.insertAt(99, &a); // beyond the end: appended
    EXPECT_EQ(forward(list), "CAXBCXA");
}

TEST_F(Abc, ReplaceAndRemoveWorkByIdentity) {
    EXPECT_EQ(list.replace(&b, &x), &b);
    EXPECT_EQ(forward(list), "AXC");
    String equalToA("A");
    // Removing and replacing go by address, so an equal text changes nothing, while find() goes by
    // equality and answers the stored element.
    EXPECT_EQ(list.remove(&equalToA), nullptr);
    EXPECT_EQ(list.replace(&equalToA, &x), nullptr);
    EXPECT_EQ(list.find(equalToA), &a);
    EXPECT_EQ(list.findSame(&equalToA), nullptr);
    EXPECT_EQ(list.remove(&a), &a);
    EXPECT_EQ(forward(list), "XC");
}

TEST_F(Abc, WalksBothWays) {
    EXPECT_EQ(forward(list), "ABC");
    EXPECT_EQ(backward(list), "CBA");
    Iterator it(list);
    it.next();
    it.next();
    it.next();
    // The end is a lasting state: further calls keep answering null until reset() goes back to the
    // start.
    EXPECT_EQ(it.next(), nullptr);
    EXPECT_EQ(it.next(), nullptr);
    it.reset();
    EXPECT_EQ(it.next(), &a);
    EXPECT_EQ(list.first(), &a);
    EXPECT_EQ(list.last(), &c);
}

TEST(OrdCollect, EmptyWalksAnswerNullAtOnce) {
    OrdCollect list;
    Iterator it(list);
    EXPECT_EQ(it.next(), nullptr);
    it.toLast();
    EXPECT_EQ(it.prev(), nullptr);
    EXPECT_EQ(list.first(), nullptr);
    EXPECT_EQ(list.last(), nullptr);
    EXPECT_EQ(list.hash(), 0u);
}

TEST(OrdCollect, NullElementEndsAWalk) {
    OrdCollect list;
    String a("A"), b("B");
    list.add(&a);
    list.add(nullptr);
    list.add(&b);
    EXPECT_EQ(list.count(), 3u);
    // Null is both a legal element and the sign for the end, so each walk stops at the gap and the
    // elements beyond it are not seen. Visiting all three takes at() with the count.
    EXPECT_EQ(forward(list), "A");
    EXPECT_EQ(backward(list), "B");
}

TEST(OrdCollect, SortBothWays) {
    const char* words[] = {"b", "a", "c", "a2", "B"};
    std::vector<String> items(std::begin(words), std::end(words));
    OrdCollect list;
    for (String& s : items)
        list.add(&s);
    // The first argument picks the direction, 1 for ascending. Upper case sorts before lower case
    // and a prefix before the longer text, hence B, a, a2, b, c.
    list.sort(1, method(&String::compare));
    EXPECT_EQ(forward(list), "Baa2bc");
    list.sort(0, method(&String::compare));
    EXPECT_EQ(forward(list), "cba2aB");
}

TEST(OrdCollect, CopyShareElementsAndEquality) {
    String a("A"), b("B");
    OrdCollect list;
    list.add(&a);
    list.add(&b);
    OrdCollect copy(list);
    EXPECT_EQ(copy.count(), 2u);
    EXPECT_EQ(copy.first(), &a);
    EXPECT_EQ(copy.isEqual(list), 1);
    // The caller owns the copy. Destroying it below must leave the shared strings alone, as they
    // are locals and are used again afterwards.
    Object* shallow = list.copy();
    ASSERT_NE(shallow, nullptr);
    EXPECT_EQ(shallow->isEqual(list), 1);
    shallow->destroy();
    copy.add(&a);
    EXPECT_EQ(copy.isEqual(list), 0);
    EXPECT_EQ(list.hash(), a.hash() + b.hash());
}

TEST(OrdCollect, ReplaceOrAddAndRemoveEqual) {
    String a("A"), b("B"), a2("A");
    OrdCollect list;
    list.add(&a);
    list.add(&b);
    // The answer is the element that was taken out, and its replacement goes to the end instead of
    // the old place, so A, B becomes B, A.
    EXPECT_EQ(list.replaceOrAdd(&a2), &a);
    EXPECT_EQ(forward(list), "BA");
    EXPECT_EQ(list.last(), &a2);
    String c("C");
    // With nothing equal in the list the new element is simply appended and is itself the answer,
    // so the result alone tells the two cases apart.
    EXPECT_EQ(list.replaceOrAdd(&c), &c);
    EXPECT_EQ(forward(list), "BAC");
    EXPECT_EQ(list.removeEqual(String("B")), &b);
    EXPECT_EQ(list.replaceEqual(String("C"), &b), &c);
    EXPECT_EQ(forward(list), "AB");
}

TEST(OrdCollect, ForEachAppliesAMemberFunction) {
    OrdCollect list;
    list.add(new Keyed(0, 3));
    list.add(new Keyed(0, 4));
    int total = 0;
    // The extra argument is a plain number handed to every call, so the address of `total` travels
    // as an integer: 3 + 4 = 7. Walking backwards adds the same again.
    list.forEach(method(&Keyed::addTo), reinterpret_cast<intptr_t>(&total));
    EXPECT_EQ(total, 7);
    list.reverseForEach(method(&Keyed::addTo), reinterpret_cast<intptr_t>(&total));
    EXPECT_EQ(total, 14);
    // The elements were made without a counter, so each is given one before it is destroyed. Plain
    // indexing is used because the list stays unchanged meanwhile.
    int destroyed = 0;
    for (uint32_t i = 0; i < list.count(); ++i)
        kindCast<Keyed>(list.at(static_cast<int32_t>(i)))->destroyed = &destroyed;
    list.destroyAll();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(list.count(), 0u);
}

TEST(OrdCollect, AddAllAndDestroyDeep) {
    OrdCollect* list = new OrdCollect();
    OrdCollect source;
    int destroyed = 0;
    source.add(new Keyed(0, 1, &destroyed));
    source.add(new Keyed(0, 2, &destroyed));
    list->addAll(source);
    EXPECT_EQ(list->count(), 2u);
    // After addAll both collections hold the same two elements. The source lets go of them first,
    // so that only one collection is left to destroy them.
    source.removeAll();
    EXPECT_EQ(source.count(), 0u);
    // The list was made with new and is not touched after this call, which takes both elements
    // with it.
    EXPECT_EQ(list->destroyDeep(), 1);
    EXPECT_EQ(destroyed, 2);
}

TEST(Iterator, CopyWalksOnItsOwn) {
    String a("A"), b("B"), c("C");
    OrdCollect list;
    list.add(&a);
    list.add(&b);
    list.add(&c);
    Iterator it(list);
    it.next();
    Object* copy = it.copy();
    Iterator* dup = kindCast<Iterator>(copy);
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(dup->collection, &list);
    EXPECT_EQ(dup->position, it.position);
    // Position and collection are copied, but from then on the two iterators move apart: the copy
    // runs to "C" while the original still answers "B" next.
    EXPECT_EQ(dup->next(), &b);
    EXPECT_EQ(dup->next(), &c);
    EXPECT_EQ(it.next(), &b);
    copy->destroy();
}
