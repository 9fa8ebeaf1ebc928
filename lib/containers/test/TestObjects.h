// Small element classes shared by the collection tests.
#ifndef ZQ_CONTAINERS_TEST_TESTOBJECTS_H
#define ZQ_CONTAINERS_TEST_TESTOBJECTS_H

#include "object/Object.h"

#include <cstdint>

extern Class* KeyedCls;

/// An element with a chosen hash: equal when the ids are equal. Lets tests
/// place elements in chosen slots of a set.
class Keyed : public Object {
    ZQ_CLASS(Keyed)
public:
    uint32_t code = 0;
    int id = 0;
    int* destroyed = nullptr;

    Keyed() = default;
    Keyed(uint32_t c, int i, int* destroyCounter = nullptr) : code(c), id(i), destroyed(destroyCounter) {}

    /// Calls of `isEqual` on any `Keyed`, for tests that count comparisons.
    static inline long comparisons = 0;

    uint32_t hash() const override { return code; }
    int isEqual(const Object& other) const override {
        ++comparisons;
        const Keyed* k = kindCast<Keyed>(&other);
        return k != nullptr && k->id == id;
    }
    int destroy() override {
        if (destroyed != nullptr)
            ++*destroyed;
        delete this;
        return 1;
    }
    int addTo(int* total) {
        *total += id;
        return 0;
    }
};

#endif
