// The root class of the library and its diagnostic services.
#ifndef ZQ_OBJECT_OBJECT_H
#define ZQ_OBJECT_OBJECT_H

#include "object/Class.h"
#include "object/Memory.h"

#include <cstdint>

class Archiver;
class Method;
class Object;

extern Class* ObjectCls;

/// Root of the single-rooted class library. Holds no data; class identity
/// comes from `isA` and the registry, never from the language.
class Object {
public:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
    virtual ~Object() = default;

    /// The class descriptor of this object.
    virtual Class* isA() const;
    /// Copies this object's whole state into `dest`, an instance of the same
    /// class (memberwise, pointed-to objects shared). Does nothing when
    /// `dest` is of another class or the class cannot be copied memberwise.
    virtual void copyTo(Object& dest) const;
    /// Fills this object from the archive; the default reports that the
    /// class is not archivable and reads nothing.
    virtual void readFrom(Archiver& archiver);
    /// Writes this object's fields; the default reports that the class is
    /// not archivable and writes nothing.
    virtual void storeOn(Archiver& archiver);
    /// 1 when `other` is this very object.
    virtual int isEqual(const Object& other) const;
    /// A value derived from the object's address, stable for its lifetime.
    virtual uint32_t hash() const;
    /// Orders objects by address: 1 above `other`, -1 below, 0 the same.
    virtual int16_t compare(const Object& other) const;
    /// Writes `message` and a newline to standard output.
    virtual void error(const char* message) const;
    /// Runs the destructor and releases the object; returns 1.
    virtual int destroy();

    /// A new shallow copy made through the class factory, or null when the
    /// factory yields nothing.
    Object* copy() const;
    /// A new deep copy made through a memory archive, or null when the
    /// object cannot be read back.
    Object* deepCopy();

    /// Calls `method` on this object with zero to three arguments and
    /// returns its result (0 when the method does not apply to this class).
    intptr_t perform(const Method& method);
    intptr_t perform(const Method& method, intptr_t a1);
    intptr_t perform(const Method& method, intptr_t a1, intptr_t a2);
    intptr_t perform(const Method& method, intptr_t a1, intptr_t a2, intptr_t a3);

    static Class** classVariable() { return &ObjectCls; }
};

/// `object` seen as a `T` when it is a kind of `T`, else null. The one
/// checked downcast of the library: use it on anything read from a file.
template <class T> T* kindCast(Object* object) {
    if (object == nullptr || !isKindOf(*T::classVariable(), object->isA()))
        return nullptr;
    return static_cast<T*>(object);
}
template <class T> const T* kindCast(const Object* object) {
    if (object == nullptr || !isKindOf(*T::classVariable(), object->isA()))
        return nullptr;
    return static_cast<const T*>(object);
}

/// Formats like printf into a 2000-character buffer, cuts text longer than
/// 300 characters to 300 plus "...", and writes it to standard output.
/// Adds no newline.
void printError(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

/// Prints "assertion `%s' failed file `%s' line:%d" and returns.
void assertFailed(const char* expression, const char* file, int line);

#endif
