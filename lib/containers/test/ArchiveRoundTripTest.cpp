// Archive forms of the container classes: stored records and round trips in
// both encodings, and the invariants kept when a record is damaged.
#include "containers/Assoc.h"
#include "containers/Dictionary.h"
#include "containers/IntAssoc.h"
#include "containers/Iterator.h"
#include "containers/ObjArray.h"
#include "containers/OrdCollect.h"
#include "containers/Set.h"
#include "containers/String.h"
#include "streams/Archiver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Binary records hold their numbers least significant byte first, so le32(15) gives the bytes 0F
// 00 00 00. Building them by shifts keeps the expected bytes independent of the host's byte order.
std::string le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

// An object of another class gives a marker text instead of a crash, so a wrong element shows up
// as a readable mismatch. The length is taken from the String, not from the first zero byte.
std::string textOf(const Object* o) {
    const String* s = kindCast<String>(o);
    if (s == nullptr)
        return "<not a string>";
    // A String without storage has null data, which must not reach the std::string constructor.
    return s->data == nullptr ? std::string() : std::string(reinterpret_cast<char*>(s->data), s->length);
}

// Stores `object` in a memory archive of the given encoding and reads one
// record back. The archiver outlives the copy so that a test can release
// everything the read made with `destroyReadObjects`.
struct RoundTrip {
    Archiver ar;
    Object* back = nullptr;

    RoundTrip(Object* object, bool text) {
        // The flags go in before the store, because they decide how the record is written; the
        // read that follows uses the same archiver and so the same encoding.
        ar.flags |= Stream::growable;
        if (text)
            ar.flags |= Stream::textArchive;
        ar.storeObject(object);
        // The bytes are copied out here so that tests can compare the exact record later, whatever
        // the read does to the archiver.
        stored.assign(reinterpret_cast<char*>(ar.data), ar.length);
        // Storing leaves the position behind the record; without going back to the start there
        // would be nothing to read.
        ar.seek(0);
        back = ar.readObject(nullptr);
    }
    // This ends the life of `back` and everything reached through it, so a test must not keep
    // pointers to read objects longer than the RoundTrip. The object that was stored is not
    // affected.
    ~RoundTrip() { ar.destroyReadObjects(); }
    std::string stored;
};

// Reads one record from `bytes`.
struct Reading {
    Archiver ar;
    Object* back = nullptr;
    // The record is written as raw bytes, which lets a test present counts and layouts that
    // storing a live object would not produce. The text flag stays off, so the bytes have to be a
    // binary record.
    explicit Reading(const std::string& bytes) {
        ar.flags |= Stream::growable;
        ar.write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        ar.seek(0);
        back = ar.readObject(nullptr);
    }
    ~Reading() { ar.destroyReadObjects(); }
};

// The parameter is true for the text encoding and false for the binary one, and is passed straight
// on to RoundTrip.
class BothEncodings : public testing::TestWithParam<bool> {};

// The slots of a set in walking order, as texts.
std::vector<std::string> walk(const Set& set) {
    std::vector<std::string> out;
    // Empty slots in the middle of the table do not end this walk: the iterator of a set passes
    // over them, and null comes only after the last element.
    Iterator it(set);
    while (Object* e = it.next())
        out.push_back(textOf(e));
    return out;
}

// A set record with one-character strings in chosen slots of a 15-slot
// table (0 for an empty slot) and a stored count.
std::string setRecord(const char (&slots)[16], uint32_t count) {
    // Two classes are named before any element, the set as number 0 and the array as number 1.
    // String, named by the first used slot, therefore becomes number 2.
    std::string s = "BcSet\r\noBcObjArray\r\no" + le32(15);
    bool first = true;
    for (int i = 0; i < 15; ++i) {
        if (slots[i] == ' ') {
            // An empty slot takes a single character, so the 15 slots have to be written strictly
            // in order for the reader to place the others.
            s += "0";
        } else if (first) {
            // Only the first String spells out its class name. The numbers after it are the
            // element count and the element width: 2 elements of 1 byte, the character and its
            // terminator.
            s += "BcString\r\no"s + le32(2) + le32(1) + slots[i] + '\0';
            first = false;
        } else {
            // Later strings refer to their class by its number 2 instead of the name. Repeating
            // the name here would not match what storing writes.
            s += "BC"s + le32(2) + "o" + le32(2) + le32(1) + slots[i] + '\0';
        }
    }
    // A set keeps its count behind the array, whereas an OrdCollect record has the count in front
    // of it.
    return s + le32(count);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Archive, BothEncodings, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) {
                             return p.param ? "Text" : "Binary";
                         });

// What comes back has just enough room for text and terminator, not the capacity of the original:
// String(20) returns with capacity 1, "hello" with 6. Only a String that never had storage returns
// with capacity 0.
TEST_P(BothEncodings, StringsKeepTextAndTerminator) {
    struct Case {
        const char* what;
        String* original;
        uint32_t length;
        uint32_t capacity;
    };
    String hello("hello");
    String none;
    String cleared("spare room");
    cleared.clear();
    String roomy(20);
    std::vector<Case> cases = {
        {"hello", &hello, 5, 6},
        {"no storage", &none, 0, 0},
        {"cleared", &cleared, 0, 1},
        {"room but no text", &roomy, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoundTrip rt(c.original, GetParam());
        String* s = kindCast<String>(rt.back);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->length, c.length);
        EXPECT_EQ(s->capacity, c.capacity);
        EXPECT_TRUE(s->isEqual(*c.original));
        // The case without storage has no terminator to look at, and indexing its data would go
        // through a null pointer.
        if (s->capacity != 0) {
            EXPECT_EQ(s->data[s->length], 0);
        }
    }
    // The exact bytes are checked for the binary form only, whatever the parameter: 6 elements of
    // width 1, five letters and the terminator. The s suffix matters, since a plain literal would
    // be cut at its zero byte.
    RoundTrip rt(&hello, false);
    EXPECT_EQ(rt.stored, "BcString\r\no"s + le32(6) + le32(1) + "hello\0"s);
}

TEST(ArchiveForms, EmptyStringsWithSpareRoomStoreTheTerminatorAlone) {
    // Clearing drops the text but not the storage, so the String still has room for more than the
    // one byte that is expected in the record.
    String cleared("abc");
    cleared.clear();
    RoundTrip rt(&cleared, false);
    EXPECT_EQ(rt.stored, "BcString\r\no"s + le32(1) + le32(1) + "\0"s);
    // The whole-storage form other writers use reads back as an empty text.
    Reading r("BcString\r\no"s + le32(4) + le32(1) + "\0\0\0\0"s);
    String* s = kindCast<String>(r.back);
    ASSERT_NE(s, nullptr);
    // The length follows from the stored count, 4 - 1 = 3, and not from a search for the first
    // zero byte. text() still reads as empty because a C string ends at that first zero.
    EXPECT_EQ(s->length, 3u);
    EXPECT_STREQ(s->text(), "");
}

TEST_P(BothEncodings, ObjArraySlotsInOrder) {
    String a("A"), b("B");
    ObjArray array(3);
    array.put(0, &a);
    // Slot 1 stays empty on purpose, to show that a gap is stored and does not pull later elements
    // forward.
    array.put(2, &b);
    RoundTrip rt(&array, GetParam());
    ObjArray* back = kindCast<ObjArray>(rt.back);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->size(), 3u);
    // The record of an ObjArray carries a slot count but no width, so reading has to set the
    // pointer size itself.
    EXPECT_EQ(back->width, sizeof(Object*));
    EXPECT_EQ(back->at(1), nullptr);
    // The strings read are new objects, so this holds only because arrays compare their elements
    // by equality and not by address.
    EXPECT_TRUE(back->isEqual(array));
    if (!GetParam()) {
        // The empty slot is the single "0" between the strings. ObjArray is class number 0 here
        // and String number 1, so the second String refers to le32(1).
        EXPECT_EQ(rt.stored, "BcObjArray\r\no"s + le32(3) + "BcString\r\no" + le32(2) + le32(1) +
                                 "A\0"s + "0" + "BC" + le32(1) + "o" + le32(2) + le32(1) + "B\0"s);
    }
}

TEST_P(BothEncodings, OrdCollectStoresExactlyItsElements) {
    String a("a"), b("b"), c("c");
    OrdCollect list;
    list.add(&a);
    list.add(&b);
    list.add(&c);
    // Ten slots for three elements make the trimming visible; with a full array the size checks
    // below would prove nothing.
    ASSERT_EQ(list.array.size(), 10u);
    RoundTrip rt(&list, GetParam());
    EXPECT_EQ(list.array.size(), 3u) << "storing trims the live collection";
    OrdCollect* back = kindCast<OrdCollect>(rt.back);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->count(), 3u);
    EXPECT_EQ(back->array.size(), 3u);
    EXPECT_TRUE(back->isEqual(list));
    EXPECT_EQ(textOf(back->last()), "c");

    // An empty collection is trimmed to nothing as well, so adding to the copy checks that it can
    // grow again after reading.
    OrdCollect empty;
    RoundTrip none(&empty, GetParam());
    OrdCollect* e = kindCast<OrdCollect>(none.back);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->count(), 0u);
    e->add(&a);
    EXPECT_EQ(e->count(), 1u);
    // The string belongs to this test, so it is taken out before the archiver destroys the
    // collection it read.
    e->removeAll();
}

TEST(ArchiveForms, OrdCollectWhoseCountContradictsItsSlotsIsRefused) {
    // The class reference le32(2) fits only behind an OrdCollect header, which makes OrdCollect
    // class 0, ObjArray class 1 and String class 2. The array by itself is intact; the cases go
    // wrong through the count or the kind of object in front.
    const std::string array2 = "BcObjArray\r\no"s + le32(2) + "BcString\r\no" + le32(2) + le32(1) +
                               "x\0"s + "BC" + le32(2) + "o" + le32(2) + le32(1) + "y\0"s;
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t count; // 0 slots: refused
        uint32_t slots;
    } cases[] = {
        {"count above the slots", "BcOrdCollect\r\no"s + le32(7) + array2, 0, 0},
        {"negative count", "BcOrdCollect\r\no"s + le32(0xFFFFFFFF) + array2, 0, 0},
        {"count below the slots", "BcOrdCollect\r\no"s + le32(1) + array2, 1, 2},
        {"array of another class", "BcOrdCollect\r\no"s + le32(1) + "BcString\r\no" + le32(0) + le32(1), 0, 0},
        {"array missing", "BcOrdCollect\r\no"s + le32(3) + "0", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reading r(c.bytes);
        OrdCollect* list = kindCast<OrdCollect>(r.back);
        if (c.slots == 0) {
            // Nothing of the record is kept: the strings went with it.
            EXPECT_EQ(list, nullptr);
            // A refusal must be noticeable on the archiver too, not just as a null result, and
            // must leave no half-read objects registered for destruction.
            EXPECT_EQ(r.ar.damaged(), 1);
            EXPECT_EQ(r.ar.readObjects->count(), 0u);
            continue;
        }
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), c.count);
        EXPECT_EQ(list->array.size(), c.slots);
        // With a count of 1 over two slots, "x" stays and "y" is dropped from slot 1. Slots from
        // the count upwards must be null, since they are free room for later adds.
        for (uint32_t i = list->count(); i < list->array.size(); ++i)
            EXPECT_EQ(list->array.at(static_cast<int32_t>(i)), nullptr);
        // Even a null counts as an element, so the count goes from 1 to 2 and the freed slot is
        // used again.
        list->add(nullptr); // the collection still works
        EXPECT_EQ(list->count(), c.count + 1);
    }
}

// A search begins at the home slot and gives up at an empty one, so a stored layout is usable only
// if no gap lies between an element's home and its slot. The rows below are built on particular
// hashes, which is why these are asserted first.
TEST(ArchiveForms, SetKeepsValidSlotsAndRebuildsOthers) {
    // 'h' and 'w' have home slot 14, 'x' and 'i' home slot 0 (hash mod 15).
    ASSERT_EQ(String("h").hash() % 15, 14u);
    ASSERT_EQ(String("w").hash() % 15, 14u);
    ASSERT_EQ(String("x").hash() % 15, 0u);
    ASSERT_EQ(String("i").hash() % 15, 0u);
    struct Case {
        const char* what;
        // Fifteen characters and the literal's terminator fill the 16 bytes, so each row must be
        // exactly 15 wide or its elements shift to other slots.
        char slots[16]; // slot i holds the string slots[i]; blank: empty
        uint32_t storedCount;
        bool kept; // a stored count other than the slots used is refused
    } cases[] = {
        // A run that wraps past the last slot is valid and kept, although
        // re-adding would place its elements elsewhere.
        {"valid wrapped run", "wx            h", 3, true},
        {"valid slots, wrong count", "x             h", 1, false},
        {"elements behind an empty slot", "w x  i        h", 4, false},
        {"element far from home", "   x          h", 2, false},
        {"equal elements", "x             x", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> stored;
        Set expected(15);
        std::vector<String> owned;
        owned.reserve(15);
        for (int i = 0; i < 15; ++i)
            if (c.slots[i] != ' ')
                owned.emplace_back(std::string(1, c.slots[i]).c_str());
        // The set holds addresses of these strings, so `owned` is filled completely before the
        // first one is added.
        for (String& e : owned) {
            stored.push_back(textOf(&e));
            expected.add(&e); // what rebuilding makes: adding in slot order
        }
        Reading r(setRecord(c.slots, c.storedCount));
        Set* set = kindCast<Set>(r.back);
        // The stored count is compared with the slots in use before the layout matters: "x" and
        // "h" with a count of 1 are refused although both sit in their home slots.
        if (c.storedCount != owned.size()) {
            EXPECT_EQ(set, nullptr);
            continue;
        }
        ASSERT_NE(set, nullptr);
        std::vector<std::string> got = walk(*set);
        // In the wrapped run h has slot 14, w slot 0 and x slot 1, and the walk must give w, x, h.
        // Adding in slot order would put w in 14, x in 0 and h in 1, walked as x, h, w, so the
        // comparison tells keeping from rebuilding.
        EXPECT_EQ(got, c.kept ? stored : walk(expected));
        // Rebuilding merges equal elements, so the count is checked against the walk: two stored
        // "x" leave a count of 1, not the stored 2.
        EXPECT_EQ(set->count(), got.size());
        for (const std::string& t : stored) {
            String probe(t.c_str());
            EXPECT_NE(set->find(probe), nullptr) << t;
        }
    }
}

TEST_P(BothEncodings, SetOfStringsRoundTrip) {
    std::vector<String> items;
    for (int i = 0; i < 20; ++i)
        items.emplace_back(("item" + std::to_string(i)).c_str());
    // The strings are added only after the vector has stopped growing; a later reallocation would
    // leave the set with stale addresses.
    Set set;
    for (String& s : items)
        set.add(&s);
    RoundTrip rt(&set, GetParam());
    Set* back = kindCast<Set>(rt.back);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->count(), 20u);
    // Home slots are the hash modulo the slot count, so the table has to return at its old size
    // for the stored slots to stay valid. Trimming it like an OrdCollect would misplace the
    // elements.
    EXPECT_EQ(back->array.size(), set.array.size());
    EXPECT_EQ(walk(*back), walk(set)) << "the stored slots are kept";
    EXPECT_TRUE(back->isEqual(set));
}

TEST_P(BothEncodings, DictionaryFindsByKeyAfterReading) {
    String k1("one"), v1("1"), k2("two"), v2("2");
    Dictionary d;
    d.atPut(&k1, &v1);
    d.atPut(&k2, &v2);
    d.atPut(nullptr, &v2); // an association without a key is kept too
    RoundTrip rt(&d, GetParam());
    Dictionary* back = kindCast<Dictionary>(rt.back);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->count(), 3u);
    // The probe text is a different object from the stored key, so the lookup works by hash and
    // equality on the keys that were read.
    String probe("two");
    EXPECT_EQ(textOf(back->at(&probe)), "2");
    EXPECT_EQ(back->at(&v1), nullptr);
    // Lookups compare this probe with the stored associations, so it has to be of their class
    // after reading.
    EXPECT_EQ(back->probe->isA(), AssocCls);
}

TEST_P(BothEncodings, AssociationsOfObjectsAndOfNumbers) {
    String k("key");
    Assoc a(&k, nullptr);
    RoundTrip ra(&a, GetParam());
    Assoc* backA = kindCast<Assoc>(ra.back);
    ASSERT_NE(backA, nullptr);
    EXPECT_EQ(textOf(backA->key), "key");
    EXPECT_EQ(backA->value, nullptr);

    IntAssoc n(-8, 1000);
    RoundTrip rn(&n, GetParam());
    IntAssoc* backN = kindCast<IntAssoc>(rn.back);
    ASSERT_NE(backN, nullptr);
    EXPECT_EQ(backN->isA(), IntAssocCls);
    EXPECT_EQ(backN->keyNumber(), -8);
    EXPECT_EQ(backN->valueNumber(), 1000);
    // The key -8 shifted right by three bits is -1, and its low fifteen bits are 32767. A logical
    // shift or a lost sign in the record would show here or in the key.
    EXPECT_EQ(backN->hash(), 32767u);
}

TEST_P(BothEncodings, IteratorKeepsItsElementAndPosition) {
    String a("a"), b("b");
    OrdCollect list;
    list.add(&a);
    list.add(&b);
    Iterator it(list);
    it.next();
    // The iterator runs one element ahead: next() has answered "a" and already holds "b" at
    // position 1, which is the state that gets stored.
    ASSERT_EQ(it.current, &b);
    RoundTrip rt(&it, GetParam());
    Iterator* back = kindCast<Iterator>(rt.back);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->position, 1);
    EXPECT_EQ(textOf(back->current), "b");
    // The link to the collection does not come back, so next() answers null even though `current`
    // still holds an element.
    EXPECT_EQ(back->collection, nullptr);
    EXPECT_EQ(back->next(), nullptr) << "a read iterator walks nothing";
}

TEST(ArchiveForms, SetMixingAssociationsOfObjectsAndOfNumbers) {
    // Regression (fuzz): checking the slots asked an Assoc whether it equals
    // an IntAssoc on its probe path, and the Assoc took the IntAssoc's key
    // number for an object.
    String x("x");
    ASSERT_EQ(x.hash() % 15, 0u);
    Assoc byObject(&x, nullptr);
    // The hash is the key shifted right by three bits, 120 / 8 = 15, and 15 mod 15 is 0, the same
    // home slot as "x".
    IntAssoc byNumber(8 * 15, 1); // hash 15: home slot 0 as well
    ASSERT_EQ(byNumber.hash() % 15, 0u);
    Set set(15);
    // The slots are filled by hand to fix the layout: the Assoc at home in slot 0 and the IntAssoc
    // pushed on to slot 1. The count has to be set to match, since a record whose count differs
    // from its used slots is refused.
    set.array.slot(0) = &byObject;
    set.array.slot(1) = &byNumber;
    set.numElements = 2;
    EXPECT_EQ(byObject.isEqual(byNumber), 0);
    for (bool text : {false, true}) {
        SCOPED_TRACE(text ? "text" : "binary");
        RoundTrip rt(&set, text);
        Set* back = kindCast<Set>(rt.back);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->count(), 2u);
        EXPECT_EQ(walk(*back).size(), 2u);
        // The value plays no part in equality, so 0 finds the stored 1. The search meets the Assoc
        // in slot 0 first and has to compare across the two classes once more.
        IntAssoc probe(8 * 15, 0);
        EXPECT_NE(back->find(probe), nullptr);
    }
}

// A dictionary of number associations read back is still searched by
// number: its probe takes the class of the associations read.
TEST_P(BothEncodings, NumberDictionarySearchedByNumberAfterReading) {
    Dictionary d(IntAssocCls);
    // asObject carries the number in the pointer itself, so neither keys nor values here may ever
    // be followed as objects.
    d.atPut(IntAssoc::asObject(12345), intptr_t{7});
    d.atPut(IntAssoc::asObject(-3), intptr_t{9});
    RoundTrip rt(&d, GetParam());
    Dictionary* back = kindCast<Dictionary>(rt.back);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->probe, nullptr);
    // With a plain Assoc as probe, the lookups below would treat the numbers 12345 and -3 as
    // addresses of key objects.
    EXPECT_EQ(back->probe->isA(), IntAssocCls);
    EXPECT_EQ(reinterpret_cast<intptr_t>(back->at(IntAssoc::asObject(12345))), 7);
    EXPECT_EQ(reinterpret_cast<intptr_t>(back->at(IntAssoc::asObject(-3))), 9);
    EXPECT_EQ(back->at(IntAssoc::asObject(4)), nullptr);
}
