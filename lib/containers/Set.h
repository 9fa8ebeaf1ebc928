// A hash table of objects, no two of them equal.
#ifndef ZQ_CONTAINERS_SET_H
#define ZQ_CONTAINERS_SET_H

#include "containers/Collection.h"
#include "containers/ObjArray.h"

#include <cstdint>

extern Class* SetCls;

/// Open addressing with linear probing in an embedded array, kept at most
/// half full: every element sits in the first free slot at or after its home
/// slot `hash() mod size`, wrapping at the end. The set does not own its
/// elements.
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

private:
    uint32_t home(const Object& obj) const;
    bool reachable() const;
};

#endif
