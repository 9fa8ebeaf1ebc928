// Iterators: forwarding to the collection's walking operations.
#include "containers/Iterator.h"

#include "containers/Collection.h"
#include "streams/Archiver.h"

// Holds a cursor whose steps are all carried out by the collection it walks, which updates
// position and current through the reference it receives. An iterator read from an archive has no
// collection.
ZQ_DEFINE_CLASS(Iterator, Object)

Iterator::Iterator(const Collection& c) : collection(&c) { c.iterFirst(*this); }

void Iterator::readFrom(Archiver& archiver) {
    current = archiver.readObject(current);
    int32_t pos = 0;
    int32_t discarded = 0;
    archiver.readLong(pos);
    // The stored address is read only to keep the archive in step with storeOn.
    archiver.readLong(discarded);
    position = pos;
    // With no collection, next and prev answer null, and reset and toLast do nothing.
    collection = nullptr;
}

void Iterator::storeOn(Archiver& archiver) {
    archiver.storeObject(current);
    archiver.storeLong(position);
    // The collection's address means something only inside this process.
    archiver.storeLong(static_cast<int32_t>(reinterpret_cast<uintptr_t>(collection)));
}

int Iterator::destroy() {
    delete this;
    return 1;
}

Object* Iterator::next() { return collection != nullptr ? collection->iterNext(*this) : nullptr; }

Object* Iterator::prev() { return collection != nullptr ? collection->iterPrev(*this) : nullptr; }

void Iterator::reset() {
    if (collection != nullptr)
        collection->iterFirst(*this);
}

void Iterator::toLast() {
    if (collection != nullptr)
        collection->iterLast(*this);
}
