// Addresses to numbers: linear probing over places of entries, doubling at
// three quarters' load.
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
    reallocate(addresses, 0);
    reallocate(numbers, 0);
}

// Answers the slot that holds `address`, or the empty slot where its search ended, which `put`
// then fills. A slot packs a one-based place in `addresses` with hash bits as a tag; 0 means
// empty. The mask needs `size` to be a non-zero power of two, and the loop ends only because some
// slot stays empty.
uint32_t AddressTable::slotOf(const void* address) const {
    const uint32_t mask = size - 1;
    const uint64_t h = mix(address);
    const uint32_t tag = static_cast<uint32_t>(h >> 32) & ~placeMask;
    uint32_t i = static_cast<uint32_t>(h) & mask;
    for (;; i = (i + 1) & mask) {
        const uint32_t s = slots[i];
        // The tag spares most reads of `addresses`, but different addresses can share a tag, so
        // the address itself decides.
        if (s == 0 || ((s & ~placeMask) == tag && addresses[(s & placeMask) - 1] == address))
            return i;
    }
}

intptr_t AddressTable::find(const void* address) const {
    if (size == 0 || address == nullptr)
        return 0;
    const uint32_t s = slots[slotOf(address)] & placeMask;
    if (s == 0)
        return 0;
    // Without a `numbers` array an entry's number is its place: the third address entered answers
    // 3.
    return numbers != nullptr ? numbers[s - 1] : static_cast<intptr_t>(s);
}

// Switches from implied to stored numbers, writing out first what `find` answered so far.
void AddressTable::ownNumbers() {
    if (numbers != nullptr)
        return;
    numbers = static_cast<intptr_t*>(reallocate(nullptr, static_cast<unsigned>(room * sizeof(intptr_t))));
    for (uint32_t k = 0; k < used; ++k)
        numbers[k] = static_cast<intptr_t>(k) + 1;
}

void AddressTable::put(const void* address, intptr_t number) {
    if (address == nullptr)
        return;
    // With 64 slots the 48th entry still fits (192 > 192 is false) and the 49th doubles the table.
    // A size of 0 also grows here, before `slotOf` needs slots.
    if (4 * uint64_t(used + 1) > 3 * uint64_t(size) && size < maxSize)
        grow();
    // Taken after `grow`, which replaces the slot array and would leave an earlier reference
    // dangling.
    uint32_t& s = slots[slotOf(address)];
    if (s == 0) {
        // A table that can grow no more keeps one slot empty, so that every
        // search ends; beyond that nothing more is entered.
        if (used + 1 >= size)
            return;
        if (used == room) {
            const uint32_t more = room == 0 ? 32 : room + room / 2 < maxSize ? room + room / 2 : maxSize;
            addresses = static_cast<const void**>(
                reallocate(addresses, static_cast<unsigned>(more * sizeof(const void*))));
            if (numbers != nullptr)
                numbers = static_cast<intptr_t*>(
                    reallocate(numbers, static_cast<unsigned>(more * sizeof(intptr_t))));
            room = more;
        }
        addresses[used] = address;
        if (numbers != nullptr)
            numbers[used] = static_cast<intptr_t>(used) + 1;
        ++used;
        // `used` is already incremented, so it is the new entry's one-based place.
        s = (static_cast<uint32_t>(mix(address) >> 32) & ~placeMask) | used;
    }
    const uint32_t place = s & placeMask;
    // Numbers handed out as 1, 2, 3 in order of entry never need the second array.
    if (numbers == nullptr && number == static_cast<intptr_t>(place))
        return;
    ownNumbers();
    numbers[place - 1] = number;
}

void AddressTable::grow() {
    // Only the places are laid out again; the entries stay where they are.
    reallocate(slots, 0);
    size = size == 0 ? 64 : 2 * size;
    slots = static_cast<uint32_t*>(reallocate(nullptr, static_cast<unsigned>(size * sizeof(uint32_t))));
    std::memset(slots, 0, size * sizeof(uint32_t));
    const uint32_t mask = size - 1;
    for (uint32_t k = 0; k < used; ++k) {
        const uint64_t h = mix(addresses[k]);
        uint32_t i = static_cast<uint32_t>(h) & mask;
        // Entries are distinct, so the first empty slot will do without comparing addresses.
        while (slots[i] != 0)
            i = (i + 1) & mask;
        slots[i] = (static_cast<uint32_t>(h >> 32) & ~placeMask) | (k + 1);
    }
}
