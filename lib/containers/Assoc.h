// An association of two objects.
#ifndef ZQ_CONTAINERS_ASSOC_H
#define ZQ_CONTAINERS_ASSOC_H

#include "object/Object.h"

extern Class* AssocCls;

/// A key and a value, neither owned. Equal to another association whose key
/// equals this (non-null) key.
class Assoc : public Object {
    ZQ_CLASS(Assoc)
public:
    Object* key = nullptr;
    Object* value = nullptr;

    Assoc() = default;
    Assoc(Object* k, Object* v) : key(k), value(v) {}

    void readFrom(Archiver& archiver) override;
    void storeOn(Archiver& archiver) override;
    int isEqual(const Object& other) const override;
    uint32_t hash() const override;
    int destroy() override;
};

#endif
