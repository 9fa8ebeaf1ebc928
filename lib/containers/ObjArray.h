// An index-addressed array of object pointers.
#ifndef ZQ_CONTAINERS_OBJARRAY_H
#define ZQ_CONTAINERS_OBJARRAY_H

#include "containers/Container.h"

#include <cstdint>

extern Class* ObjArrayCls;

/// A `Container` whose elements are object pointers (slots), null until
/// something is stored. The array never owns what its slots point to, except
/// through `destroyAll`.
class ObjArray : public Container {
    ZQ_CLASS(ObjArray)
public:
    /// 10 null slots.
    ObjArray();
    /// `slots` null slots.
    explicit ObjArray(unsigned slots);
    /// The same slots as `other`, objects shared.
    ObjArray(const ObjArray& other);
    ~ObjArray() override;

    void readFrom(Archiver& archiver) override;
    void storeOn(Archiver& archiver) override;
    int isEqual(const Object& other) const override;
    uint32_t hash() const override;
    int destroy() override;
    uint32_t size() const override;
    /// Nulls every slot; the slot count stays.
    void clear() override;

    /// The element in slot `index`; null outside the slots.
    Object* at(int32_t index) const;
    /// Stores `obj` in slot `index`, growing by half at the end and to
    /// exactly `index` + 1 slots further out. Negative indices store nothing.
    void put(int32_t index, Object* obj);
    /// Destroys the element of every non-null slot and nulls the slot.
    void destroyAll();
    /// The lowest slot holding that very object, or -1 (also for null).
    int32_t indexOf(const Object* obj) const;
    /// The lowest slot whose element `e` gives `key.isEqual(e)`, or -1.
    int32_t indexOfEqual(const Object& key) const;
    /// 1 when `indexOfEqual(key)` finds a slot.
    int includesEqual(const Object& key) const;
    /// `obj` when some slot holds that very object, else null.
    Object* findSame(const Object* obj) const;
    /// The element found by `indexOfEqual`, or null.
    Object* findEqual(const Object& key) const;

    /// Slot access without bounds checks, for the collections built on it.
    Object*& slot(uint32_t index) { return slots()[index]; }
    Object* slot(uint32_t index) const { return slots()[index]; }

private:
    Object** slots() const { return reinterpret_cast<Object**>(data); }
};

#endif
