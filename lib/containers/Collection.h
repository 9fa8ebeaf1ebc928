// The abstract protocol of object collections.
#ifndef ZQ_CONTAINERS_COLLECTION_H
#define ZQ_CONTAINERS_COLLECTION_H

#include "object/Object.h"

#include <cstdint>

class Iterator;
class Method;

extern Class* CollectionCls;

/// Adding, removing, finding, counting and walking objects. Holds no data and
/// cannot be instantiated; a collection does not own its elements unless
/// `destroyAll` or `destroyDeep` is called.
class Collection : public Object {
    ZQ_CLASS(Collection)
public:
    /// Adds `obj`; returns it, or null when the collection refuses it.
    virtual Object* add(Object* obj) = 0;
    /// Removes that very object; returns it, or null when it was not held.
    virtual Object* remove(Object* obj) = 0;
    /// Puts `repl` in the place of that very `old`; returns `old`, or null.
    virtual Object* replace(Object* old, Object* repl) = 0;
    /// A held element equal to `key`, or null.
    virtual Object* find(const Object& key) const = 0;
    /// `obj` when that very object is held, else null.
    virtual Object* findSame(const Object* obj) const = 0;
    /// The number of elements.
    virtual uint32_t count() const = 0;
    /// Sets `it` so that the next `iterNext` answers the first element.
    virtual void iterFirst(Iterator& it) const = 0;
    /// Sets `it` so that the next `iterPrev` answers the last element.
    virtual void iterLast(Iterator& it) const = 0;
    /// Answers `it`'s current element and advances; null when the walk is over.
    virtual Object* iterNext(Iterator& it) const = 0;
    /// Answers `it`'s current element and steps back; null when the walk is over.
    virtual Object* iterPrev(Iterator& it) const = 0;
    /// Destroys every element and empties the collection.
    virtual void destroyAll() = 0;
    /// `destroyAll`, then destroys the collection itself; returns 1.
    virtual int destroyDeep();
    /// Empties the collection without destroying the elements.
    virtual void removeAll() = 0;

    /// The first element of a forward walk, or null.
    Object* first() const;
    /// The last element of a backward walk, or null when empty.
    Object* last() const;
    /// Removes the element equal to `key`; returns it or null.
    Object* removeEqual(const Object& key);
    /// Replaces the element equal to `key` by `repl`; returns it or null.
    Object* replaceEqual(const Object& key, Object* repl);
    /// Removes an element equal to `obj` if there is one, then adds `obj`;
    /// returns the removed element, or `obj` when none was removed.
    Object* replaceOrAdd(Object* obj);
    /// Adds every element of `from`.
    void addAll(const Collection& from);
    /// Calls `method` on every element of a forward walk.
    void forEach(const Method& method) const;
    void forEach(const Method& method, intptr_t a1) const;
    void forEach(const Method& method, intptr_t a1, intptr_t a2) const;
    void forEach(const Method& method, intptr_t a1, intptr_t a2, intptr_t a3) const;
    /// Calls `method` on every element of a backward walk.
    void reverseForEach(const Method& method) const;
    void reverseForEach(const Method& method, intptr_t a1) const;
};

#endif
