// Reading class heads: the name and the bases as a class would carry them.
#include "reading/ClassHead.h"
#include "reading/ReadWindow.h"

#include "streams/File.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
        {" [[deprecated(R\"(\" { : Not)\")]] Foo : Bar {", "Foo", "Bar:p"},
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
        EXPECT_EQ(h.read(reinterpret_cast<const uint8_t*>(text.data()),
                         static_cast<uint32_t>(text.size())),
                  *c.name != 0 ? 1 : 0);
        EXPECT_EQ(h.name, c.name);
        std::string bases;
        for (const ClassHead::Base& b : h.bases) {
            bases += (bases.empty() ? "" : " ") + b.name;
            if (b.isPrivate || b.isVirtual)
                bases += std::string(":") + (b.isPrivate ? "p" : "") + (b.isVirtual ? "v" : "");
        }
        EXPECT_EQ(bases, c.bases);
    }
}

TEST(ClassHeadTest, FindTakesTheUnitsClassAsTheParserReadsTheHeader) {
    // Each case: a header, the unit name, and the class found with the text
    // its keyword begins (the brace is the next '{'); no text when there is
    // none. Comments, literals and preprocessor lines hide what they hold;
    // a word is read from its letter 'c', 'e' or 't' on.
    struct Case {
        const char* header;
        const char* unit;
        const char* name;
        const char* at;
    };
    const Case cases[] = {
        {"class A;\nclass B {};\nclass C {};\n", "c", "C", "class C"},
        {"class A;\nclass B {};\nclass C {};\n", "none", "B", "class B"},
        {"// class X {\n/* class Y { */\nclass Z {", "x", "Z", "class Z"},
        {"#define M class Q { \\\n class R {\nclass S {", "r", "S", "class S"},
        {"const char* s = \"class P {\";\nclass T {", "p", "T", "class T"},
        {"char c = '{';\nclass U {", "none", "U", "class U"},
        {"auto s = R\"x(\" class P { )\" )x\";\nclass T {", "p", "T", "class T"},
        {"template <class T> class V {", "t", "V", "class V"},
        {"template <typename A, template <class> class B = D> struct W;\nclass X {", "b", "X",
         "class X"},
        {"enum class E { a };\nclass F {", "e", "F", "class F"},
        // A struct is a head too; a keyword ending a longer word is none.
        {"struct my_class {", "none", "my_class", "struct my_class"},
        {"struct Pt { int x; };\n", "pt", "Pt", "struct Pt"},
        {"struct Pt;\nstruct Helper {};\nclass Other {};\nstruct Pt {};\n", "pt", "Pt",
         "struct Pt {"},
        // Without one named like the file, a class before any struct; a
        // struct nested in a class, in parentheses or after "enum" is none.
        {"struct Helper {};\nclass Widget {};\n", "none", "Widget", "class Widget"},
        {"struct Helper {};\nstruct Other {};\n", "none", "Helper", "struct Helper"},
        {"class Outer {\n  struct Pt {};\n};\n", "pt", "Outer", "class Outer"},
        {"int f(struct stat* s) { return 0; }\nenum struct E { a };\nstruct T {};\n", "none",
         "T", "struct T"},
        {"int f(class G* g) { return 0; }", "none", nullptr, nullptr},
        {"no class here", "none", nullptr, nullptr},
        // No class named like the file: the name that one of them ends or
        // that the file's name begins, sharing the most characters.
        {"class CameraHelper {};\nclass Camera {};\n", "OgreCamera", "Camera", "class Camera {"},
        {"class Track {};\nclass AnimationTrack {};\n", "src/OgreAnimationTrack.h",
         "AnimationTrack", "class AnimationTrack"},
        {"class Result {};\nclass btDataExtractor {};\n", "DataExtractor", "btDataExtractor",
         "class btDataExtractor"},
        {"class Node {};\nclass ReaderImplBase {};\nclass ReaderImpl {};\n", "reader",
         "ReaderImpl", "class ReaderImpl {"},
        {"class A {};\nclass Ab {};\n", "xab", "A", "class A {"},
    };
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const std::string text = c.header;
        dir.write("h.h", text);
        File header(dir.path("h.h").c_str());
        ASSERT_EQ(header.open(File::fileRead), 1);
        ReadWindow window(header);
        ClassHead found;
        ClassHead::Place place;
        const int located = ClassHead::find(header, c.unit, found, place);
        EXPECT_EQ(located, c.name != nullptr ? 1 : 0);
        const std::size_t keyword = c.at != nullptr ? text.find(c.at) : std::string::npos;
        const std::size_t brace = c.at != nullptr ? text.find('{', keyword) : std::string::npos;
        if (c.name != nullptr) {
            EXPECT_EQ(found.name, c.name);
            EXPECT_EQ(place.keyword, static_cast<int32_t>(keyword));
            EXPECT_EQ(place.brace, static_cast<int32_t>(brace));
        }
        EXPECT_EQ(header.tell(), 0);
    }
}

} // namespace
