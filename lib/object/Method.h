// A member function of some class, applied generically by `Object::perform`.
#ifndef ZQ_OBJECT_METHOD_H
#define ZQ_OBJECT_METHOD_H

#include "object/Object.h"

#include <cstdint>
#include <cstddef>
#include <type_traits>
#include <utility>

/// What `perform` calls: a member function bound to no object. Arguments
/// travel as pointer-wide integers (objects and counters by address).
class Method {
public:
    virtual ~Method() = default;
    /// Calls the function on `receiver`; 0 when it does not apply to it.
    virtual intptr_t invoke(Object& receiver, int argc, const intptr_t* argv) const = 0;
};

namespace zq_detail {
// Turns a pointer-wide argument back into the parameter type it stands for:
// references and pointers are addresses, integers and enums are values.
template <class A> struct MethodArgument {
    using Plain = typename std::remove_cv<typename std::remove_reference<A>::type>::type;
    static bool usable(intptr_t v) {
        return !std::is_reference<A>::value || v != 0;
    }
    static A convert(intptr_t v) {
        if constexpr (std::is_reference<A>::value)
            return *reinterpret_cast<Plain*>(v);
        else if constexpr (std::is_pointer<A>::value)
            return reinterpret_cast<A>(v);
        else
            return static_cast<A>(v);
    }
};

template <class R> intptr_t methodResult(R r) {
    if constexpr (std::is_pointer<R>::value)
        return reinterpret_cast<intptr_t>(r);
    else
        return static_cast<intptr_t>(r);
}
} // namespace zq_detail

namespace zq_detail {
// Calls a member function with pointer-wide arguments turned back into its
// parameter types; 0 when a reference parameter is given a null address.
template <class R, class... A> struct Invoker {
    template <class Self, class Fn, std::size_t... I>
    static intptr_t call(Self& self, Fn fn, const intptr_t* argv, std::index_sequence<I...>) {
        if (!(MethodArgument<A>::usable(argv[I]) && ...))
            return 0;
        if constexpr (std::is_void<R>::value) {
            (self.*fn)(MethodArgument<A>::convert(argv[I])...);
            return 0;
        } else {
            return methodResult((self.*fn)(MethodArgument<A>::convert(argv[I])...));
        }
    }
};

// The parts of a member-function pointer type: its class, its arity and the
// invoker for its parameters.
template <class Fn> struct MemberTraits;
template <class C, class R, class... A> struct MemberTraits<R (C::*)(A...)> {
    using Owner = C;
    using Invoke = Invoker<R, A...>;
    static constexpr std::size_t arity = sizeof...(A);
};
template <class C, class R, class... A> struct MemberTraits<R (C::*)(A...) const> {
    using Owner = C;
    using Invoke = Invoker<R, A...>;
    static constexpr std::size_t arity = sizeof...(A);
};
} // namespace zq_detail

/// A `Method` for a member function `Fn` of `T` (or of a base of `T`) taking
/// up to three parameters. The receiver must be a kind of `T`, which is
/// checked through the registry; a reference parameter given a null address
/// is not called. Either case answers 0.
template <class T, class Fn> class MemberMethod : public Method {
public:
    using Traits = zq_detail::MemberTraits<Fn>;
    static_assert(Traits::arity <= 3, "perform passes at most three arguments");
    static_assert(std::is_base_of<typename Traits::Owner, T>::value,
                  "the method must belong to the receiver's class or a base of it");

    explicit MemberMethod(Fn fn) : fn_(fn) {}
    intptr_t invoke(Object& receiver, int argc, const intptr_t* argv) const override {
        T* self = kindCast<T>(&receiver);
        if (self == nullptr || argc < static_cast<int>(Traits::arity))
            return 0;
        typename Traits::Owner& owner = *self;
        return Traits::Invoke::call(owner, fn_, argv, std::make_index_sequence<Traits::arity>{});
    }

private:
    Fn fn_;
};

/// Binds a member function for `perform`, `forEach` and `sort`, checking the
/// receiver against the function's own class: `method(&String::compare)`.
template <class Fn> MemberMethod<typename zq_detail::MemberTraits<Fn>::Owner, Fn> method(Fn fn) {
    return MemberMethod<typename zq_detail::MemberTraits<Fn>::Owner, Fn>(fn);
}
/// The same, checking the receiver against `T`, a class derived from the
/// function's own: `method<Stream>(&String::compare)`.
template <class T, class Fn> MemberMethod<T, Fn> method(Fn fn) { return MemberMethod<T, Fn>(fn); }

#endif
