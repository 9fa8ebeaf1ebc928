// Class descriptors and the process-wide class registry.
#ifndef ZQ_OBJECT_CLASS_H
#define ZQ_OBJECT_CLASS_H

#include <cstdint>
#include <new>
#include <type_traits>

class Object;

/// Run-time description of a class: name, factory, instance size and up to
/// three bases. The bases point to the bases' descriptor variables, not to
/// the descriptors, so that classes can register in any order.
struct Class {
    const char* name;
    Object* (*factory)();
    uint16_t instanceSize;
    Class** bases[3];
    /// Copies a whole instance onto another of the same class; used by
    /// `Object::copyTo`. Null for classes that cannot be copied memberwise.
    void (*assign)(Object& dest, const Object& src);
};

/// Maximum number of classes the registry holds.
constexpr unsigned classTableSize = 100;

/// Registers a class with no base (`base` null) or one base. With a null
/// `descriptor` a new one is allocated; returns null when that fails. On a
/// full table prints "class table overflow" and leaves `variable` unchanged.
Class* registerClass(Class** variable, const char* name, Object* (*factory)(),
                     unsigned instanceSize, Class** base, Class* descriptor);
/// Registers a class with two bases.
Class* registerClass(Class** variable, const char* name, Object* (*factory)(),
                     unsigned instanceSize, Class** base1, Class** base2, Class* descriptor);
/// Registers a class with three bases.
Class* registerClass(Class** variable, const char* name, Object* (*factory)(),
                     unsigned instanceSize, Class** base1, Class** base2, Class** base3,
                     Class* descriptor);

/// The descriptor registered under exactly `name` (letter case counts), or null.
Class* findClass(const char* name);
/// A new default instance of the class called `name`; null for an unknown
/// name, an abstract class or exhausted memory.
Object* createObject(const char* name);
/// 1 when `cls` is `target` or derives from it through any chain of bases.
int isKindOf(const Class* target, const Class* cls);
/// Bytes the class adds to its first base (the whole size without a base).
unsigned ownSize(const Class* cls);

/// Number of registered classes and the i-th one in registration order
/// (null outside the table).
unsigned registeredClassCount();
Class* registeredClass(unsigned index);

namespace zq_detail {
template <class T> Object* makeInstance() { return new (std::nothrow) T(); }
inline Object* makeNothing() { return nullptr; }
template <class T> void assignInstance(Object& dest, const Object& src) {
    static_cast<T&>(dest) = static_cast<const T&>(src);
}
template <class T> constexpr auto assignerFor() -> void (*)(Object&, const Object&) {
    if constexpr (std::is_copy_assignable<T>::value)
        return &assignInstance<T>;
    else
        return nullptr;
}
} // namespace zq_detail

/// Declares, inside a class body, the class's `isA` and `classVariable`.
#define ZQ_CLASS(Name)                                                                   \
public:                                                                                  \
    Class* isA() const override;                                                         \
    static Class** classVariable() { return &Name##Cls; }

/// Defines, in the class's source, its descriptor variable `<Name>Cls`, its
/// `isA`, and the static initializer that registers it with one base.
#define ZQ_DEFINE_CLASS_WITH(Name, BaseVar, Factory)                                     \
    Class* Name##Cls = nullptr;                                                          \
    Class* Name::isA() const { return Name##Cls; }                                      \
    namespace {                                                                          \
    Class Name##Descriptor{};                                                            \
    struct Name##Registrar {                                                             \
        Name##Registrar() {                                                              \
            Class* c = registerClass(&Name##Cls, #Name, Factory, sizeof(Name), BaseVar,  \
                                     &Name##Descriptor);                                 \
            if (c != nullptr)                                                            \
                c->assign = zq_detail::assignerFor<Name>();                              \
        }                                                                                \
    } Name##RegistrarInstance;                                                           \
    }

/// A concrete class whose factory makes a default instance.
#define ZQ_DEFINE_CLASS(Name, Base)                                                      \
    ZQ_DEFINE_CLASS_WITH(Name, &Base##Cls, &zq_detail::makeInstance<Name>)
/// An abstract class: its factory makes nothing.
#define ZQ_DEFINE_ABSTRACT_CLASS(Name, Base)                                             \
    ZQ_DEFINE_CLASS_WITH(Name, &Base##Cls, &zq_detail::makeNothing)

#endif
