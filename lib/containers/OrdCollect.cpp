// Ordered collections: indexed insertion and removal, walks and sorting.
#include "containers/OrdCollect.h"

#include "containers/Iterator.h"
#include "object/Method.h"
#include "streams/Archiver.h"

#include <cstring>

// Keeps the elements packed at the front of an embedded ObjArray, with numElements marking where
// they end and the array's capacity giving the room available. Insertion makes room first and then
// shifts elements up; removal shifts them down and nulls the slot left over. Lookups stop at
// numElements, not at the capacity. Walks keep their state in the Iterator, which holds the
// element to be answered next, so each step returns that one and loads its neighbour.
ZQ_DEFINE_CLASS(OrdCollect, Collection)

OrdCollect::OrdCollect() = default;

OrdCollect::OrdCollect(unsigned room) : array(room) {}

OrdCollect::OrdCollect(const OrdCollect& other) : Collection() { other.copyTo(*this); }

OrdCollect::~OrdCollect() = default;

void OrdCollect::copyTo(Object& dest) const {
    OrdCollect* other = kindCast<OrdCollect>(&dest);
    if (other == nullptr || other == this)
        return;
    array.copyTo(other->array);
    other->numElements = numElements;
}

void OrdCollect::readFrom(Archiver& archiver) {
    int32_t n = 0;
    archiver.readLong(n);
    numElements = 0;
    array.clear();
    // The archive must fill the embedded array itself; any other answer means the data does not
    // match, and the collection is left without slots.
    if (archiver.readObject(&array) != &array) {
        archiver.markDamaged();
        array.resize(0);
    }
    // A count above the slots read, or below zero, contradicts them.
    uint32_t count = n < 0 ? 0 : static_cast<uint32_t>(n);
    // With 5 slots read, a stored count of 7 becomes 5 and a count of -1 becomes 0; both mark the
    // archive damaged.
    if (n < 0 || count > array.capacity) {
        archiver.markDamaged();
        count = count > array.capacity ? array.capacity : count;
    }
    // Slots above the count must be null, so whatever was read into them is dropped.
    for (uint32_t i = count; i < array.capacity; ++i)
        array.slot(i) = nullptr;
    numElements = count;
}

void OrdCollect::storeOn(Archiver& archiver) {
    archiver.storeLong(static_cast<int32_t>(numElements));
    // After this the array is full, so the next add has to grow it. An empty collection gives up
    // its storage altogether.
    array.resize(numElements);
    archiver.storeObject(&array);
}

int OrdCollect::isEqual(const Object& other) const {
    const OrdCollect* that = kindCast<OrdCollect>(&other);
    if (that == nullptr)
        return 0;
    return array.isEqual(that->array);
}

uint32_t OrdCollect::hash() const {
    uint32_t h = 0;
    Iterator it(*this);
    while (Object* e = it.next())
        h += e->hash();
    return h;
}

int OrdCollect::destroy() {
    delete this;
    return 1;
}

// Called before a slot is written at numElements: with 10 elements in 10 slots, the array grows to
// 15.
void OrdCollect::makeRoom() {
    if (numElements >= array.capacity)
        array.grow();
}

Object* OrdCollect::add(Object* obj) {
    makeRoom();
    array.slot(numElements++) = obj;
    return obj;
}

Object* OrdCollect::remove(Object* obj) {
    int32_t i = indexOf(obj);
    return i < 0 ? nullptr : removeAt(i);
}

Object* OrdCollect::replace(Object* old, Object* repl) {
    int32_t i = indexOf(old);
    if (i < 0)
        return nullptr;
    array.slot(static_cast<uint32_t>(i)) = repl;
    return old;
}

Object* OrdCollect::find(const Object& key) const {
    int32_t i = indexOfEqual(key);
    return i < 0 ? nullptr : array.slot(static_cast<uint32_t>(i));
}

Object* OrdCollect::findSame(const Object* obj) const {
    return indexOf(obj) < 0 ? nullptr : const_cast<Object*>(obj);
}

uint32_t OrdCollect::count() const { return numElements; }

void OrdCollect::iterFirst(Iterator& it) const {
    it.position = 0;
    it.current = numElements != 0 ? array.slot(0) : nullptr;
}

void OrdCollect::iterLast(Iterator& it) const {
    // Without this test, numElements - 1 would wrap around to the largest unsigned value and index
    // far outside the array.
    if (numElements == 0) {
        iterFirst(it);
        return;
    }
    it.position = static_cast<int32_t>(numElements - 1);
    it.current = array.slot(numElements - 1);
}

// Answers the element loaded earlier and loads the following one. After the last element, position
// equals numElements and current is null, so further calls answer null.
Object* OrdCollect::iterNext(Iterator& it) const {
    Object* answer = it.current;
    if (it.position >= 0 && static_cast<uint32_t>(it.position) < numElements) {
        ++it.position;
        it.current = static_cast<uint32_t>(it.position) < numElements
                         ? array.slot(static_cast<uint32_t>(it.position))
                         : nullptr;
    } else {
        it.current = nullptr;
    }
    return answer;
}

Object* OrdCollect::iterPrev(Iterator& it) const {
    Object* answer = it.current;
    // With three elements and a start at the last, the calls answer elements 2, 1 and 0. The third
    // call finds position 0 and nulls current, which ends the walk.
    if (it.position > 0 && static_cast<uint32_t>(it.position) <= numElements) {
        --it.position;
        it.current = array.slot(static_cast<uint32_t>(it.position));
    } else {
        it.current = nullptr;
    }
    return answer;
}

void OrdCollect::destroyAll() {
    Iterator it(*this);
    it.toLast();
    // prev has already loaded the preceding element when it answers this one, so the walk does not
    // go back to an element after destroying it.
    while (Object* e = it.prev())
        e->destroy();
    array.clear();
    numElements = 0;
}

void OrdCollect::removeAll() {
    array.clear();
    numElements = 0;
}

Object* OrdCollect::insertAt(int32_t index, Object* obj) {
    uint32_t at = index < 0 || static_cast<uint32_t>(index) > numElements
                      ? numElements
                      : static_cast<uint32_t>(index);
    makeRoom();
    // Shifting starts at the top so that no element is overwritten before it has moved. Inserting
    // at 1 among three elements copies slot 2 to 3, then 1 to 2, and leaves slot 1 for the new
    // one.
    for (uint32_t i = numElements; i > at; --i)
        array.slot(i) = array.slot(i - 1);
    array.slot(at) = obj;
    ++numElements;
    return obj;
}

Object* OrdCollect::removeAt(int32_t index) {
    if (index < 0 || static_cast<uint32_t>(index) >= numElements)
        return nullptr;
    uint32_t at = static_cast<uint32_t>(index);
    Object* removed = array.slot(at);
    // Writing the bound as i + 1 < numElements avoids a subtraction. Removing element 1 of four
    // copies slot 2 to 1 and slot 3 to 2.
    for (uint32_t i = at; i + 1 < numElements; ++i)
        array.slot(i) = array.slot(i + 1);
    --numElements;
    // numElements, already lowered, is now the index of the vacated last slot; nulling it keeps
    // the slots above the elements null.
    array.slot(numElements) = nullptr;
    return removed;
}

Object* OrdCollect::at(int32_t index) const {
    if (index < 0 || static_cast<uint32_t>(index) >= numElements)
        return nullptr;
    return array.slot(static_cast<uint32_t>(index));
}

int32_t OrdCollect::indexOf(const Object* obj) const {
    if (obj == nullptr)
        return -1;
    for (uint32_t i = 0; i < numElements; ++i)
        if (array.slot(i) == obj)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t OrdCollect::indexOfEqual(const Object& key) const {
    for (uint32_t i = 0; i < numElements; ++i)
        if (array.slot(i) != nullptr && key.isEqual(*array.slot(i)))
            return static_cast<int32_t>(i);
    return -1;
}

// Once the inner loop ends, slot i holds the element that belongs there. Sorting 3, 1, 2 ascending
// swaps to 1, 3, 2 in the first pass and to 1, 2, 3 in the second. The method runs once for each
// pair whose first element is not null, so four elements take up to 6 calls.
void OrdCollect::sort(int32_t ascending, const Method& m) {
    if (numElements <= 1 || array.data == nullptr)
        return;
    for (uint32_t i = 0; i + 1 < numElements; ++i) {
        for (uint32_t j = i + 1; j < numElements; ++j) {
            // Read again for every j, because a swap may have put another element in slot i.
            Object* a = array.slot(i);
            Object* b = array.slot(j);
            // A positive result means a belongs after b when ascending. A null a yields 0, which
            // neither direction swaps.
            intptr_t r = a != nullptr ? a->perform(m, reinterpret_cast<intptr_t>(b)) : 0;
            if ((ascending != 0 && r > 0) || (ascending == 0 && r < 0)) {
                array.slot(i) = b;
                array.slot(j) = a;
            }
        }
    }
}
