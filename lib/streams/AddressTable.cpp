// Addresses to numbers: linear probing over places of entries, doubling at
// half load.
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
    reallocate(entries, 0);
}

uint32_t AddressTable::slotOf(const void* address) const {
    const uint32_t mask = size - 1;
    uint32_t i = static_cast<uint32_t>(mix(address)) & mask;
    while (slots[i] != 0 && entries[slots[i] - 1].address != address)
        i = (i + 1) & mask;
    return i;
}

intptr_t AddressTable::find(const void* address) const {
    if (size == 0 || address == nullptr)
        return 0;
    const uint32_t s = slots[slotOf(address)];
    return s != 0 ? entries[s - 1].number : 0;
}

void AddressTable::put(const void* address, intptr_t number) {
    if (address == nullptr)
        return;
    if (2 * uint64_t(used + 1) > size && size < maxSize)
        grow();
    uint32_t& s = slots[slotOf(address)];
    if (s == 0) {
        // A table that can grow no more keeps one slot empty, so that every
        // search ends; beyond that nothing more is entered.
        if (used + 1 >= size)
            return;
        if (used == room) {
            room = room == 0 ? 32 : room + room / 2 < maxSize ? room + room / 2 : maxSize;
            entries = static_cast<Entry*>(
                reallocate(entries, static_cast<unsigned>(room * sizeof(Entry))));
        }
        entries[used] = {address, 0};
        s = ++used;
    }
    entries[s - 1].number = number;
}

void AddressTable::grow() {
    // Only the places are laid out again; the entries stay where they are.
    reallocate(slots, 0);
    size = size == 0 ? 64 : 2 * size;
    slots = static_cast<uint32_t*>(reallocate(nullptr, static_cast<unsigned>(size * sizeof(uint32_t))));
    std::memset(slots, 0, size * sizeof(uint32_t));
    for (uint32_t k = 0; k < used; ++k)
        slots[slotOf(entries[k].address)] = k + 1;
}
