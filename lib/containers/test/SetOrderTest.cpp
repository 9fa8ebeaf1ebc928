// The slots of sets and dictionaries and their stored forms, pinned to the
// values the plain probing of every add has always given: the tables below
// were taken from the library before lookups and adds got their side index.
#include "containers/Assoc.h"
#include "containers/Dictionary.h"
#include "containers/IntAssoc.h"
#include "containers/Iterator.h"
#include "containers/Set.h"
#include "containers/String.h"
#include "streams/Archiver.h"

#include "TestObjects.h"
#include "support/ClassNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds sets and dictionaries by a table of recipes and compares each result with recorded
// numbers: element count, table size, a digest of the slots and, for most recipes, a digest of the
// archived bytes. The digest takes one byte at a time, so it depends on order, and one element in
// another slot changes it. A recipe draws its elements from a `Pool`, which has to outlive the
// set, as the set holds bare pointers. The test digests the slots, then stores the set, and
// destroys it before the pool goes.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void add(const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // The "|" closes each text, so that "ab" then "c" (ab|c|) does not digest like "a" then "bc"
    // (a|bc|). An empty text still leaves its mark.
    void add(const std::string& s) {
        add(s.data(), s.size());
        add("|", 1);
    }
};

// What identifies an element in a layout: its text, or its number.
std::string tagOf(const Object* e) {
    // Asked before the `Assoc` test, so an element that passes both is tagged by its number and
    // not by its key.
    if (const IntAssoc* n = kindCast<IntAssoc>(e))
        return "#" + std::to_string(n->keyNumber());
    // Only the key goes into the tag. A wrong value under a right key leaves the layout digest
    // unchanged and can show only in the stored form.
    if (const Assoc* a = kindCast<Assoc>(e))
        return "=" + tagOf(a->key);
    // Built from data and length, so a NUL inside the text counts too; a string without storage
    // gives an empty tag.
    if (const String* s = kindCast<String>(e))
        return s->data == nullptr ? std::string()
                                  : std::string(reinterpret_cast<char*>(s->data), s->length);
    if (const Keyed* k = kindCast<Keyed>(e))
        return "k" + std::to_string(k->id);
    return "?";
}

// Every slot in order (an empty one as "-"): the walking order and where
// each element sits.
uint64_t layoutOf(const Set& set) {
    Digest d;
    // Runs over the whole capacity and not just the elements, because the gaps are part of what is
    // pinned.
    for (uint32_t i = 0; i < set.array.capacity; ++i) {
        const Object* e = set.array.slot(i);
        d.add(e == nullptr ? std::string("-") : tagOf(e));
        // Each element is the one its own key finds.
        if (e != nullptr && set.find(*e) != e)
            ADD_FAILURE() << "slot " << i << " not found by its own key";
    }
    // The walk must agree with the slots.
    Digest w;
    Iterator it(set);
    uint32_t walked = 0;
    while (Object* e = it.next()) {
        w.add(tagOf(e));
        ++walked;
    }
    // Digests the filled slots without the "-" marks, since the iterator passes over empty slots
    // and `d` could not be compared with `w`.
    Digest again;
    for (uint32_t i = 0; i < set.array.capacity; ++i)
        if (const Object* e = set.array.slot(i))
            again.add(tagOf(e));
    EXPECT_EQ(w.h, again.h) << "the walk does not follow the slots";
    // Catches an element counter that has drifted from the slots, which the two digests alone
    // would not show.
    EXPECT_EQ(walked, set.count());
    return d.h;
}

uint64_t storedFormOf(Set& set) {
    Archiver ar;
    // Set before anything is stored, as the archive is given no buffer of its own to write into.
    ar.flags |= Stream::growable;
    ar.storeObject(&set);
    Digest d;
    d.add(ar.data, ar.length);
    return d.h;
}

// Owns the objects a case makes, and what the archives of a case read.
struct Pool {
    // Held by pointer so that the elements stay where they are when the vectors grow; sets keep
    // the addresses handed out earlier.
    std::vector<std::unique_ptr<String>> strings;
    std::vector<std::unique_ptr<Keyed>> keyed;
    std::vector<std::unique_ptr<Archiver>> readers;
    String* text(const std::string& s) {
        strings.push_back(std::make_unique<String>(s.c_str()));
        return strings.back().get();
    }
    // `set` stored and read back as a new set, which the caller owns.
    Set* readBack(Set& set) {
        // The archive goes into `readers` and not on the stack because what it read, the elements
        // included, has to last as long as the pool.
        readers.push_back(std::make_unique<Archiver>());
        Archiver& ar = *readers.back();
        ar.flags |= Stream::growable;
        ar.storeObject(&set);
        // Back to the start, since storing left the position behind the last byte written.
        ar.seek(0);
        Set* back = kindCast<Set>(ar.readObject(nullptr));
        EXPECT_NE(back, nullptr);
        // From here the set is the caller's to destroy, while the elements read with it stay with
        // the archive until `~Pool`.
        ar.adopt(back);
        return back;
    }
    // The body runs before the members are destroyed, so the archives still exist while they give
    // up their objects.
    ~Pool() {
        for (auto& ar : readers)
            ar->destroyReadObjects();
    }
};

struct Case {
    const char* name;
    // Fills the set and answers it; `pool` keeps the elements alive.
    std::function<Set*(Pool&)> build;
    // When false, the test skips the stored form and the 0 in `storedForm` is not compared with
    // anything.
    bool stored;         // whether the stored form is pinned too
    uint32_t count;      // elements at the end
    uint32_t slots;      // table size at the end
    uint64_t layout;     // digest of the slots
    uint64_t storedForm; // digest of the stored form (when `stored`)
};

// Adds the names numbered `from` up to but not including `to`. What `add` answers is ignored on
// purpose: one recipe passes names the set already has, and the pool owns the refused copies as
// well.
Set* addNames(Pool& pool, Set* set, uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to; ++i)
        set->add(pool.text(className(i)));
    return set;
}

// A new dictionary of the first `n` names, each with its number as text.
Dictionary* addNumberedNames(Pool& pool, uint32_t n) {
    Dictionary* d = new Dictionary();
    for (uint32_t i = 0; i < n; ++i)
        d->atPut(pool.text(className(i)), pool.text(std::to_string(i)));
    return d;
}

// Removes every `step`-th element in walking order, by identity.
void removeEvery(Set& set, uint32_t step) {
    // Collected first and removed afterwards, because a removal may move other elements of the run
    // and upset a walk in progress. With a step of 3, elements 0, 3, 6 and so on of the walk go;
    // the step must not be 0.
    std::vector<Object*> doomed;
    Iterator it(set);
    uint32_t i = 0;
    while (Object* e = it.next())
        if (i++ % step == 0)
            doomed.push_back(e);
    for (Object* e : doomed)
        EXPECT_EQ(set.remove(e), e);
}

std::vector<Case> cases() {
    std::vector<Case> c;
    c.push_back({"40 names", [](Pool& p) { return addNames(p, new Set(), 0, 40); }, true, 40, 120,
                 0x6adebac0a7dca2abull, 0x0643de8b1f01a7a3ull});
    c.push_back({"700 names", [](Pool& p) { return addNames(p, new Set(), 0, 700); }, true, 700,
                 1920, 0xafdb49c376d98943ull, 0x8c8a612a569484e9ull});
    c.push_back({"6000 names", [](Pool& p) { return addNames(p, new Set(), 0, 6000); }, true, 6000,
                 15360, 0x60fe0ef0ebc4db38ull, 0xc904a3f64c4797b1ull});
    c.push_back({"names added twice, the copies refused",
                 [](Pool& p) {
                     Set* s = addNames(p, new Set(), 0, 3000);
                     // A thousand new strings equal to ones already in the set: all are refused,
                     // so the count ends at 3000 + 500 = 3500.
                     addNames(p, s, 1000, 2000);
                     return addNames(p, s, 3000, 3500);
                 },
                 false, 3500, 7680, 0x8b1e642b9fd43cdfull, 0x0ull});
    c.push_back({"every third removed, then more added",
                 [](Pool& p) {
                     Set* s = addNames(p, new Set(), 0, 4000);
                     // Takes out 1334 of 4000, leaving 2666; the thousand names added next make
                     // 3666. The table keeps the 15360 slots it had grown to.
                     removeEvery(*s, 3);
                     return addNames(p, s, 4000, 5000);
                 },
                 true, 3666, 15360, 0x321534077887462dull, 0xfa995d723611e640ull});
    c.push_back({"removed and added in turn",
                 [](Pool& p) {
                     Set* s = addNames(p, new Set(), 0, 500);
                     for (uint32_t i = 0; i < 2000; ++i) {
                         s->add(p.text(className(500 + i)));
                         String key(className(i).c_str());
                         // `remove` goes by identity, so the equal `key` has to be turned into the
                         // stored element by `find` first. Each round adds one and removes the
                         // oldest, so names 2000 to 2499 are left, still 500.
                         s->remove(s->find(key));
                     }
                     return s;
                 },
                 true, 500, 1920, 0x223853612a1abb5bull, 0x73a5d4b9844dcf7full});
    c.push_back({"replaced by new names",
                 [](Pool& p) {
                     Set* s = addNames(p, new Set(), 0, 1500);
                     for (uint32_t i = 0; i < 1500; i += 4) {
                         String key(className(i).c_str());
                         // Every fourth name, 375 in all, gives way to one numbered from 9000 up,
                         // so no newcomer equals an element already present and the count stays
                         // 1500.
                         s->replace(s->find(key), p.text(className(9000 + i)));
                     }
                     return s;
                 },
                 true, 1500, 3840, 0x111ae2dcfbfdc0faull, 0x717996db750be3cfull});
    c.push_back({"rehashed to odd sizes",
                 [](Pool& p) {
                     Set* s = addNames(p, new Set(), 0, 900);
                     // Neither 1999 nor 2003 can be reached by doubling, so the homes differ from
                     // those of a table that grew by itself. At the end 1000 elements fill just
                     // under half of 2003 slots.
                     s->rehash(1999);
                     addNames(p, s, 900, 1000);
                     s->rehash(2003);
                     return s;
                 },
                 true, 1000, 2003, 0x707c1f1ec38d0dbaull, 0x53c5444dcb6857fdull});
    c.push_back({"dictionary of names, some keys removed",
                 [](Pool& p) {
                     Dictionary* d = addNumberedNames(p, 2500);
                     // Drops 500 of 2500 keys, found by equality through a temporary string; the
                     // 300 pairs added below give 2300.
                     for (uint32_t i = 0; i < 2500; i += 5) {
                         String key(className(i).c_str());
                         d->removeKey(&key);
                     }
                     for (uint32_t i = 2500; i < 2800; ++i)
                         d->atPut(p.text(className(i)), p.text(std::to_string(i)));
                     return static_cast<Set*>(d);
                 },
                 true, 2300, 6400, 0x9926f8fbf85dc98eull, 0x43cb614e2898657full});
    c.push_back({"dictionary of numbers sharing hash values",
                 [](Pool&) {
                     // For i = 0, 40 and 80 the keys are 0, 262144 and 524288, which share a hash.
                     // The 3000 distinct keys thus have 40 hash values, 75 keys to each, and make
                     // long runs.
                     Dictionary* d = new Dictionary(IntAssocCls);
                     // Keys 2^18 apart share IntAssoc's 15-bit hash.
                     for (long i = 0; i < 3000; ++i)
                         d->atPut(IntAssoc::asObject((i % 40) * 8 + (i / 40) * 262144),
                                  IntAssoc::asObject(i));
                     // Must repeat the key formula of the loop above exactly. It removes 429 keys,
                     // leaving 2571.
                     for (long i = 0; i < 3000; i += 7)
                         d->removeKey(IntAssoc::asObject((i % 40) * 8 + (i / 40) * 262144));
                     return static_cast<Set*>(d);
                 },
                 true, 2571, 7680, 0x105acbb7f8ea7bd8ull, 0x5d12cdab0b0e7810ull});
    c.push_back({"runs wrapping past the last slot",
                 [](Pool& p) {
                     // Large enough that 1800 elements stay under half full: a doubling would give
                     // every element a new home and the runs would no longer wrap.
                     Set* s = new Set(4099);
                     for (int i = 0; i < 1800; ++i) {
                         // Homes in the last 20 slots of 4099.
                         p.keyed.push_back(std::make_unique<Keyed>(4079u + uint32_t(i % 20), i));
                         s->add(p.keyed.back().get());
                     }
                     std::vector<Object*> doomed;
                     // 200 elements leave gaps on both sides of the wrap, and the 200 added
                     // afterwards, with homes 4090 to 4098, have to settle among them. The count
                     // returns to 1800.
                     for (int i = 0; i < 1800; i += 9)
                         doomed.push_back(p.keyed[size_t(i)].get());
                     for (Object* e : doomed)
                         s->remove(e);
                     for (int i = 1800; i < 2000; ++i) {
                         p.keyed.push_back(std::make_unique<Keyed>(4090u + uint32_t(i % 9), i));
                         s->add(p.keyed.back().get());
                     }
                     return s;
                 },
                 false, 1800, 4099, 0x6532b058d009da6eull, 0x0ull});
    c.push_back({"names read back as stored",
                 [](Pool& p) {
                     // The original is deleted when the builder returns, so what gets digested is
                     // the set read from the archive alone.
                     std::unique_ptr<Set> s(addNames(p, new Set(), 0, 3000));
                     return p.readBack(*s);
                 },
                 true, 3000, 7680, 0x3aad1db42de9d771ull, 0x3ce3905814be145dull});
    c.push_back({"names read back with the first and last element swapped",
                 [](Pool& p) {
                     std::unique_ptr<Set> s(addNames(p, new Set(), 0, 3000));
                     uint32_t first = 0, last = s->array.capacity - 1;
                     while (s->array.slot(first) == nullptr)
                         ++first;
                     while (s->array.slot(last) == nullptr)
                         --last;
                     // Written straight into the slots, past `add`, so neither name needs to sit
                     // where a lookup would look for it. The set read back must still pass the
                     // find check in `layoutOf`. Its digest differs from the previous recipe's
                     // although the names are the same.
                     std::swap(s->array.slot(first), s->array.slot(last));
                     return p.readBack(*s);
                 },
                 true, 3000, 7680, 0x45dd1e7f938a600bull, 0xbde14a27fc1365fdull});
    c.push_back({"names read back with one of them twice",
                 [](Pool& p) {
                     std::unique_ptr<Set> s(addNames(p, new Set(), 0, 2000));
                     // The same element again in the free slot after its own.
                     uint32_t j = 1;
                     // Stops at the first empty slot with a filled one before it; `j` starts at 1
                     // because slot `j - 1` is read.
                     while (s->array.slot(j) != nullptr || s->array.slot(j - 1) == nullptr)
                         ++j;
                     s->array.slot(j) = s->array.slot(j - 1);
                     // `add` would refuse the duplicate, so the count is raised by hand to agree
                     // with the slots. The set is stored with 2001 entries, and the expected 2000
                     // shows that reading drops the second one.
                     ++s->numElements;
                     return p.readBack(*s);
                 },
                 true, 2000, 7680, 0x2d2ffc9b7fd8adb3ull, 0x34af14bf7bc7c770ull});
    c.push_back({"dictionary of names copied",
                 [](Pool& p) {
                     std::unique_ptr<Dictionary> d(addNumberedNames(p, 1500));
                     // The source dictionary is deleted on return, so the copy is digested after
                     // its original has gone.
                     return static_cast<Set*>(new Dictionary(*d));
                 },
                 true, 1500, 3200, 0xf0e4ee3a561fe7c4ull, 0xd7eda424fa5ac1a1ull});
    // Expects the same two digests as the copied dictionary above: copying and reading back must
    // put the pairs into the same slots.
    c.push_back({"dictionary of names read back",
                 [](Pool& p) {
                     std::unique_ptr<Dictionary> d(addNumberedNames(p, 1500));
                     return p.readBack(*d);
                 },
                 true, 1500, 3200, 0xf0e4ee3a561fe7c4ull, 0xd7eda424fa5ac1a1ull});
    return c;
}

} // namespace

TEST(SetOrder, SlotsAndStoredFormsAsThePlainProbingPutsThem) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Pool pool;
        // The checks below are EXPECTs, so a mismatch still reaches `destroy` and the remaining
        // recipes run.
        Set* set = c.build(pool);
        EXPECT_EQ(set->count(), c.count);
        EXPECT_EQ(set->array.capacity, c.slots);
        uint64_t layout = layoutOf(*set);
        uint64_t stored = c.stored ? storedFormOf(*set) : 0;
        EXPECT_EQ(layout, c.layout);
        if (c.stored) {
            EXPECT_EQ(stored, c.storedForm);
        }
        // Before the end of the loop body, where the pool frees the elements the set still points
        // to.
        set->destroy();
    }
}
