// Numbers kept by address, for the identity tables of the object archive.
#ifndef ZQ_STREAMS_ADDRESSTABLE_H
#define ZQ_STREAMS_ADDRESSTABLE_H

#include <cstdint>

/// A hash table from addresses (of objects or class descriptors) to
/// numbers, with open addressing over a power-of-two table that every bit
/// of the address reaches. The archiver numbers each object it meets with
/// one: a lookup and an entry cost a few steps, with nothing allocated per
/// entry. The entries are kept in the order made, the table holding only
/// their places (four bytes a slot), so that an archive of many objects
/// takes little room for them. Its storage comes from `reallocate`. A null
/// address is never entered.
class AddressTable {
public:
    AddressTable() = default;
    AddressTable(const AddressTable&) = delete;
    AddressTable& operator=(const AddressTable&) = delete;
    ~AddressTable();

    /// The number entered for `address`, or 0 when there is none.
    intptr_t find(const void* address) const;
    /// Enters `number` for `address`, replacing what was entered for it.
    void put(const void* address, intptr_t number);
    /// The number of addresses entered.
    uint32_t count() const { return used; }

private:
    /// The most slots a table takes (their bytes stay below 4 GiB).
    static constexpr uint32_t maxSize = 1u << 27;
    struct Entry {
        const void* address;
        intptr_t number;
    };
    /// The slot of `address`, or the empty slot where it would go.
    uint32_t slotOf(const void* address) const;
    void grow();

    /// Each slot holds the place of an entry plus 1, 0 when empty.
    uint32_t* slots = nullptr;
    Entry* entries = nullptr;
    uint32_t size = 0; ///< slots, a power of two (0 before the first entry)
    uint32_t used = 0;
    uint32_t room = 0; ///< entries the storage holds
};

#endif
