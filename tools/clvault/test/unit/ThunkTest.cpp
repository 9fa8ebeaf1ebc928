// Member records: the folding reader, the stored form and signature matching.
#include "unit/Thunk.h"
#include "reading/ReadWindow.h"
#include "reading/TokenTables.h"

#include "streams/Archiver.h"
#include "streams/File.h"
#include "streams/Tokens.h"

#include "support/ScratchDir.h"
#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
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
    t.flags |= Thunk::skipComments;
    t.setStreams(&source, nullptr);
    Folded f;
    for (int c = t.getChar(); c != -1; c = t.getChar()) {
        f.seen += static_cast<char>(c);
        if (c == Thunk::commentMark || c == Thunk::directiveMark)
            f.lengths.push_back(t.commentLength);
    }
    f.kept = textOf(t);
    return f;
}
} // namespace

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
        // Escapes of several characters, literals of several characters and
        // prefixed ones; quotes that separate digits are no literals; a
        // literal left open ends at its line's end.
        {"a'\\x7b'b'{{'c", "abc", {}},
        {"n = 1'000'000 + 0xFF'FF;", "n = 1000000 + 0xFFFF;", {}},
        {"u8'{'x L'}'y", "u8x Ly", {}},
        {"'{ x\ny", "\ny", {}},
        // Raw string literals are dropped whole, quotes, backslashes and
        // closing parentheses inside them included, with any prefix; one
        // left open runs to the end. "R" ending a longer word, or a quote
        // not followed by a delimiter and '(', begins an ordinary literal.
        {"a R\"(\" } \\)\"b", "a Rb", {}},
        {"a R\"x(){)\" )y\" }\")x\"b", "a Rb", {}},
        {"u8R\"(\")\"a LR\"(})\"b uR\"(})\"c UR\"-(})-\"d", "u8Ra LRb uRc URd", {}},
        {"R\"(never closed \" }", "R", {}},
        {"fooR\"(\"}\")\"x", "fooR}x", {}},
        {"R\"a b(\"}x", "R}x", {}},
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

TEST(ThunkTest, BalancedBracesCountOneBranchOfEachConditional) {
    // Each text follows an opening brace; the skip ends right before "REST".
    const char* const cases[] = {
        // Branches that each open a brace of their own.
        "a;\n#if A\nif (a) {\n#else\nif (b) {\n#endif\nx;\n}\n}REST",
        "#if A\n{\n#elif B\n{\n#else\n{\n#endif\n}\n}REST",
        // A conditional inside a branch passed over is passed over whole.
        "#if A\n{\n#else\n#if B\n{\n#else\n{\n#endif\n{\n#endif\n}\n}REST",
        // "#if 0" is never compiled: the branch after it counts.
        "#if 0\n{\n#else\n{\n#endif\n}\n}REST",
        "#if 0 // off\n{\n#endif\n}REST",
        "#if 00\n{\n#endif\n}\n}REST",
        // A conditional opened before the body: its later branch is passed over.
        "x;\n#else\n{\n#endif\n}REST",
        // One branch only, or balanced branches: braces count as written.
        "#ifdef X\nif (a) {\n#endif\n}\n}REST",
        "#ifndef X\n{ }\n#else\n{ }\n#endif\n}REST",
        "#  if defined(X)\n{\n#  else\n{\n#  endif\n}\n}REST",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        const std::string text = c;
        Thunk t;
        t.write(text.data(), static_cast<uint32_t>(text.size()));
        t.seek(0);
        t.flags |= Thunk::skipComments;
        EXPECT_EQ(t.skipBalanced('{', '}'), 1);
        EXPECT_EQ(t.tell(), static_cast<int32_t>(text.find("REST")));
    }
}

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
    set.addTokens(tokenIdent, 6, 0);
    set.prepare();
    Stream source;
    const std::string text = "ab#x\ncd";
    source.write(text.data(), static_cast<uint32_t>(text.size()));
    source.seek(0);
    Thunk t;
    t.flags |= Thunk::skipComments;
    t.setStreams(&source, nullptr);
    t.tokens = &set;
    EXPECT_EQ(t.nextToken(), tokenIdent);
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
    out.seek(0);
    Thunk* back = kindCast<Thunk>(out.readObject(nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->memberKind, Thunk::dataMember);
    EXPECT_EQ(back->specifier, 147);
    EXPECT_EQ(back->access, Thunk::accessProtected);
    EXPECT_EQ(back->hasBody, 1);
    EXPECT_EQ(textOf(back->memberName), "x");
    EXPECT_EQ(textOf(back->signature), "int x");
    EXPECT_EQ(back->commentLength, 0u);
    EXPECT_EQ(back->tokens, defaultTokens);
    EXPECT_EQ(textOf(*back), "int x;\r\n");
    back->destroy();
}

TEST(ThunkTest, SplitGivesWhatTheStreamSplitGives) {
    // The record's own split against the general one of the stream, on two
    // records set up alike: the same text, fields and position on both
    // sides, wherever it cuts.
    auto setUp = [](Thunk& t) {
        t.flags |= Thunk::skipComments;
        t.put("int f(int a);\r\n    char* name;\r\n");
        t.seek(20);
        t.specifier = 147;
        t.memberKind = Thunk::memberFunction;
        t.access = Thunk::accessProtected;
        t.hasBody = 1;
        t.signature.put("int f(int)");
        t.memberName.put("f");
        t.commentLength = 12;
        t.tag.put("identifier_kept_whole");
        t.openDelim = '<';
        t.tokens = defaultTokens;
    };
    for (int32_t at : {-3, 0, 5, 20, 21, 35, 36, 80}) {
        SCOPED_TRACE(at);
        Thunk mine;
        Thunk general;
        setUp(mine);
        setUp(general);
        Thunk* a = kindCast<Thunk>(mine.split(at));
        Thunk* b = kindCast<Thunk>(general.TokenStream::split(at));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(textOf(mine), textOf(general)) << "what stays";
        EXPECT_EQ(mine.position, general.position);
        EXPECT_EQ(textOf(*a), textOf(*b));
        EXPECT_EQ(a->position, b->position);
        EXPECT_EQ(a->capacity, b->capacity);
        EXPECT_EQ(a->flags, b->flags);
        EXPECT_EQ(textOf(a->tag), textOf(b->tag));
        EXPECT_EQ(a->openDelim, b->openDelim);
        EXPECT_EQ(a->tokens, b->tokens);
        EXPECT_EQ(a->longestToken, b->longestToken);
        EXPECT_EQ(a->specifier, b->specifier);
        EXPECT_EQ(a->memberKind, b->memberKind);
        EXPECT_EQ(a->access, b->access);
        EXPECT_EQ(a->hasBody, b->hasBody);
        EXPECT_EQ(textOf(a->signature), textOf(b->signature));
        EXPECT_EQ(textOf(a->memberName), textOf(b->memberName));
        EXPECT_EQ(a->commentLength, b->commentLength);
        a->destroy();
        b->destroy();
    }
}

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
        // "(void)" declares no parameter.
        {"ADSR(void)", "ADSR()", 1},
        {"void f()", "void f(void)", 1},
        {"void f(void*)", "void f()", 0},
        {"void f(int,void)", "void f(int)", 0},
        // A qualifier or class key that only one side has, as after
        // "using namespace" or in a definition that names the class.
        {"void f(const std::string&)", "void f(const string&)", 1},
        {"void f(const string&)", "void f(const std::string&)", 1},
        {"Iterator begin()", "List::Iterator begin()", 1},
        {"void f(a::b::T)", "void f(T)", 1},
        {"void f(const struct Config&)", "void f(const Config&)", 1},
        {"void f(std::string)", "void f(std::wstring)", 0},
        {"void f(mystd::string)", "void f(std::string)", 1},
        {"void f(xstring)", "void f(string)", 0},
        {"int get()const", "int get()", 0},
        {"int get()", "int get()const", 0},
        {"classic f()", "f()", 0},
        // "int" that a size or sign word makes needless.
        {"unsigned int getUInt(const std::string&,unsigned int)const",
         "unsigned getUInt(const std::string&,unsigned)const", 1},
        {"void f(unsigned)", "void f(unsigned int)", 1},
        {"void f(long int*,short)", "void f(long*,short int)", 1},
        {"void f(unsigned int)", "void f(unsigned long)", 0},
        {"unsigned int f()", "unsigned long f()", 0},
        {"void f(longint)", "void f(long)", 0},
        {"void f(int)", "void f()", 0},
        {"void f(const int)", "void f(const)", 0},
    };
    for (const Case& c : cases) {
        Thunk a;
        Thunk b;
        a.signature.put(c.a);
        b.signature.put(c.b);
        EXPECT_EQ(Thunk::signaturesMatch(a, b), c.match) << c.a << " | " << c.b;
        // The definitions' table finds a match by its key; for these
        // signatures the key also tells apart those that do not match.
        EXPECT_EQ(Thunk::matchKey(a) == Thunk::matchKey(b), c.match == 1) << c.a << " | " << c.b;
    }
}

TEST(ThunkTest, RunsOverTheOwnTextReadAsTheByteReader) {
    // A record reads its own text; the runs there must give what reading the
    // same bytes through another stream gives.
    buildTokenTables();
    ASSERT_NE(memberTokens, nullptr);
    // Words longer than the token's first room, and comments whose ends are
    // searched for: a slash inside, "/*/" at the start, no line end at the end.
    const std::string text = "  /** doc { */ virtual unsigned long operator()(const char* a_b, "
                             "int = \"x)\\\"\") const; // end\r\n"
                             "/*/ a/b * / */ " +
                             std::string(120, 'w') + "_1 x; // last";
    auto tokens = [&](Thunk& t) {
        std::string trace;
        for (int token = t.nextToken(); token != tokenEnd; token = t.nextToken())
            trace += std::to_string(token) + " " + textOf(t.tag) + " " +
                     std::to_string(t.tagInPos) + " " + std::to_string(t.commentLength) + "\n";
        return trace;
    };
    Stream source;
    source.write(text.data(), static_cast<uint32_t>(text.size()));
    source.seek(0);
    Thunk echoed;
    echoed.flags |= Thunk::skipComments;
    echoed.setStreams(&source, nullptr);
    echoed.tokens = memberTokens;
    Thunk own;
    own.write(text.data(), static_cast<uint32_t>(text.size()));
    own.seek(0);
    own.flags |= Thunk::skipComments;
    own.tokens = memberTokens;
    EXPECT_EQ(tokens(own), tokens(echoed));
    EXPECT_EQ(textOf(own), text);
    EXPECT_EQ(textOf(echoed), text);
}

TEST(ThunkTest, NamesOfAnyLengthAreKeptWhole) {
    // Read from the own text and through a file window, runs of the word
    // reader and the byte reader alike.
    buildTokenTables();
    ASSERT_NE(headTokens, nullptr);
    const std::string name(3000, 'n');
    const std::string text = "class " + name + " : public B" + name + " {\n";
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    dir.write("unit.h", text);
    File file;
    ASSERT_EQ(file.open(File::fileRead, dir.path("unit.h").c_str()), 1);
    ReadWindow window(file);
    Thunk echoed;
    echoed.setStreams(&file, nullptr);
    Thunk own;
    own.write(text.data(), static_cast<uint32_t>(text.size()));
    own.seek(0);
    for (Thunk* t : {&own, &echoed}) {
        t->flags |= Thunk::skipComments;
        t->tokens = headTokens;
        std::vector<std::string> words;
        for (int token = t->nextToken(); token != tokenEnd; token = t->nextToken())
            if (token == tokenIdent)
                words.push_back(textOf(t->tag));
        EXPECT_EQ(words, (std::vector<std::string>{name, "B" + name}));
        EXPECT_EQ(textOf(*t), text);
    }
}

TEST(ThunkTest, MarkAndRestoreComeBackAfterALookAhead) {
    // After any token, a look at the next one and a restore leave the record
    // reading on as if the look had not been made: comments, directives,
    // line ends and the end of the text right after the token included.
    buildTokenTables();
    ASSERT_NE(memberTokens, nullptr);
    const std::string text = "const Vec/* c */length(Vec\n#if A \\\n B\n  &v, Mat // m\r\n  m)"
                             "\xff x\n#define Y\nname";
    auto open = [&](Thunk& t) {
        t.write(text.data(), static_cast<uint32_t>(text.size()));
        t.seek(0);
        t.flags |= Thunk::skipComments;
        t.tokens = memberTokens;
    };
    auto rest = [](Thunk& t) {
        std::string trace;
        for (int token = t.nextToken(); token != tokenEnd; token = t.nextToken()) {
            trace += std::to_string(token) + " " + textOf(t.tag) + " " +
                     std::to_string(t.tagInPos) + " " + std::to_string(t.tagOutPos) + " " +
                     std::to_string(t.commentLength) + "\n";
            // A directive marker given back is read again whole.
            if (token == Thunk::directiveMark) {
                t.ungetChar(token);
                trace += std::to_string(t.getChar()) + " " + std::to_string(t.tell()) + "\n";
            }
        }
        return trace + std::to_string(t.tell());
    };
    for (int skip = 0;; ++skip) {
        Thunk straightOn;
        Thunk looked;
        open(straightOn);
        open(looked);
        int token = tokenIdent;
        for (int i = 0; i < skip && token != tokenEnd; ++i) {
            token = straightOn.nextToken();
            looked.nextToken();
        }
        if (token == tokenEnd)
            break;
        const Thunk::ReadMark at = looked.mark();
        looked.nextToken();
        looked.restore(at);
        EXPECT_EQ(looked.commentLength, straightOn.commentLength) << "after " << skip << " tokens";
        // The folding state comes back too: a directive marker given back at
        // once moves both alike (only after a folded line does it move).
        looked.ungetChar(Thunk::directiveMark);
        straightOn.ungetChar(Thunk::directiveMark);
        EXPECT_EQ(looked.tell(), straightOn.tell()) << "after " << skip << " tokens";
        EXPECT_EQ(rest(looked), rest(straightOn)) << "after " << skip << " tokens";
    }
}
