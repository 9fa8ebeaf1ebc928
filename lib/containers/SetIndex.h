// What a large set keeps beside its table: slots by key, and free slots.
#ifndef ZQ_CONTAINERS_SETINDEX_H
#define ZQ_CONTAINERS_SETINDEX_H

#include <cstdint>

/// The side index of one table of slots: for each occupied slot the key of
/// its element, a table from keys to the slots holding them, and for each
/// slot the next free slot at or after it. It only answers where things
/// are; which slot an element takes is decided by the set, exactly as
/// linear probing decides it. Nothing of it is stored or visible. Slots are
/// numbered from 0; keys are any 64-bit values (equal elements must have
/// equal keys, unequal ones may share a key).
class SetIndex {
public:
    /// A 64-bit finaliser: every bit of `x` reaches the low bits, which pick
    /// an entry of a hash table.
    static uint64_t mix(uint64_t x) {
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        x *= 0xc4ceb9fe1a85ec53ULL;
        x ^= x >> 33;
        return x;
    }

    SetIndex() = default;
    SetIndex(const SetIndex&) = delete;
    SetIndex& operator=(const SetIndex&) = delete;
    ~SetIndex();

    /// Forgets the table; `isFor` answers false until the next `reset`.
    void clear();
    /// Starts over for the table `table` of `size` slots, all of them free;
    /// false (and clear) for a table without slots or too large to index.
    bool reset(const void* table, uint32_t size);
    /// Whether the index was last reset for this very table and size.
    bool isFor(const void* table, uint32_t size) const {
        return table != nullptr && table == tableSeen && size == slots;
    }

    /// The element now in the free slot `slot` has the key `key`.
    void insert(uint32_t slot, uint64_t key);
    /// The element in `slot` left the table.
    void erase(uint32_t slot);
    /// The element in `from` moved to the free slot `to`.
    void move(uint32_t from, uint32_t to);

    /// The first free slot at or after `slot`, wrapping at the end; `slots`
    /// when none is free.
    uint32_t freeSlotFrom(uint32_t slot);

    /// Where a walk over the slots of one key starts.
    uint32_t firstOf(uint64_t key) const;
    /// The next slot whose element has the key `key`, moving `cursor` (from
    /// `firstOf`) on; -1 when there is none left.
    int32_t nextOf(uint64_t key, uint32_t& cursor) const;

private:
    static constexpr int32_t none = -1;

    uint32_t positionOf(uint64_t key) const;
    /// The entry of the table from keys that points at `slot`.
    uint32_t entryOf(uint32_t slot) const;
    void dropEntry(uint32_t entry);
    /// Rebuilds `next` after slots became free.
    void relinkFree();

    const void* tableSeen = nullptr;
    uint32_t slots = 0;
    uint32_t used = 0;
    /// Key of the element in each occupied slot.
    uint64_t* keys = nullptr;
    /// For each slot: itself when free, else a slot further on with only
    /// occupied slots between (union-find with path halving).
    uint32_t* next = nullptr;
    bool nextStale = false;
    /// Open addressing on the key: slot numbers, `none` when empty; a power
    /// of two at least as large as the table, so at most half full.
    int32_t* entries = nullptr;
    uint32_t entryMask = 0;
};

#endif
