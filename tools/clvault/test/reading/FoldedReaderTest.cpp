// The folding reader of a text's bytes: the same tokens, positions, skips and
// kept skeleton as a member record reading those bytes, and the tokens of a
// second set read in the same pass as a record of the text reads them.
#include "reading/FoldedReader.h"
#include "reading/TokenTables.h"
#include "unit/Thunk.h"

#include "streams/File.h"
#include "streams/Tokens.h"

#include "support/ScratchDir.h"
#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// The snippets the readers are compared on: words, comments and literals
// glued to tokens, continued directives, conditionals in blocks, dropped
// bytes inside words and runs, signs and digits before words, runs of
// punctuation the sets take apart, bytes above 127.
const char* const snippets[] = {
    "class Some_Long_Name1 : public Base {\r\n  // a comment {\r\n  int identifier_of_more_than_"
    "forty_nine_characters_in_all_of_it;\r\n  const char* s = \"a{\\\"}\"; char c = '}';\r\n"
    "#define X \\\r\n  y\r\n  /* block * / } */ void f() { if (a) { b; } }\r\n};\r\n\x80\xff tail",
    "struct S {\n  int a;/*glued*/ int b[10]/*c*/;\n  x5/*c*/ 5/*c*/ -5/*c*/ 1e5x y::z->w...;\n"
    "  oper\x1a" "ator() ();\n  a\"q\"b c'x'd 1'000 .\".\".\".;\n  R\"(r)\" u8R\"x()x\" $a %b !c;\n"
    "#if 0\n  { \n#else\n  {\n#endif\n  }\n};\n",
    "int X::f(int a) { return a; }\n#include \"q.h\" // more\nnamespace n { X::X() : a{0} {} }\n"
    "\x05\x06\x0b\x7f a,b~c&&d||e::f<g>h;{;}\r\n/* open",
    // Members of a body, as the split reads them.
    "  int a;/*glued*/ int b[10]/*c*/; x5/*c*/ 5/*c*/ -5/*c*/ 1e5x/*c*/ y<z>/*c*/;\n"
    "  void f() {/*c*/ return;\n }/*c*/ ~X()/*c*/; X& operator/*c*/=(const X&)/*c*/;\n"
    "  int g(int a = 0x1F, char c = 'x', const char* s = \"}\") const noexcept;\n"
    "  a\"q\"b c\x1a" "d .\".\".\". ...; -\"x\">;; $a %b !c\x7f;\n"
    "#if 1\n  int h() { if (x) {\n#else\n  { \n#endif\n  } }\n  ; /* c */\t tail\n/* c */\t end",
    // A run whose accepted prefix spans a dropped literal is read again from
    // a count of bytes: the members' set reads on elsewhere than the body's.
    "  x; t''.\"s\"...; u;\n  int v;\n",
};

// How a scan over a text goes: every token with its text, start and marker
// length, what each skip answers, what is read again, and the copy kept.
// `Scan` is a `Thunk` reading a file, or a `FoldedReader` keeping a skeleton.
struct ThunkScan {
    Thunk t;
    ThunkScan(File& file, Tokens* set) {
        t.flags |= Thunk::skipComments;
        t.setStreams(&file, nullptr);
        file.seek(0);
        t.seek(0);
        t.tokens = set;
    }
    int next() { return t.nextToken(); }
    std::string text() { return textOf(t.tag); }
    int32_t in() { return t.tagInPos; }
    int32_t out() { return t.tagOutPos; }
    uint32_t marker() { return t.commentLength; }
    void back() { t.backToTag(); }
    int balanced() { return t.skipBalanced('{', '}'); }
    int to(int c) { return t.skipTo(c); }
    std::string kept() { return textOf(t); }
};

struct ReaderScan {
    FoldedReader r;
    ReaderScan(const std::string& bytes, Tokens* set)
        : r(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
            true) {
        r.tokens = set;
    }
    int next() { return r.nextToken(); }
    std::string text() {
        return std::string(reinterpret_cast<const char*>(r.tokenText()), r.tokenLength());
    }
    int32_t in() { return r.tagInPos; }
    int32_t out() { return r.tagOutPos; }
    uint32_t marker() { return r.commentLength; }
    void back() { r.backToTag(); }
    int balanced() { return r.skipBalanced('{', '}'); }
    int to(int c) { return r.skipTo(c); }
    std::string kept() {
        std::string k;
        for (uint32_t i = 0; i < r.length(); ++i)
            k += static_cast<char>(r.byteAt(i));
        return k;
    }
};

template <class Scan> std::string trace(Scan& s) {
    std::string t;
    uint32_t count = 0;
    int32_t lastBack = -1;
    for (int token = s.next(); token != tokenEnd; token = s.next()) {
        t += std::to_string(token) + " " + s.text() + " " + std::to_string(s.in()) + " " +
             std::to_string(s.out()) + " " + std::to_string(s.marker());
        // Every third token is read again once, the copy written over itself.
        if (++count % 3 == 0 && s.in() != lastBack && token != Thunk::commentMark) {
            lastBack = s.in();
            s.back();
            t += " back\n";
            continue;
        }
        // The state a skip leaves is shown as well.
        if (token == '{' || token == ';') {
            const int found = token == '{' ? s.balanced() : s.to('\n');
            t += " skip " + std::to_string(found) + " " + std::to_string(s.marker());
        }
        t += "\n";
    }
    const int ended = s.to(0);
    return t + " end " + std::to_string(ended) + " " + std::to_string(s.marker()) + "\n" + s.kept();
}
} // namespace

TEST(FoldedReaderTest, ReadsAFileAsARecordReadsIt) {
    // The record reads the file through its windows (of 1024 bytes: every
    // byte of a snippet comes to lie on a window's edge once); the reader
    // reads the bytes in place.
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    buildTokenTables();
    ASSERT_NE(fileTokens, nullptr);
    for (const char* snippet : snippets) {
        const std::string text = snippet;
        for (uint32_t shift = 0; shift <= text.size() + 1; shift += 7) {
            const std::string filler =
                "/*" + std::string(1024 - 5 - text.size() % 1000 + shift, '.') + "*/\n";
            const std::string bytes = filler + text + filler + text;
            dir.write("unit.h", bytes);
            for (Tokens* set : {fileTokens, headTokens, memberTokens}) {
                File file;
                ASSERT_EQ(file.open(File::fileRead, dir.path("unit.h").c_str()), 1);
                ThunkScan record(file, set);
                ReaderScan reader(bytes, set);
                EXPECT_EQ(trace(reader), trace(record)) << "shift " << shift;
            }
        }
    }
}

TEST(FoldedReaderTest, ReadsAnOwnTextAsARecordReadsIt) {
    buildTokenTables();
    const std::string name(3000, 'n');
    for (const std::string& text : {std::string(snippets[1]), "class " + name + " : public B" + name}) {
        for (Tokens* set : {headTokens, memberTokens}) {
            Thunk own;
            own.write(text.data(), static_cast<uint32_t>(text.size()));
            own.seek(0);
            own.flags |= Thunk::skipComments;
            own.tokens = set;
            FoldedReader reader(reinterpret_cast<const uint8_t*>(text.data()),
                                static_cast<uint32_t>(text.size()), false);
            reader.tokens = set;
            for (int token = own.nextToken(); token != tokenEnd; token = own.nextToken()) {
                ASSERT_EQ(reader.nextToken(), token);
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.tokenText()),
                                      reader.tokenLength()),
                          textOf(own.tag));
                EXPECT_EQ(reader.tagInPos, own.tagInPos);
                EXPECT_EQ(reader.tell(), own.tell());
            }
            EXPECT_EQ(reader.nextToken(), tokenEnd);
        }
    }
}

TEST(FoldedReaderTest, ReadsTheMembersTokensWithTheBodys) {
    // A reader of the body's set that records the members' set answers what
    // a reader of the body's set alone answers, and records, from each
    // point where the body's reader stood, what a record of the text from
    // there reads (up to where the recording stopped).
    buildTokenTables();
    ASSERT_TRUE(FoldedReader::recordable(*headTokens, *memberTokens));
    ASSERT_TRUE(FoldedReader::recordable(*fileTokens, *memberTokens));
    for (const char* snippet : snippets) {
        const std::string text = snippet;
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        const uint32_t n = static_cast<uint32_t>(text.size());
        for (Tokens* set : {headTokens, fileTokens}) {
            SCOPED_TRACE(set == headTokens ? "body" : "file");
            FoldedReader alone(bytes, n, true);
            alone.tokens = set;
            FoldedReader paired(bytes, n, true);
            paired.tokens = set;
            paired.recording = memberTokens;
            // As the split reads: a block after ')' is passed over.
            int previous = tokenEnd;
            uint32_t compared = 0;
            for (int token = alone.nextToken(); token != tokenEnd; token = alone.nextToken()) {
                ASSERT_EQ(paired.nextToken(), token) << "at " << alone.tagInPos;
                EXPECT_EQ(paired.tagInPos, alone.tagInPos);
                EXPECT_EQ(paired.tagOutPos, alone.tagOutPos);
                EXPECT_EQ(paired.commentLength, alone.commentLength);
                EXPECT_EQ(paired.inputTell(), alone.inputTell());
                if (token == '{' && previous == ')') {
                    EXPECT_EQ(paired.skipBalanced('{', '}'), alone.skipBalanced('{', '}'));
                }
                previous = token;
                ++compared;
            }
            EXPECT_EQ(paired.nextToken(), tokenEnd);
            EXPECT_GT(compared, 4u);
            // What was recorded, against a record of the text read from where
            // the recording starts.
            const uint32_t from = paired.coveredFrom;
            Thunk own;
            own.write(text.data() + from, n - from);
            own.seek(0);
            own.flags |= Thunk::skipComments;
            own.tokens = memberTokens;
            for (const FoldedReader::Recorded& r : paired.recorded) {
                int token = own.nextToken();
                ASSERT_EQ(token, r.code) << "at " << r.at;
                EXPECT_EQ(static_cast<uint32_t>(own.tagInPos) + from, r.at);
                if (token == '{' && r.match != FoldedReader::notSkipped) {
                    own.skipBalanced('{', '}');
                    EXPECT_EQ(r.match, r.match == FoldedReader::unclosed
                                           ? FoldedReader::unclosed
                                           : static_cast<uint32_t>(own.tell()) + from - 1);
                }
            }
        }
    }
}

TEST(FoldedReaderTest, SkeletonKeepsTagsAndEscapesTheTextsDollars) {
    // Each case: text, then a tag written, then more text; `cut` shortens the
    // skeleton before it is finished (a tag cut off is text).
    struct Case {
        const char* before;
        const char* tag;
        const char* after;
        int cut;
        const char* expected;
    } cases[] = {
        {"a ", "f()", " b\n", 0, "a $f()$ b\n"},
        {"$x$ ", "f()", " $", 0, "$\x01$x$\x01$ $f()$ $\x01$"},
        {"signs ", "", "of the text", 0, "signs $\x01$$\x01$of the text"},
        {"", "g", "", 1, "$\x01$g"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // The text before and after comes from the input, read and kept.
        const std::string input = std::string(c.before) + c.after;
        FoldedReader r(reinterpret_cast<const uint8_t*>(input.data()),
                       static_cast<uint32_t>(input.size()), true);
        const uint32_t before = static_cast<uint32_t>(std::strlen(c.before));
        for (uint32_t i = 0; i < before; ++i)
            r.getChar();
        if (c.tag[0] != 0)
            r.writeTag(c.tag);
        else
            r.put("$$");
        while (r.getChar() != -1) {
        }
        if (c.cut != 0) {
            r.seek(static_cast<int32_t>(r.length()) - c.cut);
            r.truncate();
        }
        Thunk skeleton;
        r.finish(skeleton);
        EXPECT_EQ(textOf(skeleton), c.expected);
        EXPECT_EQ(skeleton.position, 0u);
    }
}

TEST(FoldedReaderTest, TextCutOffIsTheInputWhereNothingWasWrittenInIt) {
    const std::string input = "head{member one;\nmember two;\n}";
    FoldedReader r(reinterpret_cast<const uint8_t*>(input.data()),
                   static_cast<uint32_t>(input.size()), true);
    while (r.getChar() != '{') {
    }
    r.writeTag("head");
    const int32_t start = r.tell();
    r.skipTo('\n');
    std::string copy;
    // Read after the tag: the input itself.
    FoldedReader::Cut one = r.takeText(start, copy);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(one.text), one.length),
              "member one;\n");
    EXPECT_EQ(one.inputAt, 5);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(r.tell(), start);
    // From before the tag: a copy of what the skeleton holds.
    r.skipTo('\n');
    FoldedReader::Cut both = r.takeText(start - 6, copy);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(both.text), both.length),
              "$head$member two;\n");
    EXPECT_EQ(both.inputAt, -1);
}

TEST(FoldedReaderTest, SetsThatOnePassCannotReadTogether) {
    // A keyword of punctuation of one set where the other reads a shorter
    // token, or a set that reads line ends it would have to record.
    Tokens body;
    body.addTokens(':', tokenIdent, 0);
    body.prepare();
    Tokens members;
    members.addTokens(':', tokenIdent, 0);
    members.addKeyword(0x80, "::");
    members.prepare();
    EXPECT_FALSE(FoldedReader::recordable(body, members));
    Tokens lines;
    lines.addTokens('\n', tokenIdent, 0);
    lines.prepare();
    EXPECT_FALSE(FoldedReader::recordable(body, lines));
    EXPECT_TRUE(FoldedReader::recordable(lines, body));
}
