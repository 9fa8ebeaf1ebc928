// The class declaration parser on small headers and sources.
#include "BrowseFile.h"
#include "Thunk.h"

#include "containers/Iterator.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Writes a small header and source into a scratch folder, parses them through a BrowseFile and
// compares the skeletons, member records, includes and class data with the expected text. The
// helpers turn the library's strings, streams and collections into standard types that the checks
// can compare and print, and a null pointer becomes an empty result. The header is parsed before
// the source, and both leave their results in the same unit.
std::string textOf(const Stream* s) {
    if (s == nullptr || s->length == 0)
        return std::string();
    return std::string(reinterpret_cast<const char*>(s->data), s->length);
}

std::string textOf(const String& s) {
    return s.length == 0 ? std::string()
                         : std::string(reinterpret_cast<const char*>(s.data), s.length);
}

// The names come out in the collection's own iteration order, which matters as soon as more than
// one is expected.
std::vector<std::string> namesOf(const Collection* c) {
    std::vector<std::string> out;
    if (c == nullptr)
        return out;
    Iterator it(*c);
    while (Object* o = it.next())
        out.push_back(textOf(*kindCast<String>(o)));
    return out;
}

// The pointers are the list's own records, not copies, so they hold only as long as the unit keeps
// them.
std::vector<Thunk*> membersOf(const OrdCollect* c) {
    std::vector<Thunk*> out;
    if (c == nullptr)
        return out;
    for (uint32_t i = 0; i < c->count(); ++i)
        out.push_back(kindCast<Thunk>(c->at(static_cast<int32_t>(i))));
    return out;
}

// A unit over a header and (optionally) a source in a scratch folder.
struct Unit {
    // Declared before the unit, so the folder is destroyed after it.
    ScratchDir dir;
    BrowseFile file;
    // A null source writes no .cpp file at all, which differs from an empty one.
    Unit(const std::string& header, const std::string* source, const std::string& base = "list") {
        dir.write(base + ".h", header);
        if (source != nullptr)
            dir.write(base + ".cpp", *source);
        // The unit is named by its path without an extension; the parser finds the .h and .cpp
        // files from that.
        file.name.put(dir.path(base).c_str());
    }
};

// The quoted and the angled include, the comment before the class and the comment before a member
// are each treated differently by the parser, so the example holds one of each.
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

TEST(ParserTest, HeaderExampleGivesSkeletonAndMembers) {
    Unit u(exampleHeader, &exampleSource);
    ASSERT_EQ(u.file.parseHeader(), 1);
    // Only the quoted include becomes a tag; the angled one and the class comment stay as text.
    // The tag for count has no indentation because its record starts with the four spaces. The
    // record for size starts at its comment, so the spaces before that comment stay in the
    // skeleton.
    EXPECT_EQ(textOf(u.file.headerSkeleton), "$header include$\r\n"
                                             "#include <stdio.h>\r\n"
                                             "// A list\r\n"
                                             "class $class declaration$\r\n"
                                             "$public:$\r\n"
                                             "$int count$\r\n"
                                             "    $int size(int)$\r\n"
                                             "$class end$\r\n");
    EXPECT_EQ(u.file.headerSkeleton->memberKind, Thunk::headerSkeletonKind);
    EXPECT_EQ(textOf(u.file.className), "List");
    EXPECT_EQ(namesOf(&u.file.baseClasses), std::vector<std::string>{"Base"});
    // With no private base the set is not created, so null stands for none here rather than an
    // empty set.
    EXPECT_EQ(u.file.privateBases, nullptr);
    EXPECT_EQ(u.file.virtualBases, nullptr);
    EXPECT_EQ(namesOf(&u.file.headerIncludes), std::vector<std::string>{"base"});
    // The mask leaves out the other flag bits, so the check covers only which access labels were
    // seen.
    EXPECT_EQ(u.file.flags &
                  (BrowseFile::hasPublic | BrowseFile::hasPrivate | BrowseFile::hasProtected),
              BrowseFile::hasPublic);
    std::vector<Thunk*> m = membersOf(u.file.headerMembers);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(textOf(m[0]->signature), "int count");
    EXPECT_EQ(textOf(m[0]->memberName), "count");
    EXPECT_EQ(m[0]->memberKind, Thunk::dataMember);
    EXPECT_EQ(m[0]->access, Thunk::accessPublic);
    EXPECT_EQ(textOf(m[0]), "    int count;\r\n");
    // The parameter name n is dropped, so the declaration and the later definition give the same
    // signature.
    EXPECT_EQ(textOf(m[1]->signature), "int size(int)");
    EXPECT_EQ(textOf(m[1]->memberName), "size");
    EXPECT_EQ(m[1]->memberKind, Thunk::memberFunction);
    EXPECT_EQ(m[1]->access, Thunk::accessPublic);
    EXPECT_EQ(m[1]->hasBody, 0);
    // The comment in front of the member belongs to its record, together with the line end after
    // the declaration.
    EXPECT_EQ(textOf(m[1]), "/* number of items */\r\n    int size(int n);\r\n");
    EXPECT_EQ(u.file.memberPool->count(), 2u);

    ASSERT_EQ(u.file.parseSource(), 1);
    // The include and the macro call become tags because a restore writes them anew from the class
    // data. The function body moves into its record.
    EXPECT_EQ(textOf(u.file.sourceSkeleton), "$source include$\r\n"
                                             "$class define$\r\n"
                                             "$int size(int)$\r\n");
    EXPECT_EQ(namesOf(&u.file.sourceIncludes), std::vector<std::string>{"list"});
    std::vector<Thunk*> d = membersOf(u.file.sourceMembers);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]->memberKind, Thunk::memberFunction);
    // The List:: qualifier is gone as well, which makes this equal to the signature found in the
    // header.
    EXPECT_EQ(textOf(d[0]->signature), "int size(int)");
    EXPECT_EQ(textOf(d[0]), "int List::size(int n)\r\n{\r\n    return n;\r\n}\r\n");
}
