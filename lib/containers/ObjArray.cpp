// Arrays of object pointers: slot access, searches and archiving.
#include "containers/ObjArray.h"

#include "streams/Archiver.h"

#include <cstring>

// Keeps object pointers in the raw storage of Container by fixing the element width at the size of
// a pointer. Searches work either by address, through indexOf, or by the key's isEqual, through
// indexOfEqual, and the remaining lookups build on those two. Slots may be null anywhere, so code
// that calls into an element tests it first.
ZQ_DEFINE_CLASS(ObjArray, Container)

ObjArray::ObjArray() : Container() {
    // The width must be set before resize, because the base constructor leaves it 0 and storage is
    // sized in elements of that width.
    width = sizeof(Object*);
    resize(10);
}

ObjArray::ObjArray(unsigned n) : Container() {
    width = sizeof(Object*);
    resize(n);
}

ObjArray::ObjArray(const ObjArray& other) : Container() {
    width = sizeof(Object*);
    other.copyTo(*this);
}

ObjArray::~ObjArray() = default;

void ObjArray::readFrom(Archiver& archiver) {
    int32_t n = 0;
    archiver.readLong(n);
    // The qualified call releases the storage; this class's own clear would only null the slots
    // and keep their count.
    Container::clear();
    width = sizeof(Object*);
    // Every slot takes at least one byte of the archive.
    if (!archiver.acceptElements(n, 1))
        return;
    resize(static_cast<uint32_t>(n));
    for (uint32_t i = 0; i < capacity; ++i)
        slot(i) = archiver.readObject(nullptr);
}

void ObjArray::storeOn(Archiver& archiver) {
    archiver.storeLong(static_cast<int32_t>(capacity));
    for (uint32_t i = 0; i < capacity; ++i)
        archiver.storeObject(slot(i));
}

int ObjArray::isEqual(const Object& other) const {
    const ObjArray* that = kindCast<ObjArray>(&other);
    if (that == nullptr || that->capacity != capacity)
        return 0;
    for (uint32_t i = 0; i < capacity; ++i) {
        Object* a = slot(i);
        Object* b = that->slot(i);
        // Exactly one null means unequal. Two nulls match, and the next test skips them.
        if ((a == nullptr) != (b == nullptr))
            return 0;
        if (a != nullptr && !a->isEqual(*b))
            return 0;
    }
    return 1;
}

uint32_t ObjArray::hash() const {
    if (data == nullptr)
        return 0;
    // A plain sum that skips nulls, so the order of the elements does not affect the hash.
    uint32_t h = 0;
    for (uint32_t i = 0; i < capacity; ++i)
        if (slot(i) != nullptr)
            h += slot(i)->hash();
    return h;
}

int ObjArray::destroy() {
    delete this;
    return 1;
}

uint32_t ObjArray::size() const { return capacity; }

void ObjArray::clear() {
    if (data != nullptr)
        std::memset(data, 0, std::size_t(capacity) * width);
}

Object* ObjArray::at(int32_t index) const {
    if (index < 0 || data == nullptr || static_cast<uint32_t>(index) >= capacity)
        return nullptr;
    return slot(static_cast<uint32_t>(index));
}

void ObjArray::put(int32_t index, Object* obj) {
    if (index < 0)
        return;
    uint32_t i = static_cast<uint32_t>(index);
    // With 10 slots, put(10, x) grows the array to 15, while put(20, x) resizes it to exactly 21.
    if (i == capacity)
        grow();
    else if (i > capacity)
        resize(i + 1);
    slot(i) = obj;
}

void ObjArray::destroyAll() {
    for (uint32_t i = 0; i < capacity; ++i) {
        if (Object* e = slot(i)) {
            // The slot is nulled before destroy runs, so the array no longer holds the pointer
            // while the element is going away.
            slot(i) = nullptr;
            e->destroy();
        }
    }
}

int32_t ObjArray::indexOf(const Object* obj) const {
    if (obj == nullptr || data == nullptr)
        return -1;
    for (uint32_t i = 0; i < capacity; ++i)
        if (slot(i) == obj)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t ObjArray::indexOfEqual(const Object& key) const {
    if (data == nullptr)
        return -1;
    // The key is the receiver of isEqual, so its class decides what counts as equal.
    for (uint32_t i = 0; i < capacity; ++i)
        if (slot(i) != nullptr && key.isEqual(*slot(i)))
            return static_cast<int32_t>(i);
    return -1;
}

int ObjArray::includesEqual(const Object& key) const { return indexOfEqual(key) != -1 ? 1 : 0; }

Object* ObjArray::findSame(const Object* obj) const {
    return indexOf(obj) != -1 ? const_cast<Object*>(obj) : nullptr;
}

Object* ObjArray::findEqual(const Object& key) const {
    int32_t i = indexOfEqual(key);
    return i == -1 ? nullptr : slot(static_cast<uint32_t>(i));
}
