// The declaration of a member as a documentation file shows it: as written.
#ifndef ZQ_CLVAULT_DOCUMENTATION_DECLARATIONTEXT_H
#define ZQ_CLVAULT_DOCUMENTATION_DECLARATIONTEXT_H

#include <cstdint>
#include <string>
#include <vector>

/// Reads a member's declaration out of its text as it is written, for the
/// `$Declaration$` record: everything from its first word (an attribute, a
/// template head or a destructor's `~` included) up to its body or `;`
/// (a data member or nested type keeps its `;`, a nested type ends before
/// its body, a constructor before its initialiser list), comments and
/// preprocessor lines removed, blanks collapsed to one, and only the class's
/// own qualifier (`List::`, `ns::List<T>::`) dropped. The signatures that
/// link declarations with definitions are not made here.
class DeclarationText {
public:
    /// What the text declares, as the member record's kind says.
    enum Shape : uint8_t { data, function, type };

    /// One value of an enumeration: its name, its value as written (empty
    /// when it has none), and where its name stands in the member's text.
    struct Enumerator {
        std::string name;
        std::string value;
        uint32_t at;
    };

    /// One member declaration of a class body: where it begins and ends
    /// (past its `;` or body), its access (0 public, 1 protected, 2 private)
    /// and what it declares.
    struct Member {
        uint32_t start;
        uint32_t end;
        uint8_t access;
        Shape shape;
        bool isFriend;
    };

    /// The member declarations of a class body, bytes `from` up to `to` of
    /// the text (inside its braces), in order; `access` is the one in force
    /// at the start (2 for a class, 0 for a struct or union). Access labels,
    /// preprocessor lines, comments and stray `;` are no members.
    static std::vector<Member> members(const uint8_t* text, uint32_t n, uint32_t from, uint32_t to,
                                       uint8_t access);
    /// The declaration in `n` bytes of `text` from `at` on. `className`: the
    /// class whose qualifier is dropped.
    static std::string read(const uint8_t* text, uint32_t n, uint32_t at, Shape shape,
                            const std::string& className);
    /// The names a data member's declaration (as `read` gives it) declares,
    /// in order (`int width, height;` gives width and height; the names after
    /// the body of a type it defines, `union V { ... } value_;` value_);
    /// empty when it names none.
    static std::vector<std::string> names(const std::string& declaration);
    /// The name of the type a declaration (as `read` gives it) defines or
    /// declares after its keyword: the last word of the head before a base
    /// clause, body or end, past export macros, attributes and `final`
    /// (`class DLL_API Factory final : Base` gives Factory); empty when none.
    static std::string typeName(const std::string& declaration);
    /// Whether the declaration defines a type with a body (`union V { ... } v;`).
    static bool definesType(const std::string& declaration);
    /// The names declared after the body of a nested type whose text starts
    /// at `at` (`union { ... } value_, other;` gives value_ and other).
    static std::vector<std::string> namesAfterBody(const uint8_t* text, uint32_t n, uint32_t at);
    /// The name a function's declaration (as `read` gives it) declares: the
    /// word before its parameter list (`operator==` whole); empty when none.
    static std::string functionName(const std::string& declaration);
    /// The values of the enumeration whose declaration starts at `at` in the
    /// text, in order; empty when it is no enumeration or has no body.
    static std::vector<Enumerator> enumerators(const uint8_t* text, uint32_t n, uint32_t at);
};

#endif
