// An association of two numbers.
#ifndef ZQ_CONTAINERS_INTASSOC_H
#define ZQ_CONTAINERS_INTASSOC_H

#include "containers/Assoc.h"

#include <cstdint>

extern Class* IntAssocCls;

/// An `Assoc` whose two fields hold numbers as wide as a pointer (an object
/// address can be a key). Archived as two 32-bit numbers.
class IntAssoc : public Assoc {
    ZQ_CLASS(IntAssoc)
public:
    IntAssoc() = default;
    IntAssoc(intptr_t k, intptr_t v) : Assoc(asObject(k), asObject(v)) {}

    intptr_t keyNumber() const { return reinterpret_cast<intptr_t>(key); }
    intptr_t valueNumber() const { return reinterpret_cast<intptr_t>(value); }
    void setKeyNumber(intptr_t k) { key = asObject(k); }
    void setValueNumber(intptr_t v) { value = asObject(v); }

    void readFrom(Archiver& archiver) override;
    void storeOn(Archiver& archiver) override;
    /// 1 when `other` is an `IntAssoc` with the same key number.
    int isEqual(const Object& other) const override;
    /// (key shifted right arithmetically by 3) AND 0x7FFF.
    uint32_t hash() const override;
    int destroy() override;

    /// A number carried in an object-pointer field; never dereferenced.
    static Object* asObject(intptr_t n) { return reinterpret_cast<Object*>(n); }
};

#endif
