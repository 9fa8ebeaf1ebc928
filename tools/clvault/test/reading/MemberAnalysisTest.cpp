// Declarations and the kinds, names and signatures the member analysis gives them.
#include "unit/BrowseFile.h"
#include "unit/Thunk.h"

#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {
// Feeds member declarations one at a time to BrowseFile::analyseMember and compares what comes out
// with tables of expected results. A fresh unit and a fresh member are built for each text, and
// this record carries the outcome back: part of it is read from the member, part from the unit,
// and part from captured standard output. The signature tables run through check, which derives
// the kind handed in from the row; the tests of purity, messages, long names and nesting choose
// that kind themselves and look only at the results they are about.
struct Analysed {
    uint16_t kind = 0;
    std::string signature;
    std::string name;
    bool pure = false;
    // Read from the unit's flags, whereas pure comes from the member's flags: the analysis has to
    // mark both objects.
    bool abstract = false;
    // All that reached standard output during the analysis, line ends included; empty means the
    // declaration was taken without a message.
    std::string printed;
};

// Analyses `text` as a member of kind `kind` of class `className`, catching
// what it prints.
Analysed analyse(const char* className, uint16_t kind, const std::string& text) {
    // A new unit for each call keeps the abstractClass flag set by one declaration out of the
    // result of the next.
    BrowseFile unit;
    // The class name has to be in place before the analysis, as the signature depends on it:
    // "Buf::Buf(int n)" gives "Buf(int)" in class Buf, while "Alpha::Alpha(int)" keeps its
    // qualifier in class Beta.
    unit.className.put(className);
    Thunk member;
    member.write(text.data(), static_cast<uint32_t>(text.size()));
    // memberKind goes both ways: the guess is stored here, and the analysis may replace it before
    // it is read back into the result.
    member.memberKind = kind;
    // Text still waiting in the stdio buffer from before this point would otherwise be written out
    // during the capture and count as printed by the analysis.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    unit.analyseMember(member);
    // Pushes what the analysis left in the stdio buffer into the capture before the capture is
    // read.
    std::fflush(stdout);
    Analysed result;
    // Ends the capture as well as returning its text. GoogleTest allows one capture of standard
    // output at a time, so a return between CaptureStdout and this line would break the next call.
    result.printed = testing::internal::GetCapturedStdout();
    result.kind = member.memberKind;
    result.signature = textOf(member.signature);
    result.name = textOf(member.memberName);
    result.pure = (member.flags & Thunk::pureMember) != 0;
    result.abstract = (unit.flags & BrowseFile::abstractClass) != 0;
    return result;
}

constexpr uint16_t data = Thunk::dataMember;
constexpr uint16_t function = Thunk::memberFunction;
constexpr uint16_t friendFunction = Thunk::friendFunction;
// splitKind does not hand this kind in. A nested type arrives as data or as a function, and the
// analysis has to recognise it: "typedef void (*Callback)(int);" comes in as a function because of
// its "(" and must come out as nested.
constexpr uint16_t nested = Thunk::nestedType;

struct Case {
    uint16_t kind; // the kind the analysis gives; the scanners' guess is derived
    const char* text;
    // The first name declared, without its qualifier; a destructor's has no "~". It is empty where
    // the text declares no name, as for "Vec" or an unnamed union.
    const char* name;
    // The normal form expected: parameter names, default values, comments and array lengths are
    // gone, and a space stays only between two words. So "char *name;" becomes "char*name", but
    // "int count;" keeps its space.
    const char* signature;
};

// The kind the class-body split gives such a text: a function when a "("
// follows a name, a friend function after "friend", else a data member.
uint16_t splitKind(const Case& c) {
    // Taken from the expected kind and not from the text, so friend rows start with the right kind
    // and test only the name and signature.
    if (c.kind == friendFunction)
        return friendFunction;
    // Looks for "(" anywhere in the text, so the guess is sometimes wrong on purpose of the rule:
    // "int (*compare)(const void*, const void*);" goes in as a function, and the analysis must
    // turn it into data.
    return std::string(c.text).find('(') != std::string::npos ? function : data;
}

void check(const char* className, const Case* cases, size_t n) {
    for (size_t k = 0; k < n; ++k) {
        const Case& c = cases[k];
        // Adds the declaration to each failure message. The checks below are EXPECTs, so a failing
        // row does not keep the later rows from running.
        SCOPED_TRACE(c.text);
        Analysed a = analyse(className, splitKind(c), c.text);
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(a.name, c.name);
        EXPECT_EQ(a.signature, c.signature);
        // Rows of these tables must pass without a message; declarations that do print belong in
        // MessagesAreOneLineEach.
        EXPECT_EQ(a.printed, "");
        // Rows given to check must not declare pure functions. This also guards default values:
        // the "= 0" in "name(int i = 0) const override" must not make the class abstract.
        EXPECT_FALSE(a.abstract);
    }
}
} // namespace

// The rows are read as members of Buf, so "int Buf::size(" loses its qualifier while "int
// Other::f(int);" keeps it. Comments and preprocessor lines inside a parameter list vanish, a
// directive continued by a backslash together with its next line: "|| Y" leaves no trace in "int
// g(int,long)".
TEST(MemberAnalysisTest, ClassicDeclarationsKeepTheirSignatures) {
    const Case cases[] = {
        {data, "int count;", "count", "int count"},
        {data, "char *name;", "name", "char*name"},
        {function, "int Buf::size(const char *text, int n) {", "size", "int size(const char*,int)"},
        {function, "Buf(int);", "Buf", "Buf(int)"},
        {function, "Buf::Buf(int n) : Base(n) {", "Buf", "Buf(int)"},
        {function, "~Buf();", "Buf", "~Buf()"},
        {function, "Buf::~Buf() {", "Buf", "~Buf()"},
        {function, "Buf& operator += (const Buf&);", "operator+=", "Buf&operator+=(const Buf&)"},
        {function, "void operator () (int x);", "operator()", "void operator()(int)"},
        {function, "void print(...);", "print", "void print(...)"},
        {function, "int f(/* one **/ int /** two ***/ a);", "f", "int f(int)"},
        {function, "void put(const char* s = \"/* }\", char c = '}');", "put",
         "void put(const char*,char)"},
        {function, "int g(int a,\r\n#if X \\\r\n  || Y\r\n  long b);", "g", "int g(int,long)"},
        {function, "int g(int a,\n#if X \\\n  || Y\n  long b);", "g", "int g(int,long)"},
        {function, "int Other::f(int);", "f", "int Other::f(int)"},
        {data, "struct Node* next;", "next", "struct Node*next"},
        {data, "// the count\n    long total; // of all\n", "total", "long total"},
        {function, "void f(Vec\n#if A\n  &v, Mat // m\n  m);", "f", "void f(Vec&,Mat)"},
        {function, "const Vec\r\n  *Buf::at(Index i);", "at", "const Vec*at(Index)"},
        {data, "Vec", "", "Vec"},
    };
    check("Buf", cases, std::size(cases));
}

// Where one declaration has several names, the first becomes the member's name and the signature
// lists them all: "char *p, **q, buf[8];" gives the name "p" and the signature "char*p,**q,buf[]".
// Bit widths and initialisers are dropped as well, and so are words such as static, virtual and
// explicit, while a const after the parameter list stays.
TEST(MemberAnalysisTest, ModernDeclarations) {
    const Case cases[] = {
        // Qualified names and template arguments, nested and with commas.
        {function, "Asterism(std::string);", "Asterism", "Asterism(std::string)"},
        {data, "std::string name;", "name", "std::string name"},
        {function, "void setAttribute(const std::string& n, const core::vector3df& v);",
         "setAttribute", "void setAttribute(const std::string&,const core::vector3df&)"},
        {function,
         "void setCoefficients( std::vector<StkFloat> &coefficients, bool clear = false );",
         "setCoefficients", "void setCoefficients(std::vector<StkFloat>&,bool)"},
        {data, "std::map<std::string, std::vector<int>> index;", "index",
         "std::map<std::string,std::vector<int>>index"},
        {data, "btAlignedObjectArray<btTypedConstraint*> m_constraintRefs;", "m_constraintRefs",
         "btAlignedObjectArray<btTypedConstraint*>m_constraintRefs"},
        {data, "std::array<float, 3> axis;", "axis", "std::array<float,3>axis"},
        {data, "::std::ostream* const stream_;", "stream_", "::std::ostream*const stream_"},
        // References, pointers to functions and members, arrays.
        {function, "const b2Vec2& GetPosition() const;", "GetPosition",
         "const b2Vec2&GetPosition()const"},
        {data, "int (*compare)(const void*, const void*);", "compare",
         "int(*compare)(const void*,const void*)"},
        {data, "float (*planes)[4];", "planes", "float(*planes)[]"},
        {function, "void setCallback(void (*callback)(int, void*), void* user);", "setCallback",
         "void setCallback(void(*)(int,void*),void*)"},
        {data, "void (Buf::*handler)(int);", "handler", "void(Buf::*handler)(int)"},
        {data, "int A::*offset;", "offset", "int A::*offset"},
        {data, "std::function<void(int)> onChange;", "onChange",
         "std::function<void(int)>onChange"},
        {function, "void fill(int (&values)[4]);", "fill", "void fill(int(&)[])"},
        // A parameter's own const is no part of the function's type.
        {function, "void set(const int n, char* const p, const char* const q, int const m);", "set",
         "void set(int,char*,const char*,int)"},
        {function, "void keep(const std::vector<const int> v, const int* p, volatile int& r);",
         "keep", "void keep(std::vector<const int>,const int*,volatile int&)"},
        // Default values of any form.
        {function, "void fill(SColor c = SColor(1, 2, 3), int n = f(a, b));", "fill",
         "void fill(SColor,int)"},
        {function,
         "void rayTest(const btVector3& from, btBroadphaseRayCallback& cb, const btVector3& "
         "aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0));",
         "rayTest",
         "void rayTest(const btVector3&,btBroadphaseRayCallback&,const btVector3&,const "
         "btVector3&)"},
        {function, "void set(std::vector<int> v = {1, 2}, Map<int, int> m = Map<int, int>());",
         "set", "void set(std::vector<int>,Map<int,int>)"},
        {function, "void on(std::function<void()> f = [](){ return; }, int n = 2);", "on",
         "void on(std::function<void()>,int)"},
        // "= default", "= delete", specifiers that tell no overload apart.
        {function, "Buf() = default;", "Buf", "Buf()"},
        {function, "Buf(const Buf&) = delete;", "Buf", "Buf(const Buf&)"},
        {function, "Buf& operator=(Buf&& other) noexcept;", "operator=", "Buf&operator=(Buf&&)"},
        {function, "virtual void k() const noexcept(true) override final;", "k", "void k()const"},
        {function, "virtual const std::string& name(int i = 0) const override;", "name",
         "const std::string&name(int)const"},
        {function, "int get() const & throw();", "get", "int get()const&"},
        {function, "explicit constexpr Buf(int n) noexcept : n_(n) {}", "Buf", "Buf(int)"},
        // Attributes and trailing return types.
        {function, "[[nodiscard]] bool empty() const;", "empty", "bool empty()const"},
        {function, "[[deprecated(\"use size\")]] int count() const;", "count", "int count()const"},
        {function, "__attribute__((noinline)) void slow();", "slow", "void slow()"},
        {function, "auto size() const -> std::size_t;", "size", "auto size()const->std::size_t"},
        // Operators, conversion operators among them.
        {function, "operator bool() const;", "operator bool", "operator bool()const"},
        {function, "explicit operator const char*() const;", "operator const char*",
         "operator const char*()const"},
        {function, "bool operator==(const Buf& other) const;",
         "operator==", "bool operator==(const Buf&)const"},
        {function, "int& operator[](std::size_t i);", "operator[]", "int&operator[](std::size_t)"},
        {function, "void* operator new(std::size_t size);", "operator new",
         "void*operator new(std::size_t)"},
        {function, "Buf& operator<<(int);", "operator<<", "Buf&operator<<(int)"},
        {function, "void operator delete[](void* p);", "operator delete[]",
         "void operator delete[](void*)"},
        // Several names, arrays and initialisers.
        {data, "int a, b;", "a", "int a,b"},
        {data, "char *p, **q, buf[8];", "p", "char*p,**q,buf[]"},
        {data, "int a[3];", "a", "int a[]"},
        {data, "int n{0};", "n", "int n"},
        {data, "unsigned flag : 1, other : 2;", "flag", "unsigned flag,other"},
        {data, "static const int kMax = 10, kMin = -1;", "kMax", "const int kMax,kMin"},
        {data, "std::vector<int> v = {1, 2}, w{3};", "v", "std::vector<int>v,w"},
        {data, "Vec v", "v", "Vec v"},
        {data, "struct { int a; } s;", "s", "struct s"},
        {data, "enum State { idle, busy } state;", "state", "enum State state"},
        // Nested types, typedefs and using declarations: a kind of their own.
        {nested, "enum E { a, b };", "E", "enum E"},
        {nested, "enum class Mode : uint8_t { on, off };", "Mode", "enum Mode"},
        {nested, "struct Inner : public Base { int b; };", "Inner", "struct Inner"},
        {nested, "class Forward;", "Forward", "class Forward"},
        {nested, "template <typename T> struct Rebind { typedef T other; };", "Rebind",
         "struct Rebind"},
        {nested, "union { float v[4]; int i[4]; };", "", "union"},
        {nested, "typedef btAlignedObjectArray<Node> tNodeArray;", "tNodeArray",
         "typedef btAlignedObjectArray<Node>tNodeArray"},
        {nested, "typedef void (*Callback)(int);", "Callback", "typedef void(*Callback)(int)"},
        {nested, "typedef struct { int x; } Point;", "Point", "typedef struct Point"},
        {nested, "using Ptr = std::shared_ptr<Buf>;", "Ptr", "using Ptr"},
        {nested, "using Base::method;", "method", "using Base::method"},
        {nested, "Link : Feature { btVector3 m_c3; };", "Link", "Link"},
        // Macros around declarations.
        {function, "SIMD_FORCE_INLINE const btCollisionShape* getCollisionShape() const {",
         "getCollisionShape", "const btCollisionShape*getCollisionShape()const"},
        {function, "Q_INVOKABLE virtual void refresh();", "refresh", "void refresh()"},
        {function, "_GLIBCXX20_CONSTEXPR Buf(const Buf& other);", "Buf", "Buf(const Buf&)"},
        {function, "BT_DECLARE_ALIGNED_ALLOCATOR();", "BT_DECLARE_ALIGNED_ALLOCATOR",
         "BT_DECLARE_ALIGNED_ALLOCATOR()"},
        {function, "bool Locked() GTEST_EXCLUSIVE_LOCKS_REQUIRED_(mutex);", "Locked",
         "bool Locked()"},
        {function, "virtual video::SMaterial& getMaterial(u32 i) _IRR_OVERRIDE_;", "getMaterial",
         "video::SMaterial&getMaterial(u32)"},
        // A calling convention between the type and the name.
        {function, "static INT_PTR CALLBACK DlgProc(HWND hDlg, UINT iMsg);", "DlgProc",
         "INT_PTR DlgProc(HWND,UINT)"},
        {function, "BOOL WINAPI Buf::Proc(HWND h) {", "Proc", "BOOL Proc(HWND)"},
        {function, "void __stdcall run();", "run", "void run()"},
        {friendFunction, "friend YAML_CPP_API RegEx operator!(const RegEx& ex);", "operator!",
         "RegEx operator!(const RegEx&)"},
        // Friends, "(void)", templates.
        {friendFunction, "friend StkFrames operator*(StkFloat v, const StkFrames& f);", "operator*",
         "StkFrames operator*(StkFloat,const StkFrames&)"},
        {function, "Buf( void );", "Buf", "Buf()"},
        {function, "template <typename T> T get(const std::string& key) const;", "get",
         "T get(const std::string&)const"},
        {function, "template <class T, class U = std::pair<T, T>> void put(U u);", "put",
         "void put(U)"},
        {function, "template <typename... Args> void emplace(Args&&... args);", "emplace",
         "void emplace(Args&&...)"},
        {function, "template <class T> requires Small<T> && (!Big<T>) void fit(T t);", "fit",
         "void fit(T)"},
        // Definitions of a source.
        {function, "std::string Buf::name() const {", "name", "std::string name()const"},
        {function, "Buf::Iterator Buf::begin() {", "begin", "Buf::Iterator begin()"},
        {function, "template <class T> void Buf<T>::push(const T& t) {", "push",
         "void push(const T&)"},
        {function, "Buf::Buf(int n) : a{n}, b(2) {", "Buf", "Buf(int)"},
        {function, "irr::scene::Buf::Buf() {", "Buf", "Buf()"},
        {function, "Buf& Buf::operator=(const Buf& other) {",
         "operator=", "Buf&operator=(const Buf&)"},
        {function, "Buf::operator bool() const {", "operator bool", "operator bool()const"},
        {function, "void Outer::Buf::f() {", "f", "void f()"},
    };
    // With Buf as the class, the qualifiers "Buf::", "irr::scene::Buf::" and "Outer::Buf::" before
    // a member's name fall away. The same word inside a return type must stay: "Buf::Iterator
    // Buf::begin() {" gives "Buf::Iterator begin()".
    check("Buf", cases, std::size(cases));
}

// A "= 0" counts only when it follows a function's own parameter list and the specifiers after it.
// The word virtual is not needed, as "void g() override = 0;" shows, and a default value or a null
// function pointer does not count.
TEST(MemberAnalysisTest, OnlyRealPureFunctionsMakeTheClassAbstract) {
    const struct {
        const char* text;
        bool pure;
    } cases[] = {
        {"virtual int size(const char *s, int n = 0) = 0;", true},
        {"virtual long f() const = 0;", true},
        {"void g() override = 0;", true},
        {"virtual void h() noexcept = 0;", true},
        {"virtual void h() const noexcept(false) = 0 ;", true},
        {"virtual void draw() _IRR_OVERRIDE_ = 0;", true},
        {"double area();", false},
        {"Buf() = default;", false},
        {"Buf(const Buf&) = delete;", false},
        {"Buf& operator=(Buf&&) = default;", false},
        {"int (*f)(int) = 0;", false},
        {"static const int table[3] = { 1, 2, 3 };", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each text goes in as a function, even the array and the function pointer, so a wrong
        // first guess must not make "int (*f)(int) = 0;" pure.
        Analysed a = analyse("Buf", function, c.text);
        EXPECT_EQ(a.pure, c.pure);
        // The unit holds just this one member, so the class must be abstract exactly when the
        // member is pure.
        EXPECT_EQ(a.abstract, c.pure);
    }
}

TEST(MemberAnalysisTest, MessagesAreOneLineEach) {
    const struct {
        // The kind handed to the analysis, not an expected result; the kind that comes out is not
        // compared here.
        uint16_t kind;
        const char* text;
        // The whole output, compared exactly: a second message, a missing line end or a changed
        // space after the colon fails the row. The carriage return of a "\r\n" text must not
        // appear in it.
        const char* printed;
    } cases[] = {
        {function, "int f(int x", "expecting ')': `int f(int x'\n"},
        {function, "int operator;", "expecting '(': `int operator;'\n"},
        {function, "~();", "expecting class typedef: `~();'\n"},
        {data, "struct *p;", "expecting identifier:`struct *p;'\n"},
        {function, "int A::(int);", "expecting identifier: `int A::(int);'\n"},
        // The member's first line after its leading comment, and only one message.
        {function, "/** the f\n */\n  int f(int x,\n  int y", "expecting ')': `int f(int x,'\n"},
        {function, "// note\r\nint f(int (*g)(int);\r\n",
         "expecting ')': `int f(int (*g)(int);'\n"},
        // A destructor named otherwise is taken as it is written.
        {function, "~Other();", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(analyse("Buf", c.kind, c.text).printed, c.printed);
    }
    // A long line is cut to what one message holds, and still ends the line.
    const std::string longText = "int f(int x" + std::string(400, ' ') + "y";
    const std::string printed = analyse("Buf", function, longText).printed;
    // The first 27 characters are the 16 of "expecting ')': `" and the 11 of "int f(int x", so the
    // cut must leave the start of the line whole.
    EXPECT_EQ(printed.substr(0, 27), "expecting ')': `int f(int x");
    // The declaration alone has 11 + 400 + 1 = 412 characters, so a message within this bound must
    // have been shortened.
    EXPECT_LE(printed.size(), 301u);
    // The last five characters are three dots, the closing quote and the line end: the cut falls
    // inside the quoted text and not in what closes the message.
    EXPECT_EQ(printed.substr(printed.size() - 5), "...'\n");
}

TEST(MemberAnalysisTest, LongNamesAreKeptWhole) {
    // Longer than a token of the tokenizer holds.
    const std::string name(60, 'x');
    // The type has 5 + 55 = 60 characters, as many as the name, so both words of the declaration
    // are long and the expected signature has 121.
    const std::string type = "Type_" + std::string(55, 't');
    Analysed a = analyse("Buf", data, type + " " + name + ";");
    EXPECT_EQ(a.name, name);
    EXPECT_EQ(a.signature, type + " " + name);
    const std::string longClass = "Long_" + std::string(60, 'c');
    // The 65-character class name stands on both sides of "::~". The qualifier can fall away only
    // if the long name is still recognised as the unit's class.
    Analysed b = analyse(longClass.c_str(), function, longClass + "::~" + longClass + "() {");
    EXPECT_EQ(b.signature, "~" + longClass + "()");
    EXPECT_EQ(b.name, longClass);
    EXPECT_EQ(b.printed, "");
}

TEST(MemberAnalysisTest, ClassNameFollowsTheUnit) {
    EXPECT_EQ(analyse("Alpha", function, "Alpha(int);").signature, "Alpha(int)");
    // The next unit's class name replaces the previous one.
    EXPECT_EQ(analyse("Beta", function, "Beta(const Beta&);").signature, "Beta(const Beta&)");
    // Alpha is a foreign class in unit Beta, so its qualifier stays and the text is still read as
    // a constructor without a return type.
    EXPECT_EQ(analyse("Beta", function, "Alpha::Alpha(int) {").signature, "Alpha::Alpha(int)");
}

TEST(MemberAnalysisTest, HostileTextsEndQuickly) {
    // Deep nesting and long runs of brackets neither exhaust the stack nor
    // take quadratic time.
    const std::string deep = "int " + std::string(200000, '(') + "*x" + ";";
    // The angle brackets open inside a parameter list and are never closed, so a search for the
    // matching ">" finds none for any of them.
    const std::string angles = "void f(" + std::string(200000, '<') + ");";
    // Four kinds of bracket nested in turn, none closed: 50000 rounds of 8 characters make 400000
    // characters with 200000 open brackets.
    const std::string mixed = [] {
        std::string s = "void f(";
        for (int k = 0; k < 50000; ++k)
            s += "a<b(c[d{";
        return s;
    }();
    // No time is measured: quadratic work would show as a very long run and too deep a recursion
    // as a crash. Messages about the missing brackets are captured by analyse and not compared.
    for (const std::string* text : {&deep, &angles, &mixed}) {
        Analysed a = analyse("Buf", function, *text);
        // Bounds the output by the input, so that the signature cannot grow with each level of
        // nesting; for the mixed text of 400007 characters it must stay below 800014.
        EXPECT_LT(a.signature.size(), text->size() * 2);
    }
}
