// Address-keyed associations for dictionaries of objects by identity.
#include "streams/AddressAssoc.h"

#include "containers/SetIndex.h"

ZQ_DEFINE_CLASS(AddressAssoc, IntAssoc)

uint32_t AddressAssoc::hash() const {
    // Every key bit reaches the low 32 bits that the table's modulo uses.
    return static_cast<uint32_t>(SetIndex::mix(static_cast<uint64_t>(keyNumber())));
}

int AddressAssoc::destroy() {
    delete this;
    return 1;
}
