// A hash table of objects, no two of them equal.
#ifndef ZQ_CONTAINERS_SET_H
#define ZQ_CONTAINERS_SET_H

#include "containers/Collection.h"
#include "containers/ObjArray.h"
#include "containers/SetIndex.h"

#include <cstdint>

extern Class* SetCls;

/// Open addressing with linear probing in an embedded array, kept at most
/// half full: every element sits in the first free slot at or after its home
/// slot `hash() mod size`, wrapping at the end. The set does not own its
/// elements.
///
/// A table of `indexedFrom` slots or more also keeps a side index (never
/// stored): the slots by equality key and the next free slot after each, so
/// that adds and lookups do not walk the long runs that similar hash values
/// make; every element still takes exactly the slot the probing gives it.
/// The equality key combines `hash()` with a finer key: the set's key
/// function when one is given, else for strings their `contentHash`, for
/// associations that of a string key, for number associations the number.
/// Lookups rely on equal objects having equal `hash()` values. Code that
/// writes `array` or its slots directly calls `slotsChanged` afterwards.
class Set : public Collection {
    ZQ_CLASS(Set)
public:
    int32_t numElements = 0;
    ObjArray array;

    /// Empty, with 15 slots.
    Set();
    /// Empty, with `slots` slots (0 slots hold nothing).
    explicit Set(unsigned slots);
    /// The same slots as `other` (elements shared).
    Set(const Set& other);
    Set& operator=(const Set&) = delete;
    ~Set() override;

    void copyTo(Object& dest) const override;
    /// Reads the table and the count. The stored slot positions are kept
    /// when every element is reachable from its home slot; otherwise the
    /// table is rebuilt.
    void readFrom(Archiver& archiver) override;
    void storeOn(Archiver& archiver) override;
    int isEqual(const Object& other) const override;
    uint32_t hash() const override;
    int destroy() override;

    /// Adds `obj`; null for a null `obj`, an equal element already held, or
    /// a table without slots.
    Object* add(Object* obj) override;
    Object* remove(Object* obj) override;
    Object* replace(Object* old, Object* repl) override;
    /// The element `e` with `e.isEqual(key)` on `key`'s probe path, or null.
    Object* find(const Object& key) const override;
    Object* findSame(const Object* obj) const override;
    uint32_t count() const override;
    void iterFirst(Iterator& it) const override;
    void iterLast(Iterator& it) const override;
    Object* iterNext(Iterator& it) const override;
    Object* iterPrev(Iterator& it) const override;
    void destroyAll() override;
    void removeAll() override;

    /// The slot holding that very object, or -1.
    int32_t indexOf(const Object* obj) const;
    /// The slot of an element equal to `key` on its probe path, or -1.
    int32_t indexOfEqual(const Object& key) const;
    /// Rebuilds the table with `newSize` slots (nothing for 0).
    void rehash(int32_t newSize);

    /// A finer equality key: it must answer the same value for any two
    /// objects that `isEqual` can find equal (for example the
    /// `contentHash` of the name they are compared by).
    using KeyFunction = uint64_t (*)(const Object& obj);
    /// Makes `key` the set's key function (null: the built-in one).
    void setKeyFunction(KeyFunction key);
    /// Drops the side index after `array` was changed from outside; it is
    /// rebuilt when next needed.
    void slotsChanged();

    /// Tables with fewer slots are walked as they are.
    static constexpr uint32_t indexedFrom = 64;

private:
    uint32_t home(const Object& obj) const;
    bool reachable() const;
    /// `hash()` combined with the finer key of `obj`.
    uint64_t equalityKey(const Object& obj) const;
    /// Whether the side index describes the table, rebuilt if it must be;
    /// false for a small table.
    bool indexReady() const;
    /// The slot of the element equal to `key` (whose equality key is
    /// `keyCode`) nearest after `key`'s home, through the side index.
    int32_t indexedSlotOf(const Object& key, uint64_t keyCode) const;

    KeyFunction keyFunction = nullptr;
    mutable SetIndex side;
};

#endif
