// Reading class heads: the name and the bases as a class would carry them.
#include "ClassHead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs `ClassHead::read` over a table of class heads and compares the name and bases it extracts.
// Each row starts just after the word "class", and a fresh `ClassHead` is used per row so nothing
// carries over. The bases are flattened into one string, which checks their order, marks and
// number in a single comparison.
TEST(ClassHeadTest, NamesAndBasesAsWritten) {
    struct Case {
        const char* head; // the text after "class"
        const char* name;
        const char* bases; // each base as name, then p (private) and v (virtual) marks
    };
    const Case cases[] = {
        {" D : public B, virtual C, private E {", "D", "B C:pv E:p"},
        {" FileLoop : protected FileWvIn {", "FileLoop", "FileWvIn:p"},
        {" D: virtual public B {", "D", "B:v"},
        {" D : public ns::Base<T, std::pair<U, V>>, public A::B::Callback {", "D", "Base Callback"},
        {" D : public std::ifstream\n{", "D", "ifstream"},
        {" DLL_API Foo final : public Bar {", "Foo", "Bar"},
        {" [[deprecated(\"old\")]] alignas(16) Foo {", "Foo", ""},
        {" __declspec(dllexport) Foo : Bar {", "Foo", "Bar:p"},
        {" Outer::Inner : public Base {", "Inner", "Base"},
        {" Vec<float> : public Base<float> {", "Vec", "Base"},
        {" App // the app\n  : public Window /* , public Fake */\n#ifdef __APPLE__\n"
         "  , public ObjectiveCAssociated\n#endif\n{",
         "App", "Window ObjectiveCAssociated"},
        {" D : public B, public B {", "D", "B"},
        {" D : public decltype(f()) {", "D", ""},
        {" {", "", ""},
        {" : public B {", "", "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        ClassHead h;
        const std::string text = c.head;
        // The result is 1 only when a name was found; the nameless " : public B {" answers 0 yet
        // still must yield its base.
        EXPECT_EQ(h.read(reinterpret_cast<const uint8_t*>(text.data()),
                         static_cast<uint32_t>(text.size())),
                  *c.name != 0 ? 1 : 0);
        EXPECT_EQ(h.name, c.name);
        std::string bases;
        for (const ClassHead::Base& b : h.bases) {
            // Builds the table's notation: a private virtual C becomes "C:pv". Protected bases,
            // and those without a written access, carry the p mark too.
            bases += (bases.empty() ? "" : " ") + b.name;
            if (b.isPrivate || b.isVirtual)
                bases += std::string(":") + (b.isPrivate ? "p" : "") + (b.isVirtual ? "v" : "");
        }
        EXPECT_EQ(bases, c.bases);
    }
}

} // namespace
