// Tests of declarations as written, the names of a declaration and the
// values of an enumeration.
#include "documentation/DeclarationText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Hands the text over as raw bytes with a length and the start offset 0. The class name is fixed
// as "List", and the cases about dropping a qualifier rest on that: a row written for another
// class would keep its qualifiers.
std::string declared(const std::string& text, DeclarationText::Shape shape) {
    return DeclarationText::read(reinterpret_cast<const uint8_t*>(text.data()),
                                 static_cast<uint32_t>(text.size()), 0, shape, "List");
}

// An empty list gives the empty string, which is how the tables below write "no names". The bar
// between names shows where one ends, so a name that wrongly swallowed its neighbour's comma or
// star is visible.
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : "|") + n;
    return out;
}
} // namespace

// The shape decides where a declaration stops. A function loses its final ';', its body and its
// initialiser list but keeps "= 0" and "= delete"; a data member and a typedef keep the ';'; a
// nested type stops before its brace. The class's qualifier is matched as a whole name:
// "ns::List<T>::begin(List::size_type n)" becomes "begin(size_type n)", while MyList::x and
// Lists::f stay. Brackets and semicolons inside strings, raw strings and default arguments must
// not end the declaration early.
TEST(DeclarationText, DeclarationsAsWritten) {
    using D = DeclarationText;
    struct Case {
        const char* what;
        D::Shape shape;
        const char* text;
        const char* declaration;
    } cases[] = {
        {"what follows the parameters stays", D::function,
         "virtual int get() const noexcept override;", "virtual int get() const noexcept override"},
        {"pure, defaulted and deleted", D::function, "virtual void f(int) = 0;",
         "virtual void f(int) = 0"},
        {"deleted", D::function, "List(const List&) = delete;", "List(const List&) = delete"},
        {"a trailing return type and a reference qualifier", D::function,
         "auto size() const & -> std::size_t;", "auto size() const & -> std::size_t"},
        {"attributes and template heads", D::function,
         "template <typename T>\n[[nodiscard]] T as() const;",
         "template <typename T> [[nodiscard]] T as() const"},
        {"default arguments whole, with their parentheses and strings", D::function,
         "void f(int a = g(1, 2), const char* s = \"(;{\", Size z = Size{});",
         "void f(int a = g(1, 2), const char* s = \"(;{\", Size z = Size{})"},
        {"qualifiers of other namespaces stay", D::function,
         "std::string name(const sf::Vector2f& v);", "std::string name(const sf::Vector2f& v)"},
        {"the class's own qualifier goes, with its namespaces and arguments", D::function,
         "List::iterator ns::List<T>::begin(List::size_type n)\n{",
         "iterator begin(size_type n)"},
        {"a longer name holding the class's is kept", D::function, "MyList::x Lists::f();",
         "MyList::x Lists::f()"},
        {"an inline body and an initialiser list are no part of it", D::function,
         "List(int n) : count(n), room(::grow(n)) { }", "List(int n)"},
        {"comments and preprocessor lines removed, blanks collapsed", D::function,
         "int   get( /* the index */ int i,\n#ifdef X\n        int j\n#endif\n        ) // why\n;",
         "int get(int i, int j)"},
        {"a data member keeps its ';', its initialiser too", D::data, "int count = {0};",
         "int count = {0};"},
        {"a nested type ends before its body", D::type, "enum class Color : int { red };",
         "enum class Color : int"},
        {"a typedef keeps its ';'", D::type, "typedef std::map<int, int> Map;",
         "typedef std::map<int, int> Map;"},
        {"a raw string holding quotes", D::function, "void f(const char* s = R\"x(\")\")x\");",
         "void f(const char* s = R\"x(\")\")x\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(declared(c.text, c.shape), c.declaration);
    }
}

// A comma separates names only outside brackets. "std::map<int, std::pair<int, int>> m, n;" has
// three commas, two of them inside the angle brackets, so it declares two names. Bit-field widths,
// array bounds and initialisers are no part of a name, and members inside a union or struct body
// are not names of the outer declaration.
TEST(DeclarationText, EveryNameOfADeclaration) {
    struct Case {
        const char* declaration;
        const char* names;
    } cases[] = {
        {"int width, height;", "width|height"},
        {"char buf[10], *p = nullptr;", "buf|p"},
        {"std::map<int, std::pair<int, int>> m, n;", "m|n"},
        {"unsigned a : 3, b : 5;", "a|b"},
        {"void (*callback)(int, int);", "callback"},
        {"static const int x = f(1, 2);", "x"},
        {"int a{5}, b = {1, 2};", "a|b"},
        {"union Holder { int i, j; } value_;", "value_"},
        {"struct { unsigned a : 8, b : 1; } bits_, *more;", "bits_|more"},
        {"enum class Kind : int { One, Two } kind_;", "kind_"},
        {"struct stat st;", "st"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        EXPECT_EQ(joined(DeclarationText::names(c.declaration)), c.names);
    }
}

// The first parenthesis need not open the parameter list. It may belong to a macro call before the
// return type, as in DEPRECATED("..."), or to a template argument, as in std::function<void(int)>;
// and one after the parameters may belong to noexcept. MAX shows that a name in capitals is still
// the function's name when no other candidate follows it. Conversion operators and new[] keep
// their whole spelling.
TEST(DeclarationText, NameOfAFunction) {
    struct Case {
        const char* declaration;
        const char* name;
    } cases[] = {
        {"int get() const", "get"},
        {"virtual ~List()", "~List"},
        {"DLL_API ~List()", "~List"},
        {"DEPRECATED(\"Use name() instead.\") char const* memberName(char const** end) const",
         "memberName"},
        {"int MAX(int a) noexcept(true)", "MAX"},
        {"bool operator==(const List&) const", "operator=="},
        {"operator const char*() const", "operator const char*"},
        {"void* operator new[](std::size_t)", "operator new[]"},
        {"std::function<void(int)> callback() const", "callback"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        EXPECT_EQ(DeclarationText::functionName(c.declaration), c.name);
    }
}

// The name is neither the export macro nor alignas, an attribute, "final" or a base. For
// outer::Inner it is the last part. An unnamed union gives an empty string even though a
// declarator follows its body, and the '>' inside "(1 > 2)" must not close the template head too
// soon.
TEST(DeclarationText, NameOfATypesHead) {
    struct Case {
        const char* declaration;
        const char* name;
    } cases[] = {
        {"class Factory", "Factory"},
        {"class DLL_API Factory final : public Base", "Factory"},
        {"struct alignas(8) [[nodiscard]] Pod;", "Pod"},
        {"enum class Kind : int", "Kind"},
        {"enum Kind", "Kind"},
        {"union { int i; } value_;", ""},
        {"struct outer::Inner", "Inner"},
        {"template <typename T, int N = (1 > 2)> class Box", "Box"},
        {"template <typename T>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        EXPECT_EQ(DeclarationText::typeName(c.declaration), c.name);
    }
}

// Values are kept as written and not computed, so "(1 << 3) | 1" stays an expression. A comma
// after the last enumerator adds no entry, commas within f(1, 2) do not split a value, and a
// preprocessor line is passed over while the enumerator it guards is listed. A forward declaration
// and a struct give an empty list.
TEST(DeclarationText, ValuesOfAnEnumeration) {
    struct Case {
        const char* text;
        const char* values; // name=value|...
    } cases[] = {
        {"enum Status { AS_APPROVED, AS_ALPHA = 2, AS_BETA = (1 << 3) | 1, };",
         "AS_APPROVED=|AS_ALPHA=2|AS_BETA=(1 << 3) | 1"},
        {"enum class Color : uint8_t {\n    red, ///< the red\n    /** the green */ green = 'g',\n"
         "#if X\n    blue,\n#endif\n};",
         "red=|green='g'|blue="},
        {"typedef enum { A = f(1, 2), B } Kind;", "A=f(1, 2)|B="},
        {"enum Forward : int;", ""},
        {"struct Item { int a, b; };", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // One string holds the bytes for the call and for the offset check below, so both look at
        // the same text for as long as the loop runs.
        std::string text = c.text;
        std::string got;
        for (const DeclarationText::Enumerator& e : DeclarationText::enumerators(
                 reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()), 0)) {
            got += (got.empty() ? "" : "|") + e.name + "=" + e.value;
            // The offset of an enumerator must point at the first byte of its name in the given
            // text. For "enum Status { AS_APPROVED" that is 14, the count of bytes before the
            // name; an offset into a text with its comments removed would fail here in the row
            // with comments.
            EXPECT_EQ(text.compare(e.at, e.name.size(), e.name), 0);
        }
        EXPECT_EQ(got, c.values);
    }
}

// Here the whole text of a nested type is given and what follows its closing brace is asked for.
// Members inside the body, such as i and d of ValueHolder, must not appear, and a pointer's star
// is dropped from "*more". A type without a declarator, or without a body, gives no names.
TEST(DeclarationText, NamesAfterANestedTypesBody) {
    struct Case {
        const char* text;
        const char* names;
    } cases[] = {
        {"union ValueHolder { int i; double d; } value_;", "value_"},
        {"struct { unsigned a : 8; } bits_, *more;", "bits_|more"},
        {"struct Item { int a; };", ""},
        {"enum Kind : int;", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        EXPECT_EQ(joined(DeclarationText::namesAfterBody(reinterpret_cast<const uint8_t*>(text.data()),
                                                         static_cast<uint32_t>(text.size()), 0)),
                  c.names);
    }
}
