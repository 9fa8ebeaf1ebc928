// A cursor over a collection.
#ifndef ZQ_CONTAINERS_ITERATOR_H
#define ZQ_CONTAINERS_ITERATOR_H

#include "object/Object.h"

#include <cstdint>

class Collection;

extern Class* IteratorCls;

/// A position, the element the next step answers, and the collection walked
/// (not owned). All stepping is done by the collection's walking operations.
class Iterator : public Object {
    ZQ_CLASS(Iterator)
public:
    int32_t position = 0;
    Object* current = nullptr;
    const Collection* collection = nullptr;

    Iterator() = default;
    /// Starts a walk over `c` at its first element.
    explicit Iterator(const Collection& c);

    void readFrom(Archiver& archiver) override;
    void storeOn(Archiver& archiver) override;
    int destroy() override;

    /// The next element, or null when the walk is over.
    Object* next();
    /// The previous element, or null.
    Object* prev();
    /// Back to the first element.
    void reset();
    /// To the last element, for a backward walk with `prev`.
    void toLast();
};

#endif
