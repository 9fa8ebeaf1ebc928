// Addresses to numbers: linear probing, doubling at half load.
#include "streams/AddressTable.h"

#include "containers/SetIndex.h"
#include "object/Memory.h"

#include <cstring>

namespace {
// Hashed over the whole address, as `AddressAssoc` hashes: nearby addresses
// spread.
uint64_t mix(const void* address) {
    return SetIndex::mix(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(address)));
}
} // namespace

AddressTable::~AddressTable() {
    reallocate(slots, 0);
}

uint32_t AddressTable::slotOf(const void* address) const {
    const uint32_t mask = size - 1;
    uint32_t i = static_cast<uint32_t>(mix(address)) & mask;
    while (slots[i].address != nullptr && slots[i].address != address)
        i = (i + 1) & mask;
    return i;
}

intptr_t AddressTable::find(const void* address) const {
    if (size == 0 || address == nullptr)
        return 0;
    return slots[slotOf(address)].number;
}

void AddressTable::put(const void* address, intptr_t number) {
    if (address == nullptr)
        return;
    if (2 * uint64_t(used + 1) > size && size < maxSize)
        grow();
    Slot& s = slots[slotOf(address)];
    if (s.address == nullptr) {
        // A table that can grow no more keeps one slot empty, so that every
        // search ends; beyond that nothing more is entered.
        if (used + 1 >= size)
            return;
        s.address = address;
        ++used;
    }
    s.number = number;
}

void AddressTable::grow() {
    const uint32_t oldSize = size;
    Slot* old = slots;
    size = oldSize == 0 ? 64 : 2 * oldSize;
    slots = static_cast<Slot*>(reallocate(nullptr, static_cast<unsigned>(size * sizeof(Slot))));
    std::memset(static_cast<void*>(slots), 0, size * sizeof(Slot));
    for (uint32_t i = 0; i < oldSize; ++i)
        if (old[i].address != nullptr)
            slots[slotOf(old[i].address)] = old[i];
    reallocate(old, 0);
}
