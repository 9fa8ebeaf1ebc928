// Hash sets: linear probing, doubling at half load, cyclic re-packing.
#include "containers/Set.h"

#include "containers/IntAssoc.h"
#include "containers/Iterator.h"
#include "containers/OrdCollect.h"
#include "containers/String.h"
#include "streams/Archiver.h"

ZQ_DEFINE_CLASS(Set, Collection)

Set::Set() : array(15) {}

Set::Set(unsigned slots) : array(slots) {}

Set::Set(const Set& other) : Collection(), array(15) { other.copyTo(*this); }

Set::~Set() = default;

uint32_t Set::home(const Object& obj) const { return obj.hash() % array.capacity; }

namespace {
// The finer key that a set without a key function uses: the number of a
// number association, the text of a string or of an association's string
// key (what their own equality compares), else nothing finer than the hash.
uint64_t builtInKey(const Object& obj) {
    if (const IntAssoc* n = kindCast<IntAssoc>(&obj))
        return static_cast<uint64_t>(n->keyNumber());
    if (const Assoc* a = kindCast<Assoc>(&obj)) {
        const String* key = kindCast<String>(a->key);
        return key != nullptr ? key->contentHash() : 0;
    }
    if (const String* text = kindCast<String>(&obj))
        return text->contentHash();
    return 0;
}

// Cyclic distance from slot `from` up to slot `to` in a table of `size`.
uint32_t distance(uint32_t from, uint32_t to, uint32_t size) {
    return to >= from ? to - from : to + size - from;
}
} // namespace

uint64_t Set::equalityKey(const Object& obj) const {
    uint64_t finer = keyFunction != nullptr ? keyFunction(obj) : builtInKey(obj);
    return finer ^ (static_cast<uint64_t>(obj.hash()) * 0x9E3779B97F4A7C15ull);
}

bool Set::indexReady() const {
    if (array.capacity < indexedFrom || array.data == nullptr)
        return false;
    if (side.isFor(array.data, array.capacity))
        return true;
    if (!side.reset(array.data, array.capacity))
        return false;
    for (uint32_t i = 0; i < array.capacity; ++i)
        if (const Object* e = array.slot(i))
            side.insert(i, equalityKey(*e));
    return true;
}

int32_t Set::indexedSlotOf(const Object& key, uint64_t keyCode) const {
    // Of the elements with this key, the one equal to `key` that the walk
    // from its home would meet first.
    uint32_t size = array.capacity;
    uint32_t from = home(key);
    int32_t best = -1;
    uint32_t bestDistance = size;
    uint32_t cursor = side.firstOf(keyCode);
    for (int32_t s = side.nextOf(keyCode, cursor); s >= 0; s = side.nextOf(keyCode, cursor)) {
        const Object* e = array.slot(static_cast<uint32_t>(s));
        uint32_t d = distance(from, static_cast<uint32_t>(s), size);
        if (e != nullptr && d < bestDistance && e->isEqual(key)) {
            best = s;
            bestDistance = d;
        }
    }
    return best;
}

void Set::setKeyFunction(KeyFunction key) {
    keyFunction = key;
    side.clear();
}

void Set::slotsChanged() {
    side.clear();
}

void Set::copyTo(Object& dest) const {
    Set* other = kindCast<Set>(&dest);
    if (other == nullptr || other == this)
        return;
    array.copyTo(other->array);
    other->numElements = numElements;
    other->side.clear();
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
    uint32_t empty = 0;
    while (empty < size && array.slot(empty) != nullptr)
        ++empty;
    if (empty == size)
        return false; // a full table: walks would never end
    // Once round from an empty slot: an element is reachable when its home
    // lies in the run of occupied slots it stands in, at or before it.
    uint32_t runStart = 1;
    for (uint32_t d = 1; d < size; ++d) {
        uint32_t j = (empty + d) % size;
        const Object* e = array.slot(j);
        if (e == nullptr) {
            runStart = d + 1;
            continue;
        }
        uint32_t h = distance(empty, home(*e), size);
        if (h < runStart || h > d)
            return false;
    }
    // Equal elements share their equality key: only those are compared.
    SetIndex keyed;
    if (!keyed.reset(array.data, size))
        return false;
    for (uint32_t j = 0; j < size; ++j)
        if (const Object* e = array.slot(j))
            keyed.insert(j, equalityKey(*e));
    for (uint32_t j = 0; j < size; ++j) {
        const Object* e = array.slot(j);
        if (e == nullptr)
            continue;
        uint32_t from = home(*e);
        uint64_t code = equalityKey(*e);
        uint32_t cursor = keyed.firstOf(code);
        for (int32_t s = keyed.nextOf(code, cursor); s >= 0; s = keyed.nextOf(code, cursor)) {
            const Object* x = array.slot(static_cast<uint32_t>(s));
            if (distance(from, static_cast<uint32_t>(s), size) < distance(from, j, size) &&
                (x == e || x->isEqual(*e)))
                return false;
        }
    }
    return true;
}

void Set::readFrom(Archiver& archiver) {
    numElements = 0;
    side.clear();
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
    side.clear();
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
    if (indexReady()) {
        uint32_t free = side.freeSlotFrom(i);
        if (free < size && array.slot(free) == nullptr) {
            array.slot(free) = obj;
            side.insert(free, equalityKey(*obj));
            return obj;
        }
        side.clear(); // out of step with the table: walk instead
    }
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
    bool indexed = side.isFor(array.data, size);
    if (indexed)
        side.erase(hole);
    array.slot(hole) = nullptr;
    --numElements;
    // Re-pack the run after the hole. An element moves into the hole unless
    // its home lies cyclically after the hole and at or before its own slot;
    // this keeps runs that wrap past the last slot intact.
    for (uint32_t j = (hole + 1) % size; array.slot(j) != nullptr; j = (j + 1) % size) {
        uint32_t h = home(*array.slot(j));
        bool stays = hole <= j ? (h > hole && h <= j) : (h > hole || h <= j);
        if (!stays) {
            if (indexed)
                side.move(j, hole);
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
    if (indexReady())
        return indexedSlotOf(key, equalityKey(key));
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
    side.clear();
    for (uint32_t i = 0; i < array.capacity; ++i) {
        if (Object* e = array.slot(i)) {
            array.slot(i) = nullptr;
            e->destroy();
        }
    }
    numElements = 0;
}

void Set::removeAll() {
    side.clear();
    array.clear();
    numElements = 0;
}

int32_t Set::indexOf(const Object* obj) const { return array.indexOf(obj); }

void Set::rehash(int32_t newSize) {
    if (newSize <= 0)
        return;
    side.clear();
    if (numElements == 0 || array.data == nullptr) {
        array.resize(static_cast<uint32_t>(newSize));
        array.clear();
        return;
    }
    uint32_t oldSize = array.capacity;
    uint8_t* oldData = array.releaseStorage();
    array.resize(static_cast<uint32_t>(newSize));
    numElements = 0;
    Object** old = reinterpret_cast<Object**>(oldData);
    for (uint32_t i = 0; i < oldSize; ++i)
        if (old[i] != nullptr)
            add(old[i]);
    reallocate(oldData, 0);
}
