// Declarations and the signatures and names the member analysis gives them.
#include "BrowseFile.h"
#include "Thunk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {
std::string textOf(const String& s) {
    return s.length == 0 ? std::string()
                         : std::string(reinterpret_cast<const char*>(s.data), s.length);
}

struct Analysed {
    std::string signature;
    std::string name;
    bool pure = false;
    std::string printed;
};

// Analyses `text` as a member of kind `kind` of class `className`, catching
// what it prints.
Analysed analyse(const char* className, uint16_t kind, const std::string& text,
                 BrowseFile* into = nullptr) {
    BrowseFile local;
    BrowseFile& unit = into != nullptr ? *into : local;
    unit.className.put(className);
    Thunk member;
    member.write(text.data(), static_cast<uint32_t>(text.size()));
    member.memberKind = kind;
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    unit.analyseMember(member);
    std::fflush(stdout);
    Analysed result;
    result.printed = testing::internal::GetCapturedStdout();
    result.signature = textOf(member.signature);
    result.name = textOf(member.memberName);
    result.pure = (member.flags & Thunk::pureMember) != 0;
    return result;
}
} // namespace

TEST(MemberAnalysisTest, SignatureTable) {
    const uint16_t data = Thunk::dataMember;
    const uint16_t function = Thunk::memberFunction;
    struct Case {
        uint16_t kind;
        const char* text;
        const char* signature;
        const char* name;
    } cases[] = {
        {data, "int count;", "int count", "count"},
        {data, "char *name;", "char*name", "name"},
        {function, "virtual int size(const char *s, int n = 0) = 0;", "int size(const char*,int)",
         "size"},
        {function, "int Buf::size(const char *text, int n) {", "int size(const char*,int)", "size"},
        {function, "Buf(int);", "Buf(int)", "Buf"},
        {function, "Buf::Buf(int n) : Base(n) {", "Buf(int)", "Buf"},
        {function, "~Buf();", "~Buf()", "Buf"},
        {function, "Buf::~Buf() {", "~Buf()", "Buf"},
        {function, "Buf& operator += (const Buf&);", "Buf&operator+=(const Buf&)", "operator+="},
        {function, "void operator () (int x);", "void operator()(int)", "operator()"},
        {function, "void print(...);", "void print(...)", "print"},
        // Two names: the first counts. An array: type and name, no bounds, no name.
        {data, "int a, b;", "int a", "a"},
        {data, "char buf[10];", "char buf", ""},
        // Comments ending in several stars, literals holding comment or brace text.
        {function, "int f(/* one **/ int /** two ***/ a);", "int f(int)", "f"},
        {function, "void put(const char* s = \"/* }\", char c = '}');",
         "void put(const char*,char)", "put"},
        // A continued preprocessor line inside the declaration.
        {function, "int g(int a,\r\n#if X \\\r\n  || Y\r\n  long b);", "int g(int,long)", "g"},
        {function, "int g(int a,\n#if X \\\n  || Y\n  long b);", "int g(int,long)", "g"},
        // A nested default value ends at its first comma; digits are no tokens.
        {function, "int f(int a = g(1, 2));", "int f(int,)", "f"},
        {function, "static unsigned long Buf::hash() const {", "unsigned long hash()", "hash"},
        {function, "int Other::f(int);", "int Other::f(int)", "f"},
        {data, "enum E { a, b };", "enum E", ""},
        {data, "struct Node* next;", "struct Node*next", "next"},
        {data, "// the count\n    long total; // of all\n", "long total", "total"},
        // Type names followed by a comment, a directive or a line end before
        // what decides that they are types.
        {function, "Vec/* c */length() const;", "Vec length()", "length"},
        {function, "void f(Vec\n#if A\n  &v, Mat // m\n  m);", "void f(Vec&,Mat)", "f"},
        {function, "const Vec\r\n  *Buf::at(Index i);", "const Vec*at(Index)", "at"},
        // A name that ends the text is taken for a type.
        {data, "Vec v", "Vec v", ""},
        {data, "Vec", "Vec", ""},
    };
    for (const Case& c : cases) {
        Analysed a = analyse("Buf", c.kind, c.text);
        EXPECT_EQ(a.signature, c.signature) << c.text;
        EXPECT_EQ(a.name, c.name) << c.text;
        EXPECT_EQ(a.printed, "") << c.text;
    }
}

TEST(MemberAnalysisTest, PureFunctionMarksMemberAndClass) {
    BrowseFile unit;
    Analysed a = analyse("Shape", Thunk::memberFunction, "virtual double area() = 0;", &unit);
    EXPECT_TRUE(a.pure);
    EXPECT_NE(unit.flags & BrowseFile::abstractClass, 0);
    BrowseFile other;
    Analysed b = analyse("Shape", Thunk::memberFunction, "double area();", &other);
    EXPECT_FALSE(b.pure);
    EXPECT_EQ(other.flags & BrowseFile::abstractClass, 0);
}

TEST(MemberAnalysisTest, MessagesAreQuotedWithoutLineEnds) {
    EXPECT_EQ(analyse("Buf", Thunk::memberFunction, "int f;").printed,
              "expecting '(': `int f;'expecting ')': `int f;'");
    EXPECT_EQ(analyse("Buf", Thunk::memberFunction, "~Other();").printed,
              "expecting class typedef: `~Other();'");
    EXPECT_EQ(analyse("Buf", Thunk::dataMember, "struct { int a; } s;").printed,
              "expecting identifier:`struct { int a; } s;'");
    // The token after the qualifier is taken either way, so the parenthesis is missed too.
    EXPECT_EQ(analyse("Buf", Thunk::memberFunction, "int A::(int);").printed,
              "expecting identifier: `int A::(int);'expecting '(': `int A::(int);'");
    // The text shown is cut as every message is.
    std::string longText = "int f" + std::string(400, ' ') + ";";
    std::string printed = analyse("Buf", Thunk::memberFunction, longText).printed;
    EXPECT_EQ(printed.substr(0, 16), "expecting '(': `");
    EXPECT_LT(printed.size(), 2u * 310u);
}

TEST(MemberAnalysisTest, LongNamesAreCut) {
    std::string name(60, 'x');
    Analysed a = analyse("Buf", Thunk::dataMember, "int " + name + ";");
    EXPECT_EQ(a.name, name.substr(0, Thunk::maxMemberName));
}

TEST(MemberAnalysisTest, ClassNameFollowsTheUnit) {
    EXPECT_EQ(analyse("Alpha", Thunk::memberFunction, "Alpha(int);").signature, "Alpha(int)");
    // The next unit's class name replaces the previous one.
    EXPECT_EQ(analyse("Beta", Thunk::memberFunction, "Beta(const Beta&);").signature,
              "Beta(const Beta&)");
    EXPECT_EQ(analyse("Beta", Thunk::memberFunction, "Alpha(int);").signature, "Alpha(int)");
}
