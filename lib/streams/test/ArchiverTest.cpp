// Tests of the object archive: records byte for byte in both encodings,
// numbering, the primitives, and damaged archives.
#include "streams/Archiver.h"

#include "containers/Assoc.h"
#include "containers/Dictionary.h"
#include "containers/IntAssoc.h"
#include "containers/Iterator.h"
#include "containers/ObjArray.h"
#include "containers/OrdCollect.h"
#include "containers/Set.h"
#include "containers/String.h"
#include "streams/AddressAssoc.h"
#include "streams/TagStream.h"
#include "streams/TokenStream.h"

#include "support/ScratchDir.h"
#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Checks the archive format by storing objects into a memory or file archive, comparing the bytes,
// then seeking back to 0 and reading them again. Most tests go through `setUp`, for an archive to
// be written, or `load`, for one made of given bytes, and run both the text and the binary
// encoding. Objects read back belong to the test: some are held by `Owned`, which destroys just
// the one object, so elements are released by hand, and others are left to the archiver's
// `destroyReadObjects`. Later tests feed in wrong counts, deep nesting and shared or looped
// objects and expect a null result or a consistent object.
struct Destroyer {
    void operator()(Object* o) const {
        if (o != nullptr)
            o->destroy();
    }
};
// Calls `destroy` instead of `delete`, and only on the object itself: what a collection refers to
// must be released separately.
template <class T> using Owned = std::unique_ptr<T, Destroyer>;

// A memory archive in the given encoding, ready to be written.
void setUp(Archiver& ar, bool text) {
    ar.flags |= Stream::growable;
    if (text)
        ar.flags |= Stream::textArchive;
}

// A memory archive holding `bytes`, positioned at its start.
void load(Archiver& ar, const std::string& bytes) {
    ar.flags |= Stream::growable;
    ar.seek(0);
    ar.write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Writing leaves the position at the end, so it goes back to 0 for the first read.
    ar.seek(0);
}

// Four bytes, lowest first: `le32(3)` is 03 00 00 00, whatever the byte order of the machine
// running the test.
std::string le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

// Built with the length, so a NUL inside the text is kept; a null string gives a marker, so a
// failed cast shows as a mismatch, not a crash.
std::string textOf(String* s) { return s == nullptr ? "<null>" : std::string(s->text(), s->length); }

} // namespace

// A class whose factory makes nothing, though instances exist: its records
// cannot be read back.
extern Class* UnmakeableCls;
class Unmakeable : public Object {
    ZQ_CLASS(Unmakeable)
public:
    // Writes nothing after the record's header, so the failure to read comes from the factory
    // alone.
    void storeOn(Archiver&) override {}
};
ZQ_DEFINE_CLASS_WITH(Unmakeable, &ObjectCls, &zq_detail::makeNothing)

TEST(Archiver, StringRecordInTheTextEncoding) {
    Archiver ar;
    setUp(ar, true);
    String hi("hi");
    ar.storeObject(&hi);
    // 'A' marks the text encoding, 'c' introduces a class by name and 'o' the object. The 3 counts
    // "hi" with its NUL, the 1 is the element width, and the NUL itself is written as an octal
    // escape.
    EXPECT_EQ(contents(ar), "AcString\r\no3\r\n1\r\nhi\\000"s);
    ar.storeObject(&hi);
    ar.storeObject(nullptr);
    // The second store of the same object is only a reference to object 0, and a null pointer is a
    // bare "0" without an encoding tag.
    EXPECT_EQ(contents(ar), "AcString\r\no3\r\n1\r\nhi\\000AO0\r\n0"s);

    ar.seek(0);
    // The flag is set wrong on purpose: the reader must take the encoding from the record's first
    // letter.
    ar.flags &= static_cast<uint16_t>(~Stream::textArchive);
    Owned<Object> first(ar.readObject(nullptr));
    String* s = kindCast<String>(first.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(textOf(s), "hi");
    EXPECT_EQ(s->length, 2u);
    EXPECT_EQ(s->capacity, 3u);
    EXPECT_NE(ar.flags & Stream::textArchive, 0) << "a record beginning with A switches to text";
    // The reference answers the very object read before, not an equal one; hence it is not put
    // into a second `Owned`.
    EXPECT_EQ(ar.readObject(nullptr), s);
    EXPECT_EQ(ar.readObject(nullptr), nullptr);
    EXPECT_EQ(ar.tell(), static_cast<int32_t>(ar.length));
}

TEST(Archiver, StringRecordInTheBinaryEncoding) {
    Archiver ar;
    setUp(ar, false);
    String hi("hi");
    ar.storeObject(&hi);
    ar.storeObject(&hi);
    // Same layout as in text, but numbers are four bytes without line ends and characters are
    // unescaped. The class name still ends with a line end.
    EXPECT_EQ(contents(ar), "BcString\r\no"s + le32(3) + le32(1) + "hi\0"s + "BO"s + le32(0));

    ar.seek(0);
    ar.flags |= Stream::textArchive;
    Owned<Object> first(ar.readObject(nullptr));
    ASSERT_NE(kindCast<String>(first.get()), nullptr);
    EXPECT_EQ(textOf(kindCast<String>(first.get())), "hi");
    EXPECT_EQ(ar.flags & Stream::textArchive, 0);
    EXPECT_EQ(ar.readObject(nullptr), first.get());
}

TEST(Archiver, ClassesAreNumberedInOrderOfFirstOccurrence) {
    Archiver ar;
    setUp(ar, false);
    String a("a");
    IntAssoc b(7, -1);
    String c("c");
    ar.storeObject(&a);
    ar.storeObject(&b);
    ar.storeObject(&c);
    ar.storeObject(&b);
    // Classes and objects are numbered apart, each from 0. The third object is of class 0 again,
    // so its record begins with "BC" and 0; the repeated `b` was the second object, hence "BO" and
    // 1.
    std::string expected = "BcString\r\no"s + le32(2) + le32(1) + "a\0"s +
                           "BcIntAssoc\r\no"s + le32(7) + le32(0xFFFFFFFF) +
                           "BC"s + le32(0) + "o"s + le32(2) + le32(1) + "c\0"s +
                           "BO"s + le32(1);
    EXPECT_EQ(contents(ar), expected);
    EXPECT_EQ(ar.classCount, 2u);
    // Three, though four were stored: a reference to an object already written takes no new
    // number.
    EXPECT_EQ(ar.objectCount, 3u);

    ar.seek(0);
    std::vector<Owned<Object>> read;
    for (int i = 0; i < 3; ++i)
        read.emplace_back(ar.readObject(nullptr));
    // Compared but not kept: an owner for it would destroy the second object twice.
    EXPECT_EQ(ar.readObject(nullptr), read[1].get());
    EXPECT_EQ(ar.readClassCount, 2u);
    EXPECT_EQ(textOf(kindCast<String>(read[2].get())), "c");
    IntAssoc* n = kindCast<IntAssoc>(read[1].get());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->keyNumber(), 7);
    EXPECT_EQ(n->valueNumber(), -1);
}

TEST(Archiver, TextCharactersAndTheirEscapes) {
    Archiver ar;
    setUp(ar, true);
    String s("\t\\\xE9 a~\x7F\x80\x01");
    ar.storeObject(&s);
    // The count 10 is nine characters and the NUL. Bytes above 127 are escaped as negative
    // characters cut to nine bits, so 0xE9 gives 751 in octal, not 351, and 0x80 gives 600.
    EXPECT_EQ(contents(ar), "AcString\r\no10\r\n1\r\n\\011\\134\\751 a~\\177\\600\\001\\000"s);
    ar.seek(0);
    Owned<Object> back(ar.readObject(nullptr));
    ASSERT_NE(kindCast<String>(back.get()), nullptr);
    EXPECT_EQ(textOf(kindCast<String>(back.get())), "\t\\\xE9 a~\x7F\x80\x01");

    // Every byte survives both encodings.
    for (bool text : {false, true}) {
        SCOPED_TRACE(text ? "text" : "binary");
        Archiver all;
        setUp(all, text);
        for (int c = 0; c < 256; ++c)
            all.storeChar(static_cast<char>(c));
        all.seek(0);
        for (int c = 0; c < 256; ++c) {
            char got = 0;
            ASSERT_EQ(all.readChar(got), 1);
            EXPECT_EQ(static_cast<uint8_t>(got), c);
        }
        // Starts as 'x' to show that a read past the end also sets the character to 0, beside
        // answering 0.
        char none = 'x';
        EXPECT_EQ(all.readChar(none), 0);
        EXPECT_EQ(none, 0);
    }
}

TEST(Archiver, NumbersInBothEncodings) {
    const int32_t longs[] = {0, 1, -1, 1000, INT32_MAX, INT32_MIN};
    const double doubles[] = {0.0, 1.5, -2.25, 1e300};
    for (bool text : {false, true}) {
        SCOPED_TRACE(text ? "text" : "binary");
        Archiver ar;
        setUp(ar, text);
        for (int32_t v : longs)
            ar.storeLong(v);
        for (double d : doubles)
            ar.storeDouble(d);
        ar.seek(0);
        for (int32_t v : longs) {
            // Starts with a value not in the list, so a read that answers 1 without storing
            // anything would be noticed.
            int32_t got = 12345;
            ASSERT_EQ(ar.readLong(got), 1);
            EXPECT_EQ(got, v);
        }
        for (double d : doubles) {
            double got = 0;
            ASSERT_EQ(ar.readDouble(got), 1);
            EXPECT_EQ(got, d);
        }
        // At the end of the input the number is set to 0 as well, not left as it was.
        int32_t end = 5;
        EXPECT_EQ(ar.readLong(end), 0);
        EXPECT_EQ(end, 0);
    }
    Archiver text;
    setUp(text, true);
    text.storeLong(-42);
    text.storeDouble(0.5);
    EXPECT_EQ(contents(text), "-42\r\n0.5\r\n");
    Archiver binary;
    setUp(binary, false);
    binary.storeLong(0x01020304);
    // The highest byte of the number comes last, so the archive does not depend on the machine's
    // byte order.
    EXPECT_EQ(contents(binary), "\x04\x03\x02\x01"s);
}

TEST(Archiver, DamagedTextNumbersAreStillNumbers) {
    // A line holds at most 20 characters (the rest is the next line);
    // numbers beyond 64 bits saturate, then keep their low 32 bits.
    Archiver ar;
    load(ar, "99999999999999999999\r\n-\r\n\r\n4294967297\r\n12345678901234567890123\r\n");
    ar.flags |= Stream::textArchive;
    // In order: twenty nines saturate to the largest 64-bit number, whose low half is -1; the line
    // end left behind reads as an empty line, 0; "-" and the empty line give 0; 4294967297 is 2^32
    // + 1 and gives 1; the first twenty digits of the last line saturate to -1, and its remaining
    // 123 is a number of its own.
    const int32_t expected[] = {-1, 0, 0, 0, 1, -1, 123};
    for (int32_t e : expected) {
        int32_t v = 99;
        EXPECT_EQ(ar.readLong(v), 1);
        EXPECT_EQ(v, e);
    }
    int32_t v = 99;
    EXPECT_EQ(ar.readLong(v), 0);
    EXPECT_EQ(v, 0);
}

TEST(Archiver, ElementBlocksInBothEncodings) {
    for (bool text : {false, true}) {
        SCOPED_TRACE(text ? "text" : "binary");
        // Width 4 goes as whole numbers, as the last part of this test shows for text; the other
        // widths make sure that no element is cut or padded to fit.
        for (uint32_t width : {1u, 3u, 4u, 8u}) {
            SCOPED_TRACE(width);
            Container c(5, width);
            // Since 37 is odd, the 40 bytes of the widest case all differ, so swapped or repeated
            // bytes cannot pass as equal.
            for (uint32_t i = 0; i < 5 * width; ++i)
                c.data[i] = static_cast<uint8_t>(i * 37 + 200);
            Archiver ar;
            setUp(ar, text);
            ar.storeObject(&c);
            ar.seek(0);
            Owned<Object> back(ar.readObject(nullptr));
            ASSERT_NE(kindCast<Container>(back.get()), nullptr);
            EXPECT_EQ(back->isA(), ContainerCls);
            EXPECT_TRUE(c.isEqual(*back));
        }
    }
    // Words go as numbers, least significant byte first.
    Container w(1, 4);
    const uint8_t word[4] = {0x01, 0x02, 0x00, 0x80};
    w.copyIn(0, word, 1);
    Archiver ar;
    setUp(ar, true);
    ar.storeElements(w, 1);
    // The bytes make 0x80000201, which as a signed number is -2147483648 + 513.
    EXPECT_EQ(contents(ar), "-2147483135\r\n");
}

TEST(Archiver, SelfReferenceIsRestoredToTheNewObject) {
    for (bool text : {false, true}) {
        SCOPED_TRACE(text ? "text" : "binary");
        Assoc loop;
        // The key points back at its own association, and below the list holds itself: both can be
        // read only if a new object is numbered before its contents are read.
        loop.key = &loop;
        String name("me");
        loop.value = &name;
        OrdCollect list;
        list.add(&list);
        list.add(&loop);
        Archiver ar;
        setUp(ar, text);
        ar.storeObject(&list);
        ar.seek(0);
        Owned<Object> read(ar.readObject(nullptr));
        OrdCollect* back = kindCast<OrdCollect>(read.get());
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->count(), 2u);
        EXPECT_EQ(back->at(0), back);
        Assoc* a = kindCast<Assoc>(back->at(1));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->key, a);
        EXPECT_EQ(textOf(kindCast<String>(a->value)), "me");
        // `Owned` destroys just the list. The value goes first, since it is reached through the
        // association.
        a->value->destroy();
        a->destroy();
    }
}

TEST(Archiver, NumberingRestartsAfterClose) {
    String s("x");
    Archiver ar;
    setUp(ar, false);
    ar.storeObject(&s);
    ar.storeObject(&s);
    std::string once = contents(ar);
    // The last six bytes are the two letters and the four-byte number 0, so the reference points
    // to the first object.
    ASSERT_EQ(once.substr(once.size() - 6), "BO"s + le32(0));
    ar.close();
    EXPECT_EQ(ar.storeObjects, nullptr);
    EXPECT_EQ(ar.objectCount, 0u);
    ar.flags |= Stream::growable;
    ar.clear();
    ar.storeObject(&s);
    ar.storeObject(&s);
    // Equal bytes mean that class and object numbers both began at 0 again; otherwise the string
    // would be written as a reference to an object of the closed archive.
    EXPECT_EQ(contents(ar), once);
}

TEST(Archiver, FileArchivesAcrossBufferWindows) {
    // Two files written by one archiver, closed in between, hold the same
    // bytes: numbering starts again at 0. Then a file far larger than the
    // 1024-byte window is read back whole, and a damaged count in a file is
    // weighed against the file's size.
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    std::vector<String> strings;
    // The list keeps the addresses of the strings, so the vector must never move them while it
    // grows.
    strings.reserve(3000);
    OrdCollect list;
    for (int i = 0; i < 3000; ++i) {
        strings.emplace_back(("entry " + std::to_string(i)).c_str());
        list.add(&strings.back());
    }
    // Index 3000 is thus a second reference to the string at index 7, written long after that
    // string has left the buffer window.
    list.add(&strings[7]);
    Archiver ar;
    ASSERT_EQ(ar.open(File::fileCreate, dir.path("one.arc").c_str()), 1);
    ar.storeObject(&list);
    ar.close();
    ASSERT_EQ(ar.open(File::fileCreate, dir.path("two.arc").c_str()), 1);
    ar.storeObject(&list);
    ar.close();
    std::string one = dir.read("one.arc");
    EXPECT_GT(one.size(), 30000u);
    EXPECT_EQ(one, dir.read("two.arc"));

    Archiver in;
    ASSERT_EQ(in.open(File::fileRead, dir.path("one.arc").c_str()), 1);
    Object* back = in.readObject(nullptr);
    OrdCollect* copy = kindCast<OrdCollect>(back);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isEqual(list));
    // Compares pointers: the shared string must come back as one object.
    EXPECT_EQ(copy->at(3000), copy->at(7));
    EXPECT_EQ(in.readObject(nullptr), nullptr);
    // Frees the list and its strings, each once, though one is in the list twice. It has to come
    // before the archive is closed, as it works from the table of objects read.
    in.destroyReadObjects();
    in.close();

    // Claims 5000 characters where only 4000 follow, so the count is refused before anything is
    // read into a string.
    dir.write("bad.arc", "BcString\r\no" + le32(5000) + le32(1) + std::string(4000, 'x'));
    ASSERT_EQ(in.open(File::fileRead, dir.path("bad.arc").c_str()), 1);
    EXPECT_EQ(in.readObject(nullptr), nullptr);
    EXPECT_EQ(in.damaged(), 1);
    in.close();
    // Here the count fits exactly: 3999 characters and the NUL make 4000. The archiver is the same
    // one, so an earlier failure must not outlast a close and an open.
    dir.write("good.arc", "BcString\r\no" + le32(4000) + le32(1) + std::string(3999, 'x') + '\0');
    ASSERT_EQ(in.open(File::fileRead, dir.path("good.arc").c_str()), 1);
    Owned<Object> good(in.readObject(nullptr));
    ASSERT_NE(kindCast<String>(good.get()), nullptr);
    EXPECT_EQ(kindCast<String>(good.get())->length, 3999u);
}

TEST(Archiver, ReadingAfterStoringDropsTheStoringTables) {
    // One archiver stores, seeks back and reads: the reading pair replaces
    // the storing pair, and a store after reading starts numbering afresh.
    String s("x");
    Archiver ar;
    setUp(ar, false);
    ar.storeObject(&s);
    EXPECT_NE(ar.storeObjects, nullptr);
    ar.seek(0);
    Owned<Object> back(ar.readObject(nullptr));
    // The first read has already dropped the storing table and its count, so old store numbers
    // cannot mix with those of the objects read.
    EXPECT_EQ(ar.storeObjects, nullptr);
    EXPECT_EQ(ar.objectCount, 0u);
    ASSERT_NE(ar.readObjects, nullptr);
    EXPECT_EQ(ar.readObjects->count(), 1u);
    ar.storeObject(&s);
    EXPECT_EQ(ar.readObjects, nullptr);
    // One, not two: the string stored before the read is forgotten, and this store writes it in
    // full again.
    EXPECT_EQ(ar.objectCount, 1u);
}

TEST(Archiver, AddressAssociationsKeyByTheWholeAddress) {
    // Addresses that share their low 32 bits (or their IntAssoc hash) stay
    // apart: the key is the full address.
    Dictionary table(AddressAssocCls);
    // The entries differ only above bit 31: `base` and `base` + 2^32 both end in 0x00001000, so a
    // key cut to 32 bits would make the second `atPut` find the first.
    const uintptr_t base = uintptr_t(0x7f0000001000);
    for (uintptr_t i = 0; i < 4; ++i) {
        uintptr_t address = base + (i << 32);
        ASSERT_EQ(table.atPut(IntAssoc::asObject(static_cast<intptr_t>(address)),
                              static_cast<intptr_t>(i + 1)),
                  1);
    }
    EXPECT_EQ(table.count(), 4u);
    for (uintptr_t i = 0; i < 4; ++i)
        EXPECT_EQ(reinterpret_cast<intptr_t>(
                      table.at(IntAssoc::asObject(static_cast<intptr_t>(base + (i << 32))))),
                  static_cast<intptr_t>(i + 1));
    AddressAssoc probe(reinterpret_cast<void*>(base), 0);
    EXPECT_EQ(probe.isA(), AddressAssocCls);
    EXPECT_TRUE(isKindOf(IntAssocCls, AddressAssocCls));
}

TEST(Archiver, ObjectClassIsNotArchivable) {
    Object plain;
    Archiver ar;
    setUp(ar, false);
    testing::internal::CaptureStdout();
    ar.storeObject(&plain);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Class Object is not archivable\n");
    // The header is written before the object is asked to store itself, so the record exists but
    // has no contents.
    EXPECT_EQ(contents(ar), "BcObject\r\no");
    ar.seek(0);
    testing::internal::CaptureStdout();
    Owned<Object> back(ar.readObject(nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Class Object is not archivable\n");
    // The class can still be made by name, so reading answers a plain object and only repeats the
    // message.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->isA(), ObjectCls);
}

TEST(Archiver, DeepCopyOfANestedCollectionOfStrings) {
    String a("alpha"), b("beta"), c("gamma");
    OrdCollect inner;
    inner.add(&b);
    inner.add(&c);
    Set names;
    names.add(&a);
    names.add(&c);
    OrdCollect outer;
    outer.add(&a);
    outer.add(&inner);
    outer.add(&names);
    outer.add(&a); // shared: copied once

    Object* copy = outer.deepCopy();
    OrdCollect* back = kindCast<OrdCollect>(copy);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEqual(outer));
    ASSERT_EQ(back->count(), 4u);
    String* a2 = kindCast<String>(back->at(0));
    OrdCollect* inner2 = kindCast<OrdCollect>(back->at(1));
    Set* names2 = kindCast<Set>(back->at(2));
    ASSERT_NE(a2, nullptr);
    ASSERT_NE(inner2, nullptr);
    ASSERT_NE(names2, nullptr);
    EXPECT_NE(a2, &a);
    // Compares pointers: `a` is in the outer list twice and must become one copy, not two.
    EXPECT_EQ(back->at(3), a2);
    EXPECT_EQ(textOf(kindCast<String>(inner2->at(1))), "gamma");
    EXPECT_EQ(names2->count(), 2u);
    // `findSame` looks for this very object, so the set's element is the list's copy and not
    // merely an equal string; `find` below accepts any equal one.
    EXPECT_EQ(names2->findSame(a2), a2);
    EXPECT_EQ(names2->findSame(inner2->at(1)), inner2->at(1)) << "gamma is shared too";
    String probe("gamma");
    EXPECT_EQ(names2->find(probe), inner2->at(1));

    // Each copy must be freed once. Inner list: frees "beta" and "gamma"; the set then only
    // forgets its elements, "gamma" being gone and "alpha" still in the outer list. With the
    // second "alpha" removed, `destroyDeep` frees what is left.
    inner2->destroyAll();
    names2->removeAll();
    back->removeAt(3);
    back->destroyDeep();
}

TEST(Archiver, DeepCopyOfWhatCannotBeReadBackIsNull) {
    Unmakeable alone;
    EXPECT_EQ(alone.deepCopy(), nullptr);

    // A collection holding one keeps a null in its place.
    String s("s");
    OrdCollect list;
    list.add(&alone);
    list.add(&s);
    Owned<Object> copy(list.deepCopy());
    OrdCollect* back = kindCast<OrdCollect>(copy.get());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->count(), 2u);
    // The null keeps the place, so the string is still at index 1 and the count stays 2.
    EXPECT_EQ(back->at(0), nullptr);
    EXPECT_EQ(textOf(kindCast<String>(back->at(1))), "s");
    back->at(1)->destroy();
}

// Damaged and hostile archives ----------------------------------------------

TEST(Archiver, DamagedRecordsReadAsNull) {
    // `message` is the exact text expected on standard output. Only a class without an object
    // definition after it is reported; the others, a plain null marker among them, answer null in
    // silence.
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty archive", "", ""},
        {"encoding tag only", "B", ""},
        {"unknown tag", "Bx", ""},
        {"null marker", "0", ""},
        {"unknown class", "BcNoSuchClass\r\no", ""},
        {"abstract class", "BcCollection\r\no", ""},
        {"no object definition", "BcString\r\nx", "Archiver expected an object definition\n"},
        {"end after the class", "BcString\r\n", "Archiver expected an object definition\n"},
        {"object number out of range", "BO" + le32(0), ""},
        {"negative object number", "BO" + le32(0xFFFFFFFF), ""},
        {"short object number", "BO\x01", ""},
        {"class number out of range", "BC" + le32(0) + "o", ""},
        {"text object number", "AO-1\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new archiver for each case, so that no class or object number from one record makes a
        // reference in the next valid.
        Archiver ar;
        load(ar, c.bytes);
        testing::internal::CaptureStdout();
        EXPECT_EQ(ar.readObject(nullptr), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    }
}

TEST(Archiver, CountsLargerThanTheArchiveAreRefused) {
    // In the overflow case 0x40000000 times 0x8000 is 2^45, which is 0 when kept in 32 bits, so
    // the product has to be weighed in a wider type. A width of 0x10000 is refused even with no
    // elements.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"string longer than the archive", "BcString\r\no" + le32(1000000) + le32(1) + "abc"},
        {"negative count", "BcString\r\no" + le32(0xFFFFFFFF) + le32(1)},
        {"negative width", "BcContainer\r\no" + le32(2) + le32(0xFFFFFFFF) + "ab"},
        {"width beyond 16 bits", "BcContainer\r\no" + le32(0) + le32(0x10000)},
        {"count times width overflows", "BcContainer\r\no" + le32(0x40000000) + le32(0x8000)},
        {"array slots beyond the archive", "BcObjArray\r\no" + le32(0x7FFFFFFF) + "000"},
        {"text string beyond the archive", "AcString\r\no999999\r\n1\r\nabc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Archiver ar;
        load(ar, c.bytes);
        // The record fails whole: no emptied object comes back.
        EXPECT_EQ(ar.readObject(nullptr), nullptr);
        // Tells this failure from a stored null, which also reads as a null pointer.
        EXPECT_EQ(ar.damaged(), 1);
    }
}

TEST(Archiver, AcceptElementsWeighsWhatRemains) {
    Archiver ar;
    load(ar, std::string(16, '0'));
    // Sixteen bytes remain: 16 of width 1 or 4 of width 4 just fit, while 17 bytes or 5 * 4 = 20
    // do not. No elements need no room, but the width must still be at most 0xFFFF.
    EXPECT_EQ(ar.acceptElements(16, 1), 1);
    EXPECT_EQ(ar.acceptElements(17, 1), 0);
    EXPECT_EQ(ar.acceptElements(4, 4), 1);
    EXPECT_EQ(ar.acceptElements(5, 4), 0);
    EXPECT_EQ(ar.acceptElements(0, 0xFFFF), 1);
    EXPECT_EQ(ar.acceptElements(0, 0x10000), 0);
    EXPECT_EQ(ar.acceptElements(-1, 1), 0);
    EXPECT_EQ(ar.acceptElements(1, -1), 0);
    ar.flags |= Stream::textArchive;
    EXPECT_EQ(ar.acceptElements(16, 4), 1) << "a text word takes one line end at least";
    EXPECT_EQ(ar.acceptElements(17, 4), 0);
    EXPECT_EQ(ar.acceptElements(17, 1), 0);
    // Position 10 leaves 6 of the 16 bytes: what counts is the rest of the archive, not its whole
    // length.
    ar.seek(10);
    EXPECT_EQ(ar.acceptElements(6, 1), 1);
    EXPECT_EQ(ar.acceptElements(7, 1), 0);
}

TEST(Archiver, DestinationMustBeOfTheRecordsClass) {
    String s("keep");
    OrdCollect list;
    list.add(&s);
    Archiver ar;
    setUp(ar, false);
    ar.storeObject(&list);
    ar.storeObject(&s);
    ar.seek(0);
    String into("untouched");
    // The record is a list and the destination a string, so the read fails without touching the
    // destination.
    EXPECT_EQ(ar.readObject(&into), nullptr);
    EXPECT_EQ(textOf(&into), "untouched");

    // Into a destination of the record's class, and only once.
    Archiver again;
    setUp(again, false);
    again.storeObject(&s);
    again.storeObject(&s);
    String other("x");
    again.storeObject(&other);
    again.seek(0);
    EXPECT_EQ(again.readObject(&into), &into);
    EXPECT_EQ(textOf(&into), "keep");
    EXPECT_EQ(again.readObject(nullptr), &into) << "a back reference answers the destination";
    // The third record is another string, "x"; refusing it keeps earlier references to `into`
    // meaning the object they were read as.
    EXPECT_EQ(again.readObject(&into), nullptr) << "a destination is filled once";
    EXPECT_EQ(textOf(&into), "keep");
    EXPECT_EQ(again.adopt(&into), 0) << "a destination stays the caller's";
}

TEST(Archiver, NestingDeeperThanTheLimitFailsTheRead) {
    // Each level is an array of one slot holding the next level.
    const int levels = 100000;
    std::string bytes = "BcObjArray\r\no" + le32(1);
    // The first record names the class, so each further level refers to it by number 0 and takes
    // 11 bytes: two letters, the number, 'o' and the slot count.
    std::string level = "BC" + le32(0) + "o" + le32(1);
    bytes.reserve(bytes.size() + levels * level.size());
    for (int i = 0; i < levels; ++i)
        bytes += level;
    // A null in the innermost slot completes the archive, so only the depth can make the read
    // fail.
    bytes += "0";
    Archiver ar;
    load(ar, bytes);
    // Everything made on the way down is destroyed, once (LeakSanitizer).
    EXPECT_EQ(ar.readObject(nullptr), nullptr);
    EXPECT_EQ(ar.damaged(), 1);
    // The table must not keep pointers to the objects destroyed, or a later `destroyReadObjects`
    // would free them again.
    EXPECT_EQ(ar.readObjects->count(), 0u);
}

TEST(Archiver, DestroyReadObjectsReleasesSharedAndLoopedObjectsOnce) {
    // A list that holds itself, the same string twice, and a dictionary whose
    // association is also an element of the list: a destroyDeep would free
    // objects twice; the reading table frees each once.
    String s("twice");
    OrdCollect list;
    Dictionary dict;
    dict.atPut(&s, &s);
    list.add(&list);
    list.add(&s);
    list.add(&s);
    list.add(&dict);
    // The association is stored after its dictionary, so this element is a reference to an object
    // the dictionary has already taken over.
    list.add(dict.first());
    Archiver ar;
    setUp(ar, false);
    ar.storeObject(&list);
    ar.seek(0);
    OrdCollect* back = kindCast<OrdCollect>(ar.readObject(nullptr));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->count(), 5u);
    EXPECT_EQ(back->at(1), back->at(2));
    Dictionary* d = kindCast<Dictionary>(back->at(3));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->first(), back->at(4)) << "the dictionary adopted its association";
    EXPECT_EQ(d->at(back->at(1)), back->at(1));
    ar.destroyReadObjects(); // LeakSanitizer and ASan check the rest
}

TEST(Archiver, DictionariesKeepAssociationsOfTheirOwn) {
    // An archive can make two dictionaries share one association and put a
    // string among associations: after reading, each dictionary owns its
    // associations alone and holds nothing else.
    String k("k"), v("v"), stray("stray");
    Dictionary d1, d2;
    d1.atPut(&k, &v);
    // `add` puts in the association itself, where `atPut` would make a new one; this is how the
    // two dictionaries come to share it.
    d2.add(d1.first());
    d2.add(&stray);
    Archiver ar;
    setUp(ar, false);
    ar.storeObject(&d1);
    ar.storeObject(&d2);
    // The qualified call forgets the elements without destroying them: the association belongs to
    // `d1` and `stray` is on the stack.
    d2.Set::removeAll(); // d2 owns neither

    ar.seek(0);
    Dictionary* e1 = kindCast<Dictionary>(ar.readObject(nullptr));
    Dictionary* e2 = kindCast<Dictionary>(ar.readObject(nullptr));
    ASSERT_NE(e1, nullptr);
    ASSERT_NE(e2, nullptr);
    EXPECT_EQ(e1->count(), 1u);
    EXPECT_EQ(e2->count(), 1u) << "the string is no association";
    Assoc* a1 = kindCast<Assoc>(e1->first());
    Assoc* a2 = kindCast<Assoc>(e2->first());
    ASSERT_NE(a1, nullptr);
    ASSERT_NE(a2, nullptr);
    // The second dictionary has an association of its own, but the key and value objects are the
    // same two, as each was stored only once.
    EXPECT_NE(a1, a2);
    EXPECT_EQ(a1->key, a2->key);
    EXPECT_EQ(a1->value, a2->value);
    String probe("k");
    EXPECT_EQ(textOf(kindCast<String>(e2->at(&probe))), "v");
    EXPECT_EQ(ar.adopt(a1), 0) << "adopted by the first dictionary";
    // Each dictionary destroys its own association; the rest goes with the
    // reading table.
    ar.destroyReadObjects();
}

TEST(Archiver, SetWithItselfAsElementDropsIt) {
    // hash() of such an element would never end.
    String s("s");
    Set set;
    set.add(&s);
    OrdCollect holder;
    holder.add(&set);
    // Written straight into the table because `add` would have to hash the holder, and so never
    // return. The count is set by hand to match.
    set.array.slot(0) = &holder; // the holder holds the set that holds it
    set.numElements = 2;
    Archiver ar;
    setUp(ar, false);
    ar.storeObject(&set);
    ar.seek(0);
    Set* back = kindCast<Set>(ar.readObject(nullptr));
    ASSERT_NE(back, nullptr);
    // Only the string is left: the count is corrected along with the dropped element.
    EXPECT_EQ(back->count(), 1u);
    String probe("s");
    EXPECT_NE(back->find(probe), nullptr);
    ar.destroyReadObjects();
}

// Round trips of the stream classes --------------------------------------

TEST(Archiver, StreamClassesRoundTrip) {
    for (bool text : {false, true}) {
        SCOPED_TRACE(text ? "text" : "binary");
        Stream grown;
        // Seven bytes with a NUL in the middle, so a copy that stops at the NUL would not be
        // equal. The position 2 set next must come back too.
        grown.write("abc\0def", 7);
        grown.seek(2);
        Stream fixed(8);
        // Without flags the stream stays at its fixed room, which tests that the flags are
        // restored and not just left at their defaults.
        fixed.flags = 0;
        fixed.write("xyz", 3);
        TagStream tags;
        tags.write("a <b> c", 7);
        tags.openDelim = '<';
        tags.closeDelim = '>';
        TokenStream tokens;
        tokens.write("one two", 7);

        Archiver ar;
        setUp(ar, text);
        Object* originals[] = {&grown, &fixed, &tags, &tokens};
        for (Object* o : originals)
            ar.storeObject(o);
        ar.seek(0);
        for (Object* o : originals) {
            SCOPED_TRACE(o->isA()->name);
            Owned<Object> back(ar.readObject(nullptr));
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->isA(), o->isA());
            Stream* s = kindCast<Stream>(back.get());
            Stream* orig = kindCast<Stream>(o);
            ASSERT_NE(s, nullptr);
            EXPECT_TRUE(s->isEqual(*orig));
            EXPECT_EQ(s->position, orig->position);
            EXPECT_EQ(s->flags, orig->flags);
            // The order every stream must keep, position within length within capacity, whatever
            // numbers the record gave.
            EXPECT_LE(s->position, s->length);
            EXPECT_LE(s->length, s->capacity);
        }
    }
    // Delimiters and the token set.
    TagStream tags;
    tags.openDelim = '{';
    tags.closeDelim = '}';
    Owned<Object> copy(tags.deepCopy());
    TagStream* t = kindCast<TagStream>(copy.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->openDelim, '{');
    EXPECT_EQ(t->closeDelim, '}');
    TokenStream ts;
    Owned<Object> tcopy(ts.deepCopy());
    TokenStream* tt = kindCast<TokenStream>(tcopy.get());
    ASSERT_NE(tt, nullptr);
    // Compares pointers: the copy uses the one shared set, not a set made for it, in line with
    // `tokens` not being owned.
    EXPECT_EQ(tt->tokens, defaultTokens);
}
