// Address-keyed associations for the archiver's identity tables.
#include "streams/AddressAssoc.h"

ZQ_DEFINE_CLASS(AddressAssoc, IntAssoc)

uint64_t AddressAssoc::mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

uint32_t AddressAssoc::hash() const {
    // Every key bit reaches the low 32 bits that the table's modulo uses.
    return static_cast<uint32_t>(mix(static_cast<uint64_t>(keyNumber())));
}

int AddressAssoc::destroy() {
    delete this;
    return 1;
}
