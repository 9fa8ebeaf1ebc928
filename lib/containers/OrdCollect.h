// An ordered collection of object pointers.
#ifndef ZQ_CONTAINERS_ORDCOLLECT_H
#define ZQ_CONTAINERS_ORDCOLLECT_H

#include "containers/Collection.h"
#include "containers/ObjArray.h"

#include <cstdint>

extern Class* OrdCollectCls;

/// Elements in insertion order in the slots 0 to `numElements` - 1 of an
/// embedded array; every slot above is null. A null element is possible (and
/// ends a walk early). The collection does not own its elements.
class OrdCollect : public Collection {
    ZQ_CLASS(OrdCollect)
public:
    ObjArray array;
    uint32_t numElements = 0;

    /// Empty, with 10 slots.
    OrdCollect();
    /// Empty, with `room` slots.
    explicit OrdCollect(unsigned room);
    /// The same elements as `other` (shared).
    OrdCollect(const OrdCollect& other);
    OrdCollect& operator=(const OrdCollect&) = delete;
    ~OrdCollect() override;

    void copyTo(Object& dest) const override;
    void readFrom(Archiver& archiver) override;
    /// Trims the array to the elements (the live collection keeps the
    /// trimmed array), then writes the count and the array.
    void storeOn(Archiver& archiver) override;
    int isEqual(const Object& other) const override;
    uint32_t hash() const override;
    int destroy() override;

    Object* add(Object* obj) override;
    Object* remove(Object* obj) override;
    Object* replace(Object* old, Object* repl) override;
    /// The lowest element `e` with `key.isEqual(e)`, or null.
    Object* find(const Object& key) const override;
    Object* findSame(const Object* obj) const override;
    uint32_t count() const override;
    void iterFirst(Iterator& it) const override;
    void iterLast(Iterator& it) const override;
    Object* iterNext(Iterator& it) const override;
    Object* iterPrev(Iterator& it) const override;
    void destroyAll() override;
    void removeAll() override;

    /// Inserts `obj` before element `index` (negative: at the end; beyond
    /// the end: at the end too). Returns `obj`.
    virtual Object* insertAt(int32_t index, Object* obj);
    /// Removes and returns element `index`; null outside 0..count-1.
    virtual Object* removeAt(int32_t index);

    /// The element at `index`, or null outside the elements.
    Object* at(int32_t index) const;
    /// The lowest index holding that very object, or -1 (also for null).
    int32_t indexOf(const Object* obj) const;
    /// The lowest index whose element `e` gives `key.isEqual(e)`, or -1.
    int32_t indexOfEqual(const Object& key) const;
    /// Reorders the elements by `method` (a compare-like member function of
    /// the elements taking one object): ascending when `ascending` is
    /// non-zero. An exchange sort's order: not stable.
    void sort(int32_t ascending, const Method& method);

private:
    void makeRoom();
};

#endif
