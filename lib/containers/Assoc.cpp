// Associations of two objects.
#include "containers/Assoc.h"

#include "containers/IntAssoc.h"
#include "streams/Archiver.h"

ZQ_DEFINE_CLASS(Assoc, Object)

void Assoc::readFrom(Archiver& archiver) {
    key = archiver.readObject(nullptr);
    value = archiver.readObject(nullptr);
}

void Assoc::storeOn(Archiver& archiver) {
    archiver.storeObject(key);
    archiver.storeObject(value);
}

int Assoc::isEqual(const Object& other) const {
    const Assoc* that = kindCast<Assoc>(&other);
    // The fields of an IntAssoc are numbers: nothing to ask for equality.
    if (that == nullptr || kindCast<IntAssoc>(that) != nullptr || key == nullptr ||
        that->key == nullptr)
        return 0;
    return key->isEqual(*that->key);
}

uint32_t Assoc::hash() const { return key != nullptr ? key->hash() : 0; }

int Assoc::destroy() {
    delete this;
    return 1;
}
