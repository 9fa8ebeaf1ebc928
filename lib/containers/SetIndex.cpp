// The side index of a set's table: keys to slots, and the next free slot.
#include "containers/SetIndex.h"

#include "object/Memory.h"

#include <cstring>

namespace {
// Beyond this the arrays would not fit the allocator's sizes.
constexpr uint32_t largestTable = 1u << 27;
} // namespace

SetIndex::~SetIndex() {
    clear();
}

void SetIndex::clear() {
    reallocate(keys, 0);
    reallocate(next, 0);
    reallocate(entries, 0);
    keys = nullptr;
    next = nullptr;
    entries = nullptr;
    tableSeen = nullptr;
    slots = used = entryMask = 0;
    nextStale = false;
}

bool SetIndex::reset(const void* table, uint32_t size) {
    clear();
    if (table == nullptr || size == 0 || size > largestTable)
        return false;
    uint32_t room = 2;
    while (room <= size)
        room *= 2;
    keys = static_cast<uint64_t*>(reallocate(nullptr, size * unsigned(sizeof *keys)));
    next = static_cast<uint32_t*>(reallocate(nullptr, size * unsigned(sizeof *next)));
    entries = static_cast<int32_t*>(reallocate(nullptr, room * unsigned(sizeof *entries)));
    for (uint32_t i = 0; i < size; ++i)
        next[i] = i;
    std::memset(entries, 0xFF, room * sizeof *entries); // every entry `none`
    entryMask = room - 1;
    slots = size;
    tableSeen = table;
    return true;
}

uint32_t SetIndex::positionOf(uint64_t key) const {
    return static_cast<uint32_t>(mix(key)) & entryMask;
}

void SetIndex::insert(uint32_t slot, uint64_t key) {
    keys[slot] = key;
    uint32_t p = positionOf(key);
    while (entries[p] != none)
        p = (p + 1) & entryMask;
    entries[p] = static_cast<int32_t>(slot);
    ++used;
    next[slot] = slot + 1 == slots ? 0 : slot + 1;
}

uint32_t SetIndex::entryOf(uint32_t slot) const {
    uint32_t p = positionOf(keys[slot]);
    while (entries[p] != static_cast<int32_t>(slot))
        p = (p + 1) & entryMask;
    return p;
}

void SetIndex::dropEntry(uint32_t entry) {
    // Backward shift: an entry after the hole moves into it unless its own
    // position lies cyclically after the hole and at or before the entry.
    uint32_t hole = entry;
    for (uint32_t q = (hole + 1) & entryMask; entries[q] != none; q = (q + 1) & entryMask) {
        uint32_t own = positionOf(keys[entries[q]]);
        bool stays = hole <= q ? (own > hole && own <= q) : (own > hole || own <= q);
        if (!stays) {
            entries[hole] = entries[q];
            hole = q;
        }
    }
    entries[hole] = none;
}

void SetIndex::erase(uint32_t slot) {
    dropEntry(entryOf(slot));
    --used;
    next[slot] = slot;
    nextStale = true;
}

void SetIndex::move(uint32_t from, uint32_t to) {
    entries[entryOf(from)] = static_cast<int32_t>(to);
    keys[to] = keys[from];
    next[to] = to + 1 == slots ? 0 : to + 1;
    next[from] = from;
    nextStale = true;
}

void SetIndex::relinkFree() {
    // A slot is occupied exactly when it does not point at itself.
    for (uint32_t i = 0; i < slots; ++i)
        if (next[i] != i)
            next[i] = i + 1 == slots ? 0 : i + 1;
    nextStale = false;
}

uint32_t SetIndex::freeSlotFrom(uint32_t slot) {
    if (used >= slots || slot >= slots)
        return slots;
    if (nextStale)
        relinkFree();
    uint32_t i = slot;
    while (next[i] != i) {
        next[i] = next[next[i]];
        i = next[i];
    }
    return i;
}

uint32_t SetIndex::firstOf(uint64_t key) const {
    return positionOf(key);
}

int32_t SetIndex::nextOf(uint64_t key, uint32_t& cursor) const {
    while (entries[cursor] != none) {
        int32_t s = entries[cursor];
        cursor = (cursor + 1) & entryMask;
        if (keys[s] == key)
            return s;
    }
    return none;
}
