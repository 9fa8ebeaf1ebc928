// Hash sets: linear probing, doubling at half load, cyclic re-packing.
#include "containers/Set.h"

#include "containers/IntAssoc.h"
#include "containers/Iterator.h"
#include "containers/OrdCollect.h"
#include "streams/Archiver.h"

ZQ_DEFINE_CLASS(Set, Collection)

Set::Set() : array(15) {}

Set::Set(unsigned slots) : array(slots) {}

Set::Set(const Set& other) : Collection(), array(15) { other.copyTo(*this); }

Set::~Set() = default;

uint32_t Set::home(const Object& obj) const { return obj.hash() % array.capacity; }

void Set::copyTo(Object& dest) const {
    Set* other = kindCast<Set>(&dest);
    if (other == nullptr || other == this)
        return;
    array.copyTo(other->array);
    other->numElements = numElements;
}

namespace {
// Deepest nesting of collections, arrays and associations that `hashEnds`
// follows.
constexpr uint32_t hashDepthLimit = 200;

// Whether `hash` and `isEqual` of `e` end after few steps. They follow the
// elements of collections and arrays and the keys of associations; an
// archive can make an object hold itself, where both recurse without end, or
// share one object so often that they take exponential time. Every slot
// looked at takes one of `steps`.
bool hashEnds(const Object& e, uint32_t depth, uint64_t& steps) {
    if (depth > hashDepthLimit)
        return false;
    const ObjArray* slots = nullptr;
    if (const OrdCollect* c = kindCast<OrdCollect>(&e))
        slots = &c->array;
    else if (const Set* s = kindCast<Set>(&e))
        slots = &s->array;
    else if (const ObjArray* o = kindCast<ObjArray>(&e))
        slots = o;
    else if (kindCast<IntAssoc>(&e) != nullptr)
        return true;
    else if (const Assoc* a = kindCast<Assoc>(&e)) {
        if (a->key == nullptr)
            return true;
        if (steps == 0)
            return false;
        --steps;
        return hashEnds(*a->key, depth + 1, steps);
    } else
        return true;
    if (slots->data == nullptr)
        return true;
    for (uint32_t i = 0; i < slots->capacity; ++i) {
        if (steps == 0)
            return false;
        --steps;
        if (const Object* x = slots->slot(i); x != nullptr && !hashEnds(*x, depth + 1, steps))
            return false;
    }
    return true;
}
} // namespace

// True when every element can be reached from its home slot without crossing
// an empty slot and no element before it on that path is equal to it (or is
// the same object): the table is what adding its elements would have made.
bool Set::reachable() const {
    uint32_t size = array.capacity;
    if (size == 0 || array.data == nullptr)
        return true;
    for (uint32_t j = 0; j < size; ++j) {
        const Object* e = array.slot(j);
        if (e == nullptr)
            continue;
        for (uint32_t i = home(*e); i != j; i = (i + 1) % size) {
            const Object* x = array.slot(i);
            if (x == nullptr || x == e || x->isEqual(*e))
                return false;
        }
    }
    return true;
}

void Set::readFrom(Archiver& archiver) {
    numElements = 0;
    array.clear();
    if (archiver.readObject(&array) != &array) {
        archiver.markDamaged();
        array.resize(15);
        array.clear();
    }
    // The stored count must be the number of slots in use; the set counts
    // them itself all the same.
    int32_t stored = 0;
    archiver.readLong(stored);
    int64_t used = 0;
    for (uint32_t i = 0; i < array.capacity; ++i)
        if (array.slot(i) != nullptr)
            ++used;
    if (used != stored)
        archiver.markDamaged();
    int32_t occupied = 0;
    for (uint32_t i = 0; i < array.capacity; ++i) {
        Object*& e = array.slot(i);
        if (e == nullptr)
            continue;
        if (hashEnds(*e, 0, archiver.checkSteps))
            ++occupied;
        else
            e = nullptr; // it can be in no set: leave it to the archive
    }
    numElements = occupied;
    // Keep the stored slots when they are what adding would have made (so
    // the stored walking order stays); otherwise rebuild the table.
    bool overloaded = 2 * static_cast<int64_t>(occupied) > static_cast<int64_t>(array.capacity);
    if (overloaded || !reachable())
        rehash(static_cast<int32_t>(array.capacity < 15 ? 15 : array.capacity));
}

void Set::storeOn(Archiver& archiver) {
    archiver.storeObject(&array);
    archiver.storeLong(numElements);
}

int Set::isEqual(const Object& other) const {
    const Set* that = kindCast<Set>(&other);
    if (that == nullptr || that->numElements != numElements)
        return 0;
    Iterator it(*this);
    while (Object* e = it.next())
        if (that->find(*e) == nullptr)
            return 0;
    return 1;
}

uint32_t Set::hash() const {
    uint32_t h = 0;
    Iterator it(*this);
    while (Object* e = it.next())
        h += e->hash();
    return h;
}

int Set::destroy() {
    delete this;
    return 1;
}

Object* Set::add(Object* obj) {
    if (obj == nullptr || array.capacity == 0 || array.data == nullptr)
        return nullptr;
    if (find(*obj) != nullptr)
        return nullptr;
    ++numElements;
    if (2 * static_cast<int64_t>(numElements) > static_cast<int64_t>(array.capacity)) {
        rehash(static_cast<int32_t>(2 * array.capacity));
        ++numElements;
    }
    uint32_t size = array.capacity;
    uint32_t i = home(*obj);
    while (array.slot(i) != nullptr)
        i = (i + 1) % size;
    array.slot(i) = obj;
    return obj;
}

Object* Set::remove(Object* obj) {
    int32_t found = indexOf(obj);
    if (found < 0)
        return nullptr;
    uint32_t size = array.capacity;
    uint32_t hole = static_cast<uint32_t>(found);
    Object* removed = array.slot(hole);
    array.slot(hole) = nullptr;
    --numElements;
    // Re-pack the run after the hole. An element moves into the hole unless
    // its home lies cyclically after the hole and at or before its own slot;
    // this keeps runs that wrap past the last slot intact.
    for (uint32_t j = (hole + 1) % size; array.slot(j) != nullptr; j = (j + 1) % size) {
        uint32_t h = home(*array.slot(j));
        bool stays = hole <= j ? (h > hole && h <= j) : (h > hole || h <= j);
        if (!stays) {
            array.slot(hole) = array.slot(j);
            array.slot(j) = nullptr;
            hole = j;
        }
    }
    return removed;
}

Object* Set::replace(Object* old, Object* repl) {
    Object* removed = remove(old);
    if (removed != nullptr)
        add(repl);
    return removed;
}

int32_t Set::indexOfEqual(const Object& key) const {
    uint32_t size = array.capacity;
    if (size == 0 || array.data == nullptr)
        return -1;
    uint32_t i = home(key);
    for (uint32_t steps = 0; steps < size; ++steps) {
        Object* e = array.slot(i);
        if (e == nullptr)
            return -1;
        if (e->isEqual(key))
            return static_cast<int32_t>(i);
        i = (i + 1) % size;
    }
    return -1;
}

Object* Set::find(const Object& key) const {
    int32_t i = indexOfEqual(key);
    return i < 0 ? nullptr : array.slot(static_cast<uint32_t>(i));
}

Object* Set::findSame(const Object* obj) const {
    return indexOf(obj) < 0 ? nullptr : const_cast<Object*>(obj);
}

uint32_t Set::count() const { return static_cast<uint32_t>(numElements); }

void Set::iterFirst(Iterator& it) const {
    it.position = -1;
    iterNext(it);
}

void Set::iterLast(Iterator& it) const {
    it.position = static_cast<int32_t>(array.capacity);
    iterPrev(it);
}

Object* Set::iterNext(Iterator& it) const {
    int32_t size = static_cast<int32_t>(array.capacity);
    if (it.position >= size) {
        it.current = nullptr;
        return nullptr;
    }
    if (it.position < -1)
        it.position = -1;
    Object* answer = it.position == -1 ? nullptr : array.slot(static_cast<uint32_t>(it.position));
    int32_t p = it.position + 1;
    while (p < size && array.slot(static_cast<uint32_t>(p)) == nullptr)
        ++p;
    it.position = p;
    it.current = p < size ? array.slot(static_cast<uint32_t>(p)) : nullptr;
    return answer;
}

Object* Set::iterPrev(Iterator& it) const {
    int32_t size = static_cast<int32_t>(array.capacity);
    if (it.position > size)
        it.position = size;
    if (it.position < -1) {
        it.position = -1;
        it.current = nullptr;
        return nullptr;
    }
    Object* answer = it.position == -1 || it.position == size
                         ? nullptr
                         : array.slot(static_cast<uint32_t>(it.position));
    int32_t p = it.position - 1;
    while (p >= 0 && array.slot(static_cast<uint32_t>(p)) == nullptr)
        --p;
    it.position = p;
    it.current = p >= 0 ? array.slot(static_cast<uint32_t>(p)) : nullptr;
    return answer;
}

void Set::destroyAll() {
    for (uint32_t i = 0; i < array.capacity; ++i) {
        if (Object* e = array.slot(i)) {
            array.slot(i) = nullptr;
            e->destroy();
        }
    }
    numElements = 0;
}

void Set::removeAll() {
    array.clear();
    numElements = 0;
}

int32_t Set::indexOf(const Object* obj) const { return array.indexOf(obj); }

void Set::rehash(int32_t newSize) {
    if (newSize <= 0)
        return;
    if (numElements == 0 || array.data == nullptr) {
        array.resize(static_cast<uint32_t>(newSize));
        array.clear();
        return;
    }
    uint8_t* oldData = array.data;
    uint32_t oldSize = array.capacity;
    array.data = nullptr;
    array.capacity = 0;
    array.resize(static_cast<uint32_t>(newSize));
    numElements = 0;
    Object** old = reinterpret_cast<Object**>(oldData);
    for (uint32_t i = 0; i < oldSize; ++i)
        if (old[i] != nullptr)
            add(old[i]);
    reallocate(oldData, 0);
}
