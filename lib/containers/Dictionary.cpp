// Dictionaries: associations found through an owned search association.
#include "containers/Dictionary.h"

#include "containers/Assoc.h"
#include "containers/IntAssoc.h"
#include "containers/Iterator.h"
#include "streams/Archiver.h"

ZQ_DEFINE_CLASS(Dictionary, Set)

namespace {
Assoc* makeProbe(const Class* assocClass) {
    if (assocClass != nullptr && assocClass->factory != nullptr) {
        Object* made = assocClass->factory();
        if (Assoc* a = kindCast<Assoc>(made))
            return a;
        if (made != nullptr)
            made->destroy();
    }
    return new (std::nothrow) Assoc();
}
} // namespace

Dictionary::Dictionary() : Set(50), probe(new (std::nothrow) Assoc()) {}

Dictionary::Dictionary(unsigned n) : Set(2 * n), probe(new (std::nothrow) Assoc()) {}

Dictionary::Dictionary(const Class* assocClass) : Set(), probe(makeProbe(assocClass)) {}

Dictionary::Dictionary(const Dictionary& other)
    : Set(), probe(makeProbe(other.probe != nullptr ? other.probe->isA() : AssocCls)) {
    other.copyTo(*this);
}

Dictionary::~Dictionary() {
    Dictionary::removeAll();
    if (probe != nullptr)
        probe->destroy();
    probe = nullptr;
}

void Dictionary::copyTo(Object& dest) const {
    Set* other = kindCast<Set>(&dest);
    if (other == nullptr || other == this)
        return;
    // A dictionary owns its associations: drop the ones it held before.
    if (Dictionary* d = kindCast<Dictionary>(other))
        d->removeAll();
    Set::copyTo(dest);
    for (uint32_t i = 0; i < other->array.capacity; ++i) {
        Object*& e = other->array.slot(i);
        if (e != nullptr)
            e = e->copy();
    }
    other->slotsChanged();
}

void Dictionary::readFrom(Archiver& archiver) {
    removeAll();
    Set::readFrom(archiver);
    // The associations read belong to the archive's reading until someone
    // adopts them. An archive can hand a dictionary anything: an association
    // that another dictionary owns already, the same one twice, an object
    // that is no association. Each association adopted stays; any other is
    // replaced by a copy of its own (same key, so the same slot), and what
    // is no association is dropped.
    bool dropped = false;
    for (uint32_t i = 0; i < array.capacity; ++i) {
        Object*& e = array.slot(i);
        if (e == nullptr)
            continue;
        Assoc* a = kindCast<Assoc>(e);
        if (a != nullptr && archiver.adopt(a))
            continue;
        Object* own = a != nullptr ? a->copy() : nullptr;
        if (kindCast<Assoc>(own) != nullptr) {
            e = own;
            continue;
        }
        if (own != nullptr)
            own->destroy();
        e = nullptr;
        dropped = true;
    }
    slotsChanged();
    if (dropped) {
        numElements = 0;
        for (uint32_t i = 0; i < array.capacity; ++i)
            if (array.slot(i) != nullptr)
                ++numElements;
        rehash(static_cast<int32_t>(array.capacity));
    }
    // The probe is not stored: give it the class of the associations read, so
    // that a dictionary of number associations is searched by number and
    // never takes a number for an object.
    if (Assoc* a = kindCast<Assoc>(first()); a != nullptr && probe != nullptr &&
                                             a->isA() != probe->isA())
        if (Assoc* fresh = makeProbe(a->isA()); fresh != nullptr) {
            probe->destroy();
            probe = fresh;
        }
}

int Dictionary::destroy() {
    delete this;
    return 1;
}

void Dictionary::removeAll() { destroyAll(); }

Assoc* Dictionary::makeAssoc(Object* key, Object* value) {
    if (probe == nullptr)
        return nullptr;
    Object* made = probe->copy();
    Assoc* a = kindCast<Assoc>(made);
    if (a == nullptr) {
        if (made != nullptr)
            made->destroy();
        return nullptr;
    }
    a->key = key;
    a->value = value;
    return a;
}

int Dictionary::atPut(Object* key, Object* value) {
    Assoc* a = makeAssoc(key, value);
    if (a == nullptr)
        return 0;
    if (add(a) != nullptr)
        return 1;
    a->destroy();
    return 0;
}

int Dictionary::atPut(Object* key, intptr_t value) {
    return atPut(key, IntAssoc::asObject(value));
}

Assoc* Dictionary::findAssoc(Object* key) {
    if (probe == nullptr)
        return nullptr;
    probe->key = key;
    return kindCast<Assoc>(find(*probe));
}

Object* Dictionary::at(Object* key) {
    Assoc* a = findAssoc(key);
    return a != nullptr ? a->value : nullptr;
}

int Dictionary::includesKey(Object* key) { return findAssoc(key) != nullptr ? 1 : 0; }

Object* Dictionary::removeKey(Object* key) {
    Assoc* a = findAssoc(key);
    if (a == nullptr)
        return nullptr;
    Object* value = a->value;
    remove(a);
    a->destroy();
    return value;
}

Set* Dictionary::keys() const {
    Set* result = new (std::nothrow) Set();
    if (result == nullptr)
        return nullptr;
    Iterator it(*this);
    while (Object* e = it.next())
        if (const Assoc* a = kindCast<Assoc>(e))
            result->add(a->key);
    return result;
}
