// Member records: the folding reader, the stored form and signature matching.
#include "Thunk.h"

#include "streams/Archiver.h"
#include "streams/Tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Checks member records on their own, without a unit around them. The folding reader takes
// characters from a source stream, hands the caller one marker for a whole comment or directive,
// and keeps the full text in the record itself. The other tests cover giving characters back,
// reading tokens across a folded line, the fields that survive a copy or an archive, and the
// comparison of signatures. A source stream has to be rewound after it is filled, since writing
// leaves its position at the end.
std::string textOf(const String& s) {
    return s.length == 0 ? std::string()
                         : std::string(reinterpret_cast<const char*>(s.data), s.length);
}

// What the folding reader returns for `text` read from a source stream,
// with the copy it keeps.
struct Folded {
    std::string seen;
    std::string kept;
    std::vector<uint32_t> lengths;
};

Folded fold(const std::string& text) {
    Stream source;
    source.write(text.data(), static_cast<uint32_t>(text.size()));
    source.seek(0);
    Thunk t;
    // This flag turns folding on and must be set before the first character is read.
    t.flags |= Thunk::skipComments;
    t.setStreams(&source, nullptr);
    Folded f;
    for (int c = t.getChar(); c != -1; c = t.getChar()) {
        f.seen += static_cast<char>(c);
        // commentLength describes the marker just returned, so it is taken before the next getChar
        // can change it.
        if (c == Thunk::commentMark || c == Thunk::directiveMark)
            f.lengths.push_back(t.commentLength);
    }
    // The record is itself the stream that collects the copy.
    f.kept = textOf(t);
    return f;
}
} // namespace

// A line comment leaves its line feed to be read next, so "// c" counts 4, or 5 with the carriage
// return. A directive takes its line end and continued lines along: 10 characters, a backslash, a
// line feed, 3 more and a line feed make 16. Quoted text vanishes without a marker, and so does
// the \032 character, yet all of it is kept.
TEST(ThunkTest, FoldingReaderFoldsAndKeepsEverything) {
    struct Case {
        const char* text;
        const char* seen;
        std::vector<uint32_t> lengths;
    } cases[] = {
        {"a/* x **/b", "a\005b", {8}},
        {"a/* x ***/b", "a\005b", {9}},
        {"a/*/ x */b", "a\005b", {8}},
        {"a // c\nb", "a \005\nb", {4}},
        {"a // c\r\nb", "a \005\nb", {5}},
        {"#define X \\\n  1\nb", "\006b", {16}},
        {"#define X \\\r\n  1\r\nb", "\006b", {18}},
        {"x\"a/*b\\\"}\"y", "xy", {}},
        {"'}'z'\\''w", "zw", {}},
        {"a\032b", "ab", {}},
        {"a/b", "a/b", {}},
        {"/", "/", {}},
        {"/* open", "\005", {7}},
    };
    for (const Case& c : cases) {
        Folded f = fold(c.text);
        EXPECT_EQ(f.seen, c.seen) << c.text;
        EXPECT_EQ(f.lengths, c.lengths) << c.text;
        EXPECT_EQ(f.kept, c.text) << c.text;
    }
}

// Without the flag a comment arrives character by character, with no marker.
TEST(ThunkTest, PlainReaderWithoutSkipComments) {
    Stream source;
    source.write("/*a*/", 5);
    source.seek(0);
    Thunk t;
    t.setStreams(&source, nullptr);
    std::string seen;
    for (int c = t.getChar(); c != -1; c = t.getChar())
        seen += static_cast<char>(c);
    EXPECT_EQ(seen, "/*a*/");
}

TEST(ThunkTest, CommentMarkerIsNeverPushedBack) {
    Thunk t;
    t.write("ab", 2);
    t.seek(2);
    // A marker stands for many characters. One step back would reach only the last of them, so the
    // position stays at 2.
    t.ungetChar(Thunk::commentMark);
    EXPECT_EQ(t.tell(), 2);
    EXPECT_EQ(textOf(t), "ab");
    t.ungetChar('b');
    EXPECT_EQ(t.tell(), 1);
}

TEST(ThunkTest, DirectiveRightAfterAWordIsReadAgainWhole) {
    // The tokenizer gives back the character after a word; for a folded
    // line that must be the whole line, not a marker written over its end.
    Tokens set;
    // 6 is the code of the directive marker, registered here as a token so that the folded line
    // can be seen in the sequence.
    set.addTokens(tokenIdent, 6, 0);
    set.prepare();
    Stream source;
    const std::string text = "ab#x\ncd";
    source.write(text.data(), static_cast<uint32_t>(text.size()));
    source.seek(0);
    Thunk t;
    t.flags |= Thunk::skipComments;
    t.setStreams(&source, nullptr);
    // The record only points to the set, which is declared earlier and therefore outlives it.
    t.tokens = &set;
    EXPECT_EQ(t.nextToken(), tokenIdent);
    // The word "ab" ends at the marker. The folded line still arrives once and whole, and reading
    // then goes on at "cd".
    EXPECT_EQ(t.nextToken(), 6);
    EXPECT_EQ(t.nextToken(), tokenIdent);
    EXPECT_EQ(textOf(t.tag), "cd");
    EXPECT_EQ(t.nextToken(), tokenEnd);
    EXPECT_EQ(textOf(t), text);
}

TEST(ThunkTest, StoredFormAndCopy) {
    Thunk t;
    t.write("int x;\r\n", 8);
    t.memberKind = Thunk::dataMember;
    t.specifier = 147;
    t.access = Thunk::accessProtected;
    t.hasBody = 1;
    t.memberName.put("x");
    t.signature.put("int x");
    // Given a value other than zero so that the copy, which keeps it, can be told from the stored
    // form, which does not.
    t.commentLength = 7;

    Thunk* copied = kindCast<Thunk>(t.copy());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->memberKind, Thunk::dataMember);
    EXPECT_EQ(copied->specifier, 147);
    EXPECT_EQ(copied->access, Thunk::accessProtected);
    EXPECT_EQ(copied->hasBody, 1);
    EXPECT_EQ(textOf(copied->memberName), "x");
    EXPECT_EQ(textOf(copied->signature), "int x");
    EXPECT_EQ(copied->commentLength, 7u);
    copied->destroy();

    Archiver out;
    out.flags |= Stream::growable;
    ASSERT_NE(out.storeObject(&t), 0);
    // Reading starts at the current position, which is at the end after the object is stored.
    out.seek(0);
    Thunk* back = kindCast<Thunk>(out.readObject(nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->memberKind, Thunk::dataMember);
    EXPECT_EQ(back->specifier, 147);
    EXPECT_EQ(back->access, Thunk::accessProtected);
    EXPECT_EQ(back->hasBody, 1);
    EXPECT_EQ(textOf(back->memberName), "x");
    EXPECT_EQ(textOf(back->signature), "int x");
    // The comment length and the token set belong to the reading of a source and are not stored.
    // The record comes back with 0 and the default set.
    EXPECT_EQ(back->commentLength, 0u);
    EXPECT_EQ(back->tokens, defaultTokens);
    EXPECT_EQ(textOf(*back), "int x;\r\n");
    back->destroy();
}

// An ellipsis matches a shorter one of two dots. Elsewhere both texts must end together: a
// trailing x on one side is enough to fail, and an empty signature matches only another empty one.
TEST(ThunkTest, SignaturesMatch) {
    struct Case {
        const char* a;
        const char* b;
        int match;
    } cases[] = {
        {"int f(int)", "int f(int)", 1},
        {"int f(int)", "int f(long)", 0},
        {"void p(...)", "void p(...)", 1},
        {"void p(int,...)", "void p(int,..)", 1},
        {"int f(int)", "int f(int)x", 0},
        {"", "", 1},
        {"a", "", 0},
    };
    for (const Case& c : cases) {
        Thunk a;
        Thunk b;
        a.signature.put(c.a);
        b.signature.put(c.b);
        EXPECT_EQ(Thunk::signaturesMatch(a, b), c.match) << c.a << " | " << c.b;
    }
}
