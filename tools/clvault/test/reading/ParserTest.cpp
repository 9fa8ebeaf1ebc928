// The class declaration parser on small headers and sources.
#include "unit/BrowseFile.h"
#include "unit/Thunk.h"

#include "containers/Iterator.h"
#include "support/ScratchDir.h"
#include "support/StreamText.h"
#include "support/Timing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {
// A null stream and an empty one both give an empty string, so a test that has to tell them apart
// compares the pointer with nullptr instead. A Thunk can be passed as well: that yields the
// member's whole text, while its signature and name are streams of their own.
std::string textOf(const Stream* s) {
    if (s == nullptr || s->length == 0)
        return std::string();
    // The explicit length keeps bytes that follow a NUL. FailuresAndDamagedInput relies on this
    // when it compares a member text with a NUL in the middle.
    return std::string(reinterpret_cast<const char*>(s->data), s->length);
}

// Collects the strings in the order the iterator yields them. A null collection gives an empty
// vector, the same as an empty one, so tests for an absent set compare the pointer itself. Where
// several base names are expected, the caller sorts the result first and so does not depend on the
// set's order.
std::vector<std::string> namesOf(const Collection* c) {
    std::vector<std::string> out;
    if (c == nullptr)
        return out;
    Iterator it(*c);
    // The walk ends at the first null that next() returns.
    while (Object* o = it.next())
        out.push_back(textOf(*kindCast<String>(o)));
    return out;
}

// Returns the collection's own pointers in index order, not copies, so the vector is useful only
// while the unit still holds those members. A null list gives an empty vector, which lets a size
// check fail cleanly instead of dereferencing null.
std::vector<Thunk*> membersOf(const OrdCollect* c) {
    std::vector<Thunk*> out;
    if (c == nullptr)
        return out;
    // count() is compared unsigned, but at() is called with a signed index, hence the cast.
    for (uint32_t i = 0; i < c->count(); ++i)
        out.push_back(kindCast<Thunk>(c->at(static_cast<int32_t>(i))));
    return out;
}

// A unit over a header and (optionally) a source in a scratch folder.
struct Unit {
    // Declared before the file, so the folder is constructed first and destroyed last: the
    // BrowseFile is gone before its directory is.
    ScratchDir dir;
    BrowseFile file;
    // A null source means that no .cpp is written, which is how a test gets a unit with a header
    // alone. The base name serves both files, so "pt" gives pt.h and pt.cpp.
    Unit(const std::string& header, const std::string* source, const std::string& base = "list") {
        dir.write(base + ".h", header);
        if (source != nullptr)
            dir.write(base + ".cpp", *source);
        // The name is the path without an extension. parseHeader and parseSource work from this
        // one name, and the messages checked in the last test show them reading list.h and
        // list.cpp.
        file.name.put(dir.path(base).c_str());
    }
};

// The lines end in CR LF, so the expected skeletons and member texts below also prove that line
// ends are carried through unchanged.
const std::string exampleHeader = "#include \"base.h\"\r\n"
                                  "#include <stdio.h>\r\n"
                                  "// A list\r\n"
                                  "class List : public Base {\r\n"
                                  "public:\r\n"
                                  "    int count;\r\n"
                                  "    /* number of items */\r\n"
                                  "    int size(int n);\r\n"
                                  "};\r\n";
const std::string exampleSource = "#include \"list.h\"\r\n"
                                  "defineClass(List, Base)\r\n"
                                  "int List::size(int n)\r\n"
                                  "{\r\n"
                                  "    return n;\r\n"
                                  "}\r\n";
} // namespace

// Walks one small class through both passes. The header is parsed first, because the source pass
// picks out definitions that belong to the class found there. In a skeleton, a member's text is
// replaced by its signature between dollar signs, and the removed text becomes the member's
// record.
TEST(ParserTest, HeaderExampleGivesSkeletonAndMembers) {
    Unit u(exampleHeader, &exampleSource);
    ASSERT_EQ(u.file.parseHeader(), 1);
    // The two members differ in indentation for a reason. The text of count starts at the
    // beginning of its line, so its four blanks go with it. The text of size starts at the comment
    // before it, so the blanks in front of that comment stay and the tag appears indented.
    EXPECT_EQ(textOf(u.file.headerSkeleton), "#include \"base.h\"\r\n"
                                             "#include <stdio.h>\r\n"
                                             "// A list\r\n"
                                             "class List : public Base {\r\n"
                                             "$public:$\r\n"
                                             "$int count$\r\n"
                                             "    $int size(int)$\r\n"
                                             "$class end$\r\n");
    EXPECT_EQ(u.file.headerSkeleton->memberKind, Thunk::headerSkeletonKind);
    EXPECT_EQ(textOf(u.file.className), "List");
    EXPECT_EQ(namesOf(&u.file.baseClasses), std::vector<std::string>{"Base"});
    // The sets for private and virtual bases are absent, not empty, when the class has no such
    // base.
    EXPECT_EQ(u.file.privateBases, nullptr);
    EXPECT_EQ(u.file.virtualBases, nullptr);
    // Only the quoted include is recorded, and without its extension. The one in angle brackets
    // stays in the skeleton but gives no name.
    EXPECT_EQ(namesOf(&u.file.headerIncludes), std::vector<std::string>{"base"});
    EXPECT_EQ(u.file.flags &
                  (BrowseFile::hasPublic | BrowseFile::hasPrivate | BrowseFile::hasProtected),
              BrowseFile::hasPublic);
    std::vector<Thunk*> m = membersOf(u.file.headerMembers);
    ASSERT_EQ(m.size(), 2u);
    // The signature is a normalised form: parameter names and the semicolon are dropped, so "int
    // size(int n);" becomes "int size(int)". The record's own text, checked below, keeps the
    // declaration as written.
    EXPECT_EQ(textOf(m[0]->signature), "int count");
    EXPECT_EQ(textOf(m[0]->memberName), "count");
    EXPECT_EQ(m[0]->memberKind, Thunk::dataMember);
    EXPECT_EQ(m[0]->access, Thunk::accessPublic);
    EXPECT_EQ(textOf(m[0]), "    int count;\r\n");
    EXPECT_EQ(textOf(m[1]->signature), "int size(int)");
    EXPECT_EQ(textOf(m[1]->memberName), "size");
    EXPECT_EQ(m[1]->memberKind, Thunk::memberFunction);
    EXPECT_EQ(m[1]->access, Thunk::accessPublic);
    EXPECT_EQ(m[1]->hasBody, 0);
    // The comment before the declaration belongs to the member's text, starting at its opening
    // mark and not at the indentation before it.
    EXPECT_EQ(textOf(m[1]), "/* number of items */\r\n    int size(int n);\r\n");
    EXPECT_EQ(u.file.memberPool->count(), 2u);

    ASSERT_EQ(u.file.parseSource(), 1);
    // The defineClass line turns into a tag of its own but gives no member record, so the list
    // below holds one entry. The signature tag drops the "List::" qualifier, which makes it read
    // the same as the tag in the header skeleton.
    EXPECT_EQ(textOf(u.file.sourceSkeleton), "#include \"list.h\"\r\n"
                                             "$class define$\r\n"
                                             "$int size(int)$\r\n");
    EXPECT_EQ(namesOf(&u.file.sourceIncludes), std::vector<std::string>{"list"});
    std::vector<Thunk*> d = membersOf(u.file.sourceMembers);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]->memberKind, Thunk::memberFunction);
    EXPECT_EQ(textOf(d[0]->signature), "int size(int)");
    EXPECT_EQ(textOf(d[0]), "int List::size(int n)\r\n{\r\n    return n;\r\n}\r\n");
}

namespace {
// Reduces a member list to its signatures in list order, for tests where the texts and kinds do
// not matter.
std::vector<std::string> signaturesOf(const OrdCollect* c) {
    std::vector<std::string> out;
    for (Thunk* m : membersOf(c))
        out.push_back(textOf(m->signature));
    return out;
}
} // namespace

// The forward declaration of A must be passed over: it has no body, so D is the class of the unit.
// The second half reparses the same unit with changed headers.
TEST(ParserTest, ClassHeadAndBases) {
    std::string header = "class A;\nclass D : public B, virtual C, private E {\n  int x;\n};\n";
    Unit u(header, nullptr);
    ASSERT_EQ(u.file.parseHeader(), 1);
    EXPECT_EQ(textOf(u.file.headerSkeleton),
              "class A;\nclass D : public B, virtual C, private E {\n$int x$\n$class end$\n");
    EXPECT_EQ(textOf(u.file.className), "D");
    std::vector<std::string> bases = namesOf(&u.file.baseClasses);
    std::sort(bases.begin(), bases.end());
    // Sorted before comparing, so the order in which the set hands out its names is not part of
    // the expectation.
    EXPECT_EQ(bases, (std::vector<std::string>{"B", "C", "E"}));
    std::vector<std::string> privates = namesOf(u.file.privateBases);
    std::sort(privates.begin(), privates.end());
    // C is private although no access word is written, because the default for a base of a class
    // is private. It therefore stands in both the private and the virtual set.
    EXPECT_EQ(privates, (std::vector<std::string>{"C", "E"}));
    EXPECT_EQ(namesOf(u.file.virtualBases), std::vector<std::string>{"C"});
    // The private and virtual sets hold the very strings of the bases.
    EXPECT_EQ(u.file.virtualBases->first(), u.file.baseClasses.find(String("C")));
    // No label comes before x, so the default access of a class applies.
    EXPECT_EQ(membersOf(u.file.headerMembers)[0]->access, Thunk::accessPrivate);

    // A second parse must agree with the class data kept.
    u.file.releaseParse(0);
    // Parsing the unchanged header again succeeds, and the count stays at 3 instead of growing to
    // 6: names already in the set are not added twice.
    EXPECT_EQ(u.file.parseHeader(), 1);
    EXPECT_EQ(u.file.baseClasses.count(), 3u);
    // Here E is missing and C is no longer virtual, so the head disagrees with the bases kept from
    // the first parse and the parse answers 0.
    u.dir.write("list.h", "class D : public B, C {\n};\n");
    EXPECT_EQ(u.file.parseHeader(), 0);
    // The bases match again, but the class name is now X instead of D, which is also refused.
    u.dir.write("list.h", "class X : public B, virtual C, private E {\n};\n");
    EXPECT_EQ(u.file.parseHeader(), 0);
}

TEST(ParserTest, StructsAreUnitsWhoseMembersArePublicUntilALabel) {
    const std::string header = "#include \"base.h\"\nstruct Pt : Base, private Hidden {\n"
                               "    int x;\n    int norm() const;\nprivate:\n    int cache;\n};\n";
    const std::string source = "int Pt::norm() const { return x; }\n";
    // The base name "pt" makes the files pt.h and pt.cpp, while the class is Pt: the class name
    // comes from the text and not from the file name.
    Unit u(header, &source, "pt");
    ASSERT_EQ(u.file.parseHeader(), 1);
    ASSERT_EQ(u.file.parseSource(), 1);
    EXPECT_EQ(textOf(u.file.className), "Pt");
    EXPECT_EQ(textOf(u.file.headerSkeleton),
              "#include \"base.h\"\nstruct Pt : Base, private Hidden {\n$int x$\n$int norm()const$\n"
              "$private:$\n$int cache$\n$class end$\n");
    std::vector<Thunk*> m = membersOf(u.file.headerMembers);
    ASSERT_EQ(m.size(), 3u);
    // The first two members stand before any label and get the struct default. Only the one after
    // "private:" changes.
    EXPECT_EQ(m[0]->access, Thunk::accessPublic);
    EXPECT_EQ(m[1]->access, Thunk::accessPublic);
    EXPECT_EQ(m[2]->access, Thunk::accessPrivate);
    // A struct's base without an access word is public.
    EXPECT_EQ(namesOf(u.file.privateBases), std::vector<std::string>{"Hidden"});
    // The trailing const is part of the signature and is joined on without a blank, in the source
    // as in the header.
    EXPECT_EQ(signaturesOf(u.file.sourceMembers), std::vector<std::string>{"int norm()const"});
}

// Mixes members that get a record with lines that stay in the skeleton, namely the friend class
// and the macro call. Two places have a colon that must not be read as the end of an access label:
// the bit field and the base of the nested struct.
TEST(ParserTest, MembersOfTheClassBody) {
    std::string header = "class D {\n"
                         "  // first\n"
                         "  // second\n"
                         "  int a;\n"
                         "  friend class X;\n"
                         "  friend int f(D&);\n"
                         "  int get() { return n; }\n"
                         "  int peek() const { return n; }\n"
                         "  enum E { one, two };\n"
                         "  DECLARE(X)\n"
                         "protected:\n"
                         "  unsigned flag : 1;\n"
                         "  struct Inner : public Base { int b; };\n"
                         "  long c;\n"
                         "};\n";
    std::string source = "int f(D& d) { return 0; }\nint other(D& d) { return 1; }\n";
    Unit u(header, &source);
    ASSERT_EQ(u.file.parseHeader(), 1);
    // Of two plain comment lines only the second goes with the member, so "// first" stays. The
    // friend function's tag leaves out the word "friend", which lets it equal the signature of the
    // definition in the source.
    EXPECT_EQ(textOf(u.file.headerSkeleton), "class D {\n"
                                             "  // first\n"
                                             "  $int a$\n"
                                             "  friend class X;\n"
                                             "$int f(D&)$\n"
                                             "$int get()$\n"
                                             "$int peek()const$\n"
                                             "$enum E$\n"
                                             "  DECLARE(X)\n"
                                             "$protected:$\n"
                                             "$unsigned flag$\n"
                                             "$struct Inner$\n"
                                             "$long c$\n"
                                             "$class end$\n");
    std::vector<Thunk*> m = membersOf(u.file.headerMembers);
    // The eight are a, f, get, peek, E, flag, Inner and c. The friend class X and DECLARE(X) give
    // none.
    ASSERT_EQ(m.size(), 8u);
    EXPECT_EQ(textOf(*m[0]), "// second\n  int a;\n");
    EXPECT_EQ(m[1]->memberKind, Thunk::friendFunction);
    // Holds the function's bare name. The friend class X is not entered.
    EXPECT_EQ(namesOf(u.file.friendNames), std::vector<std::string>{"f"});
    EXPECT_EQ(m[2]->memberKind, Thunk::memberFunction);
    EXPECT_EQ(m[2]->hasBody, 1);
    // A body after "const" is the member's own body too.
    EXPECT_EQ(m[3]->memberKind, Thunk::memberFunction);
    EXPECT_EQ(m[3]->hasBody, 1);
    EXPECT_EQ(m[4]->memberKind, Thunk::nestedType);
    EXPECT_EQ(textOf(*m[4]), "  enum E { one, two };\n");
    // A bit field and a nested class with a base are members, not labels.
    EXPECT_EQ(textOf(*m[5]), "  unsigned flag : 1;\n");
    EXPECT_EQ(textOf(*m[6]), "  struct Inner : public Base { int b; };\n");
    // The first five records come before "protected:" and have the class default. The streamed
    // index tells which one failed.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m[static_cast<size_t>(i)]->access, Thunk::accessPrivate) << i;
    for (int i = 5; i < 8; ++i)
        EXPECT_EQ(m[static_cast<size_t>(i)]->access, Thunk::accessProtected) << i;
    // The flags follow the labels that are written, not the access in force: five members are
    // private by default, yet hasPrivate stays clear because no "private:" label appears.
    EXPECT_EQ(u.file.flags &
                  (BrowseFile::hasPublic | BrowseFile::hasPrivate | BrowseFile::hasProtected),
              BrowseFile::hasProtected);

    // The friend function's definition is split out of the source.
    ASSERT_EQ(u.file.parseSource(), 1);
    // Both functions take a D&, but only f was declared a friend in the header, so other stays in
    // the skeleton as plain text. This needs the friend names gathered by parseHeader.
    EXPECT_EQ(signaturesOf(u.file.sourceMembers), std::vector<std::string>{"int f(D&)"});
    EXPECT_EQ(textOf(u.file.sourceSkeleton), "$int f(D&)$\nint other(D& d) { return 1; }\n");
}

// Checks that whatever stands around a label or an include on its line is kept. The line that
// starts with byte 6 in place of "#" is ordinary text: it stays and adds no include name. The
// octal escape takes at most three digits, so the "i" after it is a separate character.
TEST(ParserTest, LabelsAndIncludes) {
    std::string header =
        "#include \"a.h\"\r\n"
        "#include <b.h>\r\n"
        "#include \"LinearMath/btVector3.h\"\r\n"
        "#include \"a/directory/name/longer/than/a/token/holds/file.name.h\" // why\r\n"
        "\006include \"not.h\"\r\n"
        "class C {\r\n"
        "  public:   \r\n"
        "  private: int hidden;\r\n"
        "};\r\n";
    Unit u(header, nullptr);
    ASSERT_EQ(u.file.parseHeader(), 1);
    // Blanks after "public:" remain behind its tag. On the private line two tags meet, since the
    // text of hidden starts right after the colon and takes the blank with it.
    EXPECT_EQ(textOf(u.file.headerSkeleton),
              "#include \"a.h\"\r\n"
              "#include <b.h>\r\n"
              "#include \"LinearMath/btVector3.h\"\r\n"
              "#include \"a/directory/name/longer/than/a/token/holds/file.name.h\" // why\r\n"
              "\006include \"not.h\"\r\n"
              "class C {\r\n"
              "  $public:$   \r\n"
              "  $private:$$int hidden$\r\n"
              "$class end$\r\n");
    // The directory part is kept and only the last extension is cut, so "file.name.h" leaves
    // "file.name". The long path checks that the name is not shortened, and the comment after it
    // is not taken into the name.
    EXPECT_EQ(namesOf(&u.file.headerIncludes),
              (std::vector<std::string>{"a", "LinearMath/btVector3",
                                        "a/directory/name/longer/than/a/token/holds/file.name"}));
    std::vector<Thunk*> m = membersOf(u.file.headerMembers);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(textOf(*m[0]), " int hidden;\r\n");
    EXPECT_EQ(m[0]->access, Thunk::accessPrivate);
}

// The unit's files are still list.h and list.cpp; the "d.h" in the text is never opened by name
// here, only recorded. Covered are a constructor with an initialiser list, a destructor and a body
// whose string literal holds a brace.
TEST(ParserTest, SourceDefinitionsAndMacro) {
    std::string header = "class D : public B {\n  D(int);\n  ~D();\n  void f() const;\n};\n";
    std::string source = "#include \"d.h\"\n"
                         "#include \"more/e.hpp\"\n"
                         "static int helper(int a);\n"
                         "defineClass(D, B)\n"
                         "// builds one\n"
                         "D::D(int n) : B(n) { if (n) { n = 0; } }\n"
                         "D::~D()\n{\n}\n"
                         "void D::f() const { const char* s = \"}\"; }\n";
    Unit u(header, &source);
    ASSERT_EQ(u.file.parseHeader(), 1);
    ASSERT_EQ(u.file.parseSource(), 1);
    // The static helper is a mere declaration outside the class and stays. The comment before the
    // constructor leaves the skeleton with the definition, and the initialiser list does not show
    // in its signature.
    EXPECT_EQ(textOf(u.file.sourceSkeleton), "#include \"d.h\"\n"
                                             "#include \"more/e.hpp\"\n"
                                             "static int helper(int a);\n"
                                             "$class define$\n"
                                             "$D(int)$\n"
                                             "$~D()$\n"
                                             "$void f()const$\n");
    EXPECT_EQ(namesOf(&u.file.sourceIncludes), (std::vector<std::string>{"d", "more/e"}));
    std::vector<Thunk*> d = membersOf(u.file.sourceMembers);
    ASSERT_EQ(d.size(), 3u);
    // The end of the text is found by matching braces: the inner pair of the if closes first, and
    // only the outer one ends the definition.
    EXPECT_EQ(textOf(*d[0]), "// builds one\nD::D(int n) : B(n) { if (n) { n = 0; } }\n");
    // The brace inside the string literal is not counted. If it were, the text would end in the
    // middle of the literal.
    EXPECT_EQ(textOf(*d[2]), "void D::f() const { const char* s = \"}\"; }\n");
}

TEST(ParserTest, TextBesideTheBracesStays) {
    // A one-line class keeps its member (whose line takes the brace along,
    // so the body runs on); a comment after the braces stays.
    std::string header = "class A { int x; }; // the A\nint after;\n";
    Unit u(header, nullptr);
    ASSERT_EQ(u.file.parseHeader(), 1);
    // There is no "class end" tag, because the closing brace went into the text of x. That is also
    // why after is taken as a second member.
    EXPECT_EQ(textOf(u.file.headerSkeleton), "class A {$int x$\n$int after$\n");
    std::vector<Thunk*> m = membersOf(u.file.headerMembers);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(textOf(*m[0]), " int x; }; // the A\n");
    EXPECT_EQ(u.file.baseClasses.count(), 0u);

    std::string second = "class B { // the B\n  int y;\n}; // end of B\n";
    Unit v(second, nullptr);
    ASSERT_EQ(v.file.parseHeader(), 1);
    // The comment after the opening brace belongs to the member that follows, so only the blank
    // before it stays. The one after the closing brace follows no member and is kept behind the
    // tag.
    EXPECT_EQ(textOf(v.file.headerSkeleton), "class B { $int y$\n$class end$ // end of B\n");
    EXPECT_EQ(textOf(*membersOf(v.file.headerMembers)[0]), "// the B\n  int y;\n");
}

// Separate blocks give each case its own Unit, and so its own scratch folder and empty results.
TEST(ParserTest, FailuresAndDamagedInput) {
    {
        Unit u("int x;\nenum E { a };\nint f(struct S* s) { return 0; }\n", nullptr);
        // An enum and a "struct S*" in a parameter list are not a class definition, so the parse
        // answers 0 and leaves no skeleton or member list behind.
        EXPECT_EQ(u.file.parseHeader(), 0);
        EXPECT_EQ(u.file.headerSkeleton, nullptr);
        EXPECT_EQ(u.file.headerMembers, nullptr);
    }
    {
        // No source: the source fails, the header's results stay.
        Unit u("class C {\n  int a;\n};\n", nullptr);
        ASSERT_EQ(u.file.parseHeader(), 1);
        // A missing .cpp makes only this pass fail; the checks below confirm that it does not
        // clear what the header pass stored.
        EXPECT_EQ(u.file.parseSource(), 0);
        EXPECT_EQ(u.file.sourceMembers, nullptr);
        EXPECT_EQ(membersOf(u.file.headerMembers).size(), 1u);
        EXPECT_EQ(textOf(u.file.className), "C");
    }
    {
        // Unbalanced braces run to the end; a NUL byte does not end the text.
        std::string header =
            std::string("class C {\n  int f() { if (x) {\n  int a;\n", 38) + '\0' + "tail\n";
        // The header is passed as a std::string, so the NUL and the "tail" after it reach the
        // file.
        Unit u(header, nullptr);
        ASSERT_EQ(u.file.parseHeader(), 1);
        std::vector<Thunk*> m = membersOf(u.file.headerMembers);
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(textOf(u.file.headerSkeleton), "class C {\n$int f()$\n");
        // The first ten characters are "class C {" and its line end. The rest of the file, past
        // the NUL, is the text of f, since its braces never balance.
        EXPECT_EQ(textOf(*m[0]), header.substr(10));
    }
}

// Parses the same shape at two sizes and compares the times, so the check depends on growth more
// than on the speed of the machine.
TEST(ParserTest, LargeFilesParseInLinearTime) {
    // Tens of thousands of members, a member text and a comment of a
    // megabyte each, and an unbalanced brace running to the end.
    auto build = [](int members) {
        // A shift of 20 gives 1048576 characters. This comment comes before the class and is the
        // same size for both member counts.
        std::string h = "#include \"base.h\"\n/* " + std::string(1 << 20, '*') +
                        " */\nclass Big : public Base {\npublic:\n";
        for (int i = 0; i < members; ++i)
            h += "    // member " + std::to_string(i) + "\n    int value" + std::to_string(i) +
                 "(int a, char* b = 0);\n";
        // The megabyte of blanks lies inside the parameter list, so it has to be read while the
        // signature is built. This extra member explains the 10001 and 40001 expected below.
        h += "    int huge(" + std::string(1 << 20, ' ') + "int a);\n";
        h += "};\n";
        return h;
    };
    // The clock starts after the Unit is built, which leaves writing the files out of the
    // measurement. EXPECT is used because a gtest ASSERT cannot stand in a function that returns a
    // value.
    auto timeOf = [](const std::string& header, const std::string& source, size_t& count) {
        Unit u(header, &source, "big");
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(u.file.parseHeader(), 1);
        EXPECT_EQ(u.file.parseSource(), 1);
        // A failed parse may leave the list null, and the EXPECT above does not stop the lambda,
        // so the pointer is tested before the count is read.
        count = u.file.headerMembers != nullptr ? u.file.headerMembers->count() : 0;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    // The body of open is never closed, so the scan for its end runs through the whole megabyte of
    // text that follows.
    std::string source =
        "int Big::value1(int a, char* b) {\n  return a;\n}\nint Big::open() { if (a) {\n" +
        std::string(1 << 20, 'x') + "\n";
    size_t small = 0;
    size_t large = 0;
    double t1 = timeOf(build(10000), source, small);
    double t4 = timeOf(build(40000), source, large);
    EXPECT_EQ(small, 10001u);
    EXPECT_EQ(large, 40001u);
    // Four times the members must not cost much more than four times the time.
    EXPECT_LT(t4, 8 * t1 + 0.5) << t1 << " " << t4;
    // An absolute limit beside the relative one: a parser that is slow at both sizes could pass
    // the ratio alone.
    EXPECT_LT(t4, 10.0);
}

// Shapes whose cost grew with the square of their size: the names of
// namespace blocks, of friend functions and of base classes were each
// looked up in a list, or taken out of the keywords one at a time.
TEST(ParserTest, ShapesOfManyNamesParseInLinearTime) {
    // The lambdas below capture nothing, which is what lets them convert to these plain function
    // pointers. A shape that needs a capture would not fit. The last pointer reads back a count
    // that has to grow with n, as proof that the parser did the work being timed.
    struct Shape {
        const char* what;
        std::string (*header)(int n);
        std::string (*source)(int n);
        std::size_t (*found)(const BrowseFile& unit);
    } shapes[] = {
        {"distinct namespace blocks",
         [](int) { return std::string("class List {\npublic:\n    int f(int a);\n};\n"); },
         [](int n) {
             // The same function f is defined once in every block, so the source list is expected
             // to grow with the blocks although the signatures are equal.
             std::string s = "#include \"list.h\"\n";
             for (int i = 0; i < n; ++i)
                 s += "namespace n" + std::to_string(i) + " {\nint List::f(int a) { return a; }\n}\n";
             return s;
         },
         [](const BrowseFile& unit) { return std::size_t{unit.sourceMembers->count()}; }},
        {"friend functions",
         [](int n) {
             std::string h = "class List {\npublic:\n";
             for (int i = 0; i < n; ++i)
                 h += "    friend int g" + std::to_string(i) + "(List&);\n";
             return h + "};\n";
         },
         [](int n) {
             std::string s = "#include \"list.h\"\n";
             // These definitions have no class qualifier. They are found only by looking each name
             // up among the friends declared in the header.
             for (int i = 0; i < n; ++i)
                 s += "int g" + std::to_string(i) + "(List& l) { return 0; }\n";
             return s;
         },
         [](const BrowseFile& unit) { return std::size_t{unit.sourceMembers->count()}; }},
        {"base classes",
         [](int n) {
             // B0 is written here and the loop starts at 1, so the class has exactly n bases.
             std::string h = "class List : public B0";
             for (int i = 1; i < n; ++i)
                 h += ", public B" + std::to_string(i);
             return h + " {\npublic:\n    int f();\n};\n";
         },
         [](int) { return std::string("#include \"list.h\"\nint List::f() { return 0; }\n"); },
         [](const BrowseFile& unit) { return std::size_t{unit.baseClasses.count()}; }},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        const int small = 2500;
        const int large = 4 * small;
        std::size_t found[2] = {0, 0};
        // The lambda may run more than once for a size; it then stores the same count again.
        // Unlike timeOf above it starts no clock itself, so building the texts and writing the
        // files are part of what it runs. Both grow linearly too.
        auto times = bestTimes(
            [&](unsigned n) {
                const std::string source = shape.source(static_cast<int>(n));
                Unit u(shape.header(static_cast<int>(n)), &source);
                // A failing ASSERT leaves only the lambda. The count then stays 0 unless an
                // earlier run set it, and the checks after the timing report that.
                ASSERT_EQ(u.file.parseHeader(), 1);
                ASSERT_EQ(u.file.parseSource(), 1);
                // The comparison serves as the index: 0 for 2500 and 1 for 10000.
                found[n == large] = shape.found(u.file);
            },
            small, large, 2);
        EXPECT_GT(found[0], 0u);
        // With 2500 and 10000 found, this asks for more than 7500. It guards against a fast time
        // that comes from names being dropped at the larger size.
        EXPECT_GT(found[1], 3 * found[0]);
        // Four times the size must not cost much more than four times the time.
        EXPECT_LT(times.second, 8 * times.first + 0.02) << times.first << " " << times.second;
    }
}

namespace {
// An expected member written as a literal in the tables below. The strings are C strings, so a
// text with a NUL cannot be expressed here.
struct Record {
    uint16_t kind;
    const char* signature;
    int32_t hasBody;
    const char* text;
};

// The records of `list`, each as its kind, signature, body mark and text.
std::vector<std::string> recordsOf(const OrdCollect* list) {
    // Flattening a record to one string lets a single EXPECT_EQ compare whole lists and print
    // readable differences. A null list gives an empty result.
    std::vector<std::string> out;
    for (Thunk* m : membersOf(list))
        out.push_back(std::to_string(m->memberKind) + " [" + textOf(m->signature) + "] " +
                      std::to_string(m->hasBody) + " " + textOf(*m));
    return out;
}

// The counterpart for expected records. It must build exactly the same format as the overload
// above, or equal records would compare as different.
std::vector<std::string> recordsOf(std::initializer_list<Record> records) {
    std::vector<std::string> out;
    for (const Record& r : records)
        out.push_back(std::to_string(r.kind) + " [" + r.signature + "] " +
                      std::to_string(r.hasBody) + " " + r.text);
    return out;
}

// Parses `body` as the body of class C and answers what stands in the
// skeleton between the class head's and the closing brace's tags.
std::string splitBody(Unit& u) {
    // EXPECT, because a function returning a string cannot use ASSERT. On a failed parse the
    // skeleton is empty, and the check below then turns it into a message.
    EXPECT_EQ(u.file.parseHeader(), 1);
    const std::string sk = textOf(u.file.headerSkeleton);
    // The head stays in the skeleton as written.
    const std::string head = "class C {\n";
    const std::string end = "$class end$\n";
    // The rfind from position 0 is a prefix test. The size test must come before compare: it keeps
    // head and tail from overlapping and keeps the unsigned subtraction from wrapping. The string
    // returned on a mismatch differs from any expected skeleton, so the caller's comparison fails
    // and shows the text.
    if (sk.rfind(head, 0) != 0 || sk.size() < head.size() + end.size() ||
        sk.compare(sk.size() - end.size(), end.size(), end) != 0)
        return "unexpected skeleton: " + sk;
    return sk.substr(head.size(), sk.size() - head.size() - end.size());
}

constexpr uint16_t dataKind = Thunk::dataMember;
constexpr uint16_t functionKind = Thunk::memberFunction;
constexpr uint16_t nestedKind = Thunk::nestedType;
} // namespace

// Each case gives only the inside of a class body, the skeleton left of it and the records taken
// out. Skeleton and records together account for the text: for "  DECLARE(X)\n  // the a\n  int
// a;\n" the macro line and two blanks stay before the tag, and the record starts at "// the a".
TEST(ParserTest, ClassBodySplit) {
    const struct {
        const char* body;
        const char* skeleton;
        // An initializer_list does not own its elements. They live as long as the cases array
        // because it is initialised directly as an aggregate; copying a case elsewhere would not
        // keep them alive.
        std::initializer_list<Record> records;
    } cases[] = {
        // A body or an initialiser list on the next line.
        {"  void Init()\n  {\n    x = 0;\n  }\n  int x;\n",
         "$void Init()$\n$int x$\n",
         {{functionKind, "void Init()", 1, "  void Init()\n  {\n    x = 0;\n  }\n"},
          {dataKind, "int x", 0, "  int x;\n"}}},
        {"  C()\n    : a(0)\n    , b{1}\n  {}\n",
         "$C()$\n",
         {{functionKind, "C()", 1, "  C()\n    : a(0)\n    , b{1}\n  {}\n"}}},
        {"  int get() const\n  { return n; }\n",
         "$int get()const$\n",
         {{functionKind, "int get()const", 1, "  int get() const\n  { return n; }\n"}}},
        {"  C() : a{0}, b{1} { go(); }\n  int a, b;\n",
         "$C()$\n$int a,b$\n",
         {{functionKind, "C()", 1, "  C() : a{0}, b{1} { go(); }\n"},
          {dataKind, "int a,b", 0, "  int a, b;\n"}}},
        // A type on the line before the name, an annotation on the line after.
        {"  virtual const Vec&\n  at(int i) const;\n  bool Locked()\n      LOCK_REQUIRED(mu);\n",
         "$const Vec&at(int)const$\n$bool Locked()$\n",
         {{functionKind, "const Vec&at(int)const", 0, "  virtual const Vec&\n  at(int i) const;\n"},
          {functionKind, "bool Locked()", 0, "  bool Locked()\n      LOCK_REQUIRED(mu);\n"}}},
        // Macro calls stay in the skeleton, their comments with them.
        {"  DECLARE(X)\n  int a;\n",
         "  DECLARE(X)\n$int a$\n",
         {{dataKind, "int a", 0, "  int a;\n"}}},
        {"  DECLARE(X) // note\n  int a;\n",
         "  DECLARE(X) // note\n$int a$\n",
         {{dataKind, "int a", 0, "  int a;\n"}}},
        {"  DECLARE(X)\n  // the a\n  int a;\n",
         "  DECLARE(X)\n  $int a$\n",
         {{dataKind, "int a", 0, "// the a\n  int a;\n"}}},
        // A run of documentation lines goes with the member; other comments
        // keep only the last one with it.
        {"  /// first\n  /// second\n  int a;\n  //! one\n  //! two\n  void f();\n",
         "  $int a$\n  $void f()$\n",
         {{dataKind, "int a", 0, "/// first\n  /// second\n  int a;\n"},
          {functionKind, "void f()", 0, "//! one\n  //! two\n  void f();\n"}}},
        {"  /// lost\n\n  /// kept\n  int a;\n  // plain\n  /// doc\n  int b;\n",
         "  /// lost\n\n  $int a$\n  // plain\n  $int b$\n",
         {{dataKind, "int a", 0, "/// kept\n  int a;\n"},
          {dataKind, "int b", 0, "/// doc\n  int b;\n"}}},
        // A trailing comment stays in the member's record.
        {"  int x; ///< the x\n  int y; /*@Data y */\n",
         "$int x$\n$int y$\n",
         {{dataKind, "int x", 0, "  int x; ///< the x\n"},
          {dataKind, "int y", 0, "  int y; /*@Data y */\n"}}},
        // Braces of default values and initialisers are the member's.
        {"  void f(V v = {1, 2});\n  std::function<void()> cb = [](){ return; };\n",
         "$void f(V)$\n$std::function<void()>cb$\n",
         {{functionKind, "void f(V)", 0, "  void f(V v = {1, 2});\n"},
          {dataKind, "std::function<void()>cb", 0,
           "  std::function<void()> cb = [](){ return; };\n"}}},
        // Qt's macros and labels stay as written; the labels give the access.
        {"  Q_OBJECT\n  Q_PROPERTY(bool on READ isOn)\npublic slots:\n  void setOn(bool b);\n"
         "signals:\n  void changed();\n",
         "  Q_OBJECT\n  Q_PROPERTY(bool on READ isOn)\npublic slots:\n$void setOn(bool)$\n"
         "signals:\n$void changed()$\n",
         {{functionKind, "void setOn(bool)", 0, "  void setOn(bool b);\n"},
          {functionKind, "void changed()", 0, "  void changed();\n"}}},
        // Static assertions and friend classes stay, with their comments;
        // nested types are records of their own kind.
        {"  static_assert(sizeof(int) == 4, \"int\");\n  int a;\n"
         "  friend class X; // note\n  int b;\n  friend class Y; /* why */ int c;\n",
         "  static_assert(sizeof(int) == 4, \"int\");\n$int a$\n  friend class X; // note\n"
         "$int b$\n  friend class Y; $int c$\n",
         {{dataKind, "int a", 0, "  int a;\n"},
          {dataKind, "int b", 0, "  int b;\n"},
          {dataKind, "int c", 0, "/* why */ int c;\n"}}},
        {"  typedef int Count;\n  using Ptr = C*;\n  struct S : B // note\n  {\n  };\n",
         "$typedef int Count$\n$using Ptr$\n$struct S$\n",
         {{nestedKind, "typedef int Count", 0, "  typedef int Count;\n"},
          {nestedKind, "using Ptr", 0, "  using Ptr = C*;\n"},
          {nestedKind, "struct S", 0, "  struct S : B // note\n  {\n  };\n"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        Unit u(std::string("class C {\n") + c.body + "};\n", nullptr);
        // This call does the parse, so it has to come before the records are read.
        EXPECT_EQ(splitBody(u), c.skeleton);
        EXPECT_EQ(recordsOf(u.file.headerMembers), recordsOf(c.records));
    }
    // The access a Qt label gives.
    Unit u("class C {\n  int a;\npublic slots:\n  void b();\nprivate:\n  int c;\nsignals:\n"
           "  void d();\nprotected Q_SLOTS:\n  void e();\n};\n",
           nullptr);
    ASSERT_EQ(u.file.parseHeader(), 1);
    std::vector<uint16_t> accesses;
    for (Thunk* m : membersOf(u.file.headerMembers))
        accesses.push_back(m->access);
    // In order: a has the class default, b follows "public slots", c "private", d "signals" and e
    // "protected Q_SLOTS". A signals label thus gives public access.
    EXPECT_EQ(accesses, (std::vector<uint16_t>{Thunk::accessPrivate, Thunk::accessPublic,
                                               Thunk::accessPrivate, Thunk::accessPublic,
                                               Thunk::accessProtected}));
}

// Every case is parsed against the same header, whose class sits in namespace a. That is why
// "a::C::g" counts as a member of the class while "Outer::C::g" does not.
TEST(ParserTest, SourceDefinitionsFound) {
    const std::string header = "namespace a {\nclass C {\n"
                               "  void f();\n  void g(int);\n  C();\n  ~C();\n"
                               "  void set(const std::string& s);\n  virtual void h() = 0;\n"
                               "  friend bool operator==(const C& a, const C& b);\n"
                               "  C& operator+=(const C&);\n  C& operator=(C&&);\n"
                               "  bool operator<=(const C&) const;\n"
                               "};\n}\n";
    const struct {
        const char* source;
        // The expected signatures in the order of the source, without the class qualifier. Text
        // that is not listed here must reappear unchanged in the skeleton.
        std::vector<std::string> definitions;
        const char* skeleton;
    } cases[] = {
        // Namespace blocks, nested, anonymous and inline, and linkage blocks.
        {"namespace a {\nnamespace {\nint helper() { return 1; }\n}\n"
         "inline namespace v1 {\nvoid C::f() {\n}\n}\n}\nextern \"C\" // linkage\n{\nvoid "
         "C::g(int) {}\n}\n",
         {"void f()", "void g(int)"},
         "namespace a {\nnamespace {\nint helper() { return 1; }\n}\n"
         "inline namespace v1 {\n$void f()$\n}\n}\nextern \"C\" // linkage\n{\n$void g(int)$\n}\n"},
        // Bodies and initialiser lists on the next line.
        {"void C::f()\n{\n}\nC::C()\n  : a(0), b{1}\n{\n}\n",
         {"void f()", "C()"},
         "$void f()$\n$C()$\n"},
        // A body brace after a preprocessor line or a comment that ends in a
        // word is the body, not an initialiser's brace.
        {"C::C()\n  : a(0)\n#ifdef X\n  , b(1)\n#endif // X\n{\n}\nvoid C::f() {}\n",
         {"C()", "void f()"},
         "$C()$\n$void f()$\n"},
        // A nested class's member, or one of a class that merely has the same
        // name, is none of C's; a namespace's qualifier is.
        {"void C::Inner::f() {}\nvoid Outer::C::g(int) {}\nvoid a::C::g(int n) {}\n",
         {"void g(int)"},
         "void C::Inner::f() {}\nvoid Outer::C::g(int) {}\n$void g(int)$\n"},
        // Static data and array definitions stay; so does a function that
        // only mentions the class.
        {"int C::count = 0;\nconst int C::table[3] = { 1, 2, 3 };\nstd::vector<int> C::v{1, 2};\n"
         "void helper(C::Inner* p) {\n}\nvoid C::f() {}\n",
         {"void f()"},
         "int C::count = 0;\nconst int C::table[3] = { 1, 2, 3 };\nstd::vector<int> C::v{1, 2};\n"
         "void helper(C::Inner* p) {\n}\n$void f()$\n"},
        // The body of another function is skipped whole, even when its head
        // ends in a call on the line of its brace.
        {"void Other::run() {\n  if (C::check()) { x(); }\n}\nC::~C() {}\n",
         {"~C()"},
         "void Other::run() {\n  if (C::check()) { x(); }\n}\n$~C()$\n"},
        {"using namespace std;\nvoid C::set(const string& s) {}\n",
         {"void set(const string&)"},
         "using namespace std;\n$void set(const string&)$\n"},
        // Member operators whose symbols hold '=' are definitions, not data
        // definitions with an initialiser, and the scan goes on after them;
        // a defaulted definition is one too, a deleted declaration none.
        {"C& C::operator+=(const C& o) {\n  return *this;\n}\nC& C::operator=(C&&) = default;\n"
         "bool C::operator<=(const C& o) const { return true; }\nvoid C::f() {}\n"
         "C::~C() = default; // out of line\nvoid g() = delete;\n",
         {"C&operator+=(const C&)", "C&operator=(C&&)", "bool operator<=(const C&)const",
          "void f()", "~C()"},
         "$C&operator+=(const C&)$\n$C&operator=(C&&)$\n"
         "$bool operator<=(const C&)const$\n$void f()$\n$~C()$\nvoid g() = delete;\n"},
        // A raw string literal that holds quotes and braces is one literal:
        // the definitions after it are found.
        {"const char* m = R\"(\" but not a \"CXX\" source {)\";\nvoid C::f() {\n"
         "  g(R\"x(})\")x\");\n}\nvoid C::g(int) {}\n",
         {"void f()", "void g(int)"},
         "const char* m = R\"(\" but not a \"CXX\" source {)\";\n$void f()$\n$void g(int)$\n"},
        // A friend operator's definition; another operator's is none.
        {"bool operator==(const C& a, const C& b) {\n  return true;\n}\n"
         "bool operator!=(const C& a, const C& b) { return false; }\n",
         {"bool operator==(const C&,const C&)"},
         "$bool operator==(const C&,const C&)$\n"
         "bool operator!=(const C& a, const C& b) { return false; }\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const std::string source = c.source;
        Unit u(header, &source);
        ASSERT_EQ(u.file.parseHeader(), 1);
        ASSERT_EQ(u.file.parseSource(), 1);
        // The order matters as well as the content, since the list is compared unsorted.
        EXPECT_EQ(signaturesOf(u.file.sourceMembers), c.definitions);
        EXPECT_EQ(textOf(u.file.sourceSkeleton), c.skeleton);
        // Only the pure declaration of the header makes the class abstract.
        EXPECT_NE(u.file.flags & BrowseFile::abstractClass, 0);
        // Each definition links its declaration.
        for (Thunk* d : membersOf(u.file.sourceMembers)) {
            bool linked = false;
            // Any one matching declaration is enough. The match is not a plain comparison of
            // texts: the definition "set(const string&)" has to link to the header's "set(const
            // std::string&)".
            for (Thunk* m : membersOf(u.file.headerMembers))
                linked = linked || Thunk::signaturesMatch(*m, *d) == 1;
            EXPECT_TRUE(linked) << textOf(d->signature);
        }
    }
}

// The "= 0" that initialises count looks like the mark of a pure function. Read as one, it would
// set abstractClass for a class that has no virtual function at all.
TEST(ParserTest, DataDefinitionsInTheSourceDoNotMakeTheClassAbstract) {
    const std::string source = "int C::count = 0;\nconst int C::table[3] = { 1, 2, 3 };\n"
                               "C::C() = default;\n";
    Unit u("class C {\n  C();\n  static int count;\n  static const int table[3];\n};\n", &source);
    ASSERT_EQ(u.file.parseHeader(), 1);
    ASSERT_EQ(u.file.parseSource(), 1);
    EXPECT_EQ(u.file.flags & BrowseFile::abstractClass, 0);
    // The defaulted constructor is the one definition.
    EXPECT_EQ(signaturesOf(u.file.sourceMembers), std::vector<std::string>{"C()"});
}

// Both files hold a malformed declaration, yet both parses answer 1: the fault is reported on
// stdout and parsing goes on.
TEST(ParserTest, MessagesNameTheFileAndLine) {
    const std::string header = "class C {\n  int a;\n  /** doc\n   */\n  int f(int x\n};\n";
    const std::string source = "#include \"list.h\"\n\nvoid C::~() {\n}\n";
    Unit u(header, &source);
    // Empties the stdio buffer first, so that earlier output does not end up in the captured text.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    // EXPECT and not ASSERT, because returning here would leave stdout captured for the tests that
    // follow.
    EXPECT_EQ(u.file.parseHeader(), 1);
    EXPECT_EQ(u.file.parseSource(), 1);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              u.dir.path("list.h") + ":5: expecting ')': `int f(int x'\n" + u.dir.path("list.cpp") +
                  ":3: expecting class typedef: `void C::~() {'\n");
}
