// Operations shared by every collection, written on the walking protocol.
#include "containers/Collection.h"

#include "containers/Iterator.h"
#include "object/Method.h"

// Builds the shared operations of a collection out of the primitives its subclasses supply,
// touching no storage itself. Walks run through an Iterator until it answers null, so a null
// element would cut one short. Operations by equality first find the held element, then hand that
// very pointer to remove or replace, which go by identity.
ZQ_DEFINE_ABSTRACT_CLASS(Collection, Object)

int Collection::destroyDeep() {
    destroyAll();
    return destroy();
}

Object* Collection::first() const {
    Iterator it(*this);
    return it.next();
}

Object* Collection::last() const {
    if (count() == 0)
        return nullptr;
    Iterator it(*this);
    it.toLast();
    return it.prev();
}

Object* Collection::removeEqual(const Object& key) {
    Object* e = find(key);
    if (e != nullptr)
        remove(e);
    return e;
}

Object* Collection::replaceEqual(const Object& key, Object* repl) {
    Object* e = find(key);
    if (e != nullptr)
        replace(e, repl);
    return e;
}

Object* Collection::replaceOrAdd(Object* obj) {
    Object* removed = nullptr;
    // Null skips the lookup, since find needs an object to refer to, and goes straight to add. An
    // equal element leaves before obj enters; otherwise a collection that refuses equals would
    // turn obj down.
    if (obj != nullptr && find(*obj) != nullptr)
        removed = removeEqual(*obj);
    add(obj);
    return removed != nullptr ? removed : obj;
}

void Collection::addAll(const Collection& from) {
    Iterator it(from);
    while (Object* e = it.next())
        add(e);
}

void Collection::forEach(const Method& m) const {
    Iterator it(*this);
    while (Object* e = it.next())
        e->perform(m);
}

void Collection::forEach(const Method& m, intptr_t a1) const {
    Iterator it(*this);
    while (Object* e = it.next())
        e->perform(m, a1);
}

void Collection::forEach(const Method& m, intptr_t a1, intptr_t a2) const {
    Iterator it(*this);
    while (Object* e = it.next())
        e->perform(m, a1, a2);
}

void Collection::forEach(const Method& m, intptr_t a1, intptr_t a2, intptr_t a3) const {
    Iterator it(*this);
    while (Object* e = it.next())
        e->perform(m, a1, a2, a3);
}

void Collection::reverseForEach(const Method& m) const {
    Iterator it(*this);
    it.toLast();
    while (Object* e = it.prev())
        e->perform(m);
}

void Collection::reverseForEach(const Method& m, intptr_t a1) const {
    Iterator it(*this);
    it.toLast();
    while (Object* e = it.prev())
        e->perform(m, a1);
}
