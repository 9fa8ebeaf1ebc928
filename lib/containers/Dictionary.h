// A set of key/value associations, found by key.
#ifndef ZQ_CONTAINERS_DICTIONARY_H
#define ZQ_CONTAINERS_DICTIONARY_H

#include "containers/Set.h"

#include <cstdint>

class Assoc;

extern Class* DictionaryCls;

/// A `Set` of associations. It owns its associations (not their keys and
/// values) and a search association, `probe`, which is also the prototype
/// copied for every new association.
class Dictionary : public Set {
    ZQ_CLASS(Dictionary)
public:
    Assoc* probe = nullptr;

    /// An `Assoc` probe and 50 slots.
    Dictionary();
    /// An `Assoc` probe and 2 * `n` slots.
    explicit Dictionary(unsigned n);
    /// A probe made by `assocClass`'s factory (for example `IntAssoc`) and 15 slots.
    explicit Dictionary(const Class* assocClass);
    /// Separate associations of the same keys and values as `other`.
    Dictionary(const Dictionary& other);
    Dictionary& operator=(const Dictionary&) = delete;
    ~Dictionary() override;

    /// `Set`'s copy, then every association of `dest` replaced by its own copy.
    void copyTo(Object& dest) const override;
    /// `Set`'s reading, keeping only associations that this dictionary owns:
    /// elements that are not associations are dropped, and an association
    /// that the archive shares with another owner is replaced by a copy.
    void readFrom(Archiver& archiver) override;
    int destroy() override;
    /// Destroys the associations.
    void removeAll() override;

    /// A new association of the probe's class holding `key` and `value`,
    /// or null.
    Assoc* makeAssoc(Object* key, Object* value);
    /// Adds an association; 1 when added, 0 when the key is present (the
    /// dictionary is unchanged) or none could be made.
    int atPut(Object* key, Object* value);
    int atPut(Object* key, intptr_t value);
    /// The value stored for `key`, or null.
    Object* at(Object* key);
    /// 1 when an association has a key equal to `key`.
    int includesKey(Object* key);
    /// Removes the association of `key` and answers its value (null when
    /// absent).
    Object* removeKey(Object* key);
    /// A new set of the keys (shared, not copied). The caller owns it.
    Set* keys() const;

private:
    Assoc* findAssoc(Object* key);
};

#endif
