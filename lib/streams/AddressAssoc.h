// An association keyed by an address, hashed over the whole address.
#ifndef ZQ_STREAMS_ADDRESSASSOC_H
#define ZQ_STREAMS_ADDRESSASSOC_H

#include "containers/IntAssoc.h"

#include <cstdint>

extern Class* AddressAssocCls;

/// An `IntAssoc` whose key is the address of an object or class descriptor,
/// for dictionaries of objects by identity. `IntAssoc`'s own hash keeps 15
/// bits of the key, which crowds thousands of nearby addresses into a few
/// long runs of a table; this hash mixes every bit of the address. Equality
/// and the archive form are `IntAssoc`'s.
class AddressAssoc : public IntAssoc {
    ZQ_CLASS(AddressAssoc)
public:
    AddressAssoc() = default;
    AddressAssoc(const void* address, intptr_t v)
        : IntAssoc(reinterpret_cast<intptr_t>(address), v) {}

    uint32_t hash() const override;
    int destroy() override;

};

#endif
