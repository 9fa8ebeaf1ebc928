// Associations of two numbers.
#include "containers/IntAssoc.h"

#include "streams/Archiver.h"

// Stores two numbers in the pointer fields inherited from Assoc, compares and hashes by the key
// number alone, and archives key then value in the order readFrom expects.
ZQ_DEFINE_CLASS(IntAssoc, Assoc)

void IntAssoc::readFrom(Archiver& archiver) {
    int32_t k = 0;
    int32_t v = 0;
    archiver.readLong(k);
    archiver.readLong(v);
    setKeyNumber(k);
    setValueNumber(v);
}

void IntAssoc::storeOn(Archiver& archiver) {
    archiver.storeLong(static_cast<int32_t>(keyNumber()));
    archiver.storeLong(static_cast<int32_t>(valueNumber()));
}

int IntAssoc::isEqual(const Object& other) const {
    const IntAssoc* that = kindCast<IntAssoc>(&other);
    return that != nullptr && that->keyNumber() == keyNumber() ? 1 : 0;
}

// Keys 8 to 15 all hash to 1, so isEqual has to tell them apart; key -1 hashes to 32767.
uint32_t IntAssoc::hash() const {
    // Arithmetic shift keeps the sign; the mask keeps 15 bits.
    return static_cast<uint32_t>((keyNumber() >> 3) & 0x7FFF);
}

int IntAssoc::destroy() {
    delete this;
    return 1;
}
