// Address-keyed associations for the archiver's identity tables.
#include "streams/AddressAssoc.h"

ZQ_DEFINE_CLASS(AddressAssoc, IntAssoc)

uint32_t AddressAssoc::hash() const {
    // Every key bit reaches the low 32 bits that the table's modulo uses.
    return static_cast<uint32_t>(mix(static_cast<uint64_t>(keyNumber())));
}

int AddressAssoc::destroy() {
    delete this;
    return 1;
}
