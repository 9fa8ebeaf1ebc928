// Numbers kept by address, for the identity tables of the object archive.
#ifndef ZQ_STREAMS_ADDRESSTABLE_H
#define ZQ_STREAMS_ADDRESSTABLE_H

#include <cstdint>

/// A hash table from addresses (of objects or class descriptors) to
/// numbers, with open addressing over a power-of-two table that every bit
/// of the address reaches. The archiver numbers each object it meets with
/// one: a lookup and an entry cost a few steps, with nothing allocated per
/// entry. The addresses are kept in the order entered, the table holding
/// only their places (four bytes a slot, at most three quarters of them
/// used), and the numbers are the places themselves (the first entry 1, the
/// next 2, as the archiver numbers) until one is entered otherwise, so that
/// an archive of many objects takes little room for them (some 17 bytes an
/// entry). Its storage comes from `reallocate`. A null address is never
/// entered.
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
    /// A slot holds the place of an entry plus 1 in its low bits (0 when
    /// empty) and bits of the address's hash above them, so that a search
    /// passes most other entries without reading their addresses.
    static constexpr uint32_t placeBits = 28;
    static constexpr uint32_t placeMask = (1u << placeBits) - 1;
    /// The slot of `address`, or the empty slot where it would go.
    uint32_t slotOf(const void* address) const;
    void grow();
    /// Gives each entry its number of its own, from its place, the first
    /// time an entry is numbered otherwise.
    void ownNumbers();

    uint32_t* slots = nullptr;
    const void** addresses = nullptr;
    /// The numbers of the entries, or null while each is its place plus 1.
    intptr_t* numbers = nullptr;
    uint32_t size = 0; ///< slots, a power of two (0 before the first entry)
    uint32_t used = 0;
    uint32_t room = 0; ///< entries the storage holds
};

#endif
