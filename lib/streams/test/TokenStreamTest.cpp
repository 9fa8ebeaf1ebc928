// Tests of token sets and of the tokenizer.
#include "streams/TokenStream.h"

#include "containers/String.h"
#include "streams/Archiver.h"
#include "streams/File.h"
#include "streams/Stream.h"
#include "streams/Tokens.h"

#include "support/ClassNames.h"
#include "support/ScratchDir.h"
#include "support/StreamText.h"
#include "support/Timing.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace {
using Token = std::pair<int, std::string>;

// Checks how a set of wanted tokens is built and edited, and how the tokenizer cuts text by it. A
// typical test describes a set as a plan, turns it into a prepared set, points a token stream at
// that set and an input, and compares the type and text pairs read until the end. The input is
// echoed as it is read, skipped characters included, so several tests also compare the echo with
// the input. Changes to classes and extra characters reach the tokenizer only after the set is
// prepared, while keyword changes count at once. The tokenizer holds the set by pointer, so the
// set must stay alive while tokens are read.
struct SetPlan {
    std::vector<int> classes;
    std::string extras;
    std::vector<std::pair<int, const char*>> keywords;
};

// Each addition must answer 1, so a plan that repeats an extra character or a keyword text fails
// here. `prepare` comes last because classes and extras take effect only through it.
void build(Tokens& t, const SetPlan& plan) {
    for (int c : plan.classes)
        EXPECT_EQ(t.addToken(c), 1);
    // Plain `char` may be signed; without the cast a byte such as 0xC1 would arrive as a negative
    // code.
    for (char c : plan.extras)
        EXPECT_EQ(t.addToken(static_cast<unsigned char>(c)), 1);
    for (const auto& k : plan.keywords)
        EXPECT_EQ(t.addKeyword(k.first, k.second), 1);
    t.prepare();
}

// Drains the stream, so a caller that wants the whole echo must call this first. The text is taken
// by length, which keeps control bytes as they are.
std::vector<Token> readAll(TokenStream& ts) {
    std::vector<Token> out;
    for (int type = ts.nextToken(); type != tokenEnd; type = ts.nextToken()) {
        out.emplace_back(type, std::string(reinterpret_cast<char*>(ts.tag.data), ts.tag.length));
        // Stops a tokenizer that never reaches its end. The loop then leaves with the 1001st token
        // still in `tag`, so the check for an empty text fails as well.
        if (out.size() > 1000)
            break;
    }
    EXPECT_EQ(ts.tag.length, 0u) << "the end gives an empty text";
    return out;
}

// The class codes, as the tests use them: 1 integers, 2 floating numbers, 3 punctuation, 4
// identifiers, 5 control characters, 11 white space.
const std::vector<int> all = {1, 2, 3, 4, 5, 11};
} // namespace

TEST(TokenStream, ReadsTokensBySet) {
    // Longer than the 49 characters kept by default. The other 11 must vanish from the token
    // without becoming a second word, yet still appear in the echo.
    const std::string sixty(60, 'q');
    struct Case {
        const char* note;
        SetPlan set;
        std::string input;
        std::vector<Token> expected;
    };
    // An expected type is a class code, the character's own code for an extra (61 for '=', 10 for
    // a line feed), or the code given with a keyword. In "<<=<<<" the first match is "<<="; the
    // remaining run "<<<" gives its longest prefix "<<", and the last "<" is read again as a
    // keyword of its own.
    const Case cases[] = {
        {"all classes",
         {all, "", {}},
         "x1 = 3.5e2;",
         {{4, "x1"}, {11, " "}, {3, "="}, {11, " "}, {2, "3.5e2"}, {3, ";"}}},
        {"a minus before a digit is a sign", {{1, 3, 4}, "", {}}, "a-5", {{4, "a"}, {1, "-5"}}},
        {"a minus apart is punctuation",
         {{1, 3, 4}, "", {}},
         "a - 5",
         {{4, "a"}, {3, "-"}, {1, "5"}}},
        {"no punctuation: the minus is skipped", {{1, 4}, "", {}}, "a-5", {{4, "a"}, {1, "5"}}},
        {"longest punctuation keyword, rest read again",
         {{3}, "", {{0x90, "->"}}},
         "->>",
         {{0x90, "->"}, {3, ">"}}},
        {"prefixes of a run",
         {{3}, "", {{0x81, "<"}, {0x82, "<<"}, {0x83, "<<="}}},
         "<<=<<<",
         {{0x83, "<<="}, {0x82, "<<"}, {0x81, "<"}}},
        {"an unwanted character before a keyword",
         {{}, "", {{0x80, "::"}, {0x81, "=>"}}},
         "=::",
         {{0x80, "::"}}},
        {"a word keyword is only a whole word",
         {{}, "", {{0x80, "class"}}},
         "class classes",
         {{0x80, "class"}}},
        {"a longer word is an identifier",
         {{4}, "", {{0x80, "class"}}},
         "class classes",
         {{0x80, "class"}, {4, "classes"}}},
        {"mixed keywords never match", {{3, 4}, "", {{0x80, "a+"}}}, "a+", {{4, "a"}, {3, "+"}}},
        {"an extra character", {{4}, "=", {}}, "a=b", {{4, "a"}, {61, "="}, {4, "b"}}},
        {"extra characters before keywords", {{4}, "=", {{0x81, "="}}}, "=", {{61, "="}}},
        {"49 characters are kept",
         {{4}, "", {}},
         sixty + " z",
         {{4, sixty.substr(0, 49)}, {4, "z"}}},
        {"integers only: the point is skipped", {{1}, "", {}}, "1.5", {{1, "1"}, {1, "5"}}},
        {"floating numbers", {{2}, "", {}}, "1.5 7", {{2, "1.5"}}},
        {"integers and floating numbers", {{1, 2}, "", {}}, "1.5 7", {{2, "1.5"}, {1, "7"}}},
        {"digits only begin numbers when numbers are wanted",
         {{4}, "", {}},
         "x12 34",
         {{4, "x12"}}},
        {"a digit begins a word", {all, "", {}}, "12ab", {{4, "12ab"}}},
        {"exponent letters alone are words",
         {all, "", {}},
         "e E e10 1e5",
         {{4, "e"}, {11, " "}, {4, "E"}, {11, " "}, {4, "e10"}, {11, " "}, {2, "1e5"}}},
        {"a minus and a point without floating numbers",
         {{1, 3}, "", {}},
         "-.5",
         {{3, "-"}, {3, "."}, {1, "5"}}},
        {"a minus and a point with floating numbers", {{2, 3}, "", {}}, "-.5", {{2, "-.5"}}},
        {"bytes 128-255 are dropped",
         {all, "", {}},
         "a\xC3\xA9"
         "b\xFF"
         "c",
         {{4, "a"}, {4, "b"}, {4, "c"}}},
        {"control characters",
         {{5}, "", {}},
         "a\x01\t\x0b b\x7f",
         {{5, "\x01"}, {5, "\x0b"}, {5, "\x7f"}}},
        {"white space; vertical tab is no white space",
         {{11}, "", {}},
         "\t\x0b\r\n",
         {{11, "\t"}, {11, "\r"}, {11, "\n"}}},
        {"a line end as an extra character",
         {{5}, "\n", {}},
         "\x05\r\n",
         {{5, "\x05"}, {10, "\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        Tokens set;
        build(set, c.set);
        Stream in;
        fill(in, c.input);
        TokenStream ts;
        // With no output stream the echo goes into the token stream itself, which is why
        // `contents(ts)` can be compared with the input.
        ts.setStreams(&in, nullptr);
        ts.tokens = &set;
        EXPECT_EQ(readAll(ts), c.expected);
        // Every character read, pushed back and read again is echoed once.
        EXPECT_EQ(contents(ts), c.input);
    }
}

TEST(TokenStream, ALongerLimitKeepsLongerWords) {
    const std::string word(5000, 'w');
    struct Case {
        uint32_t limit;
        std::size_t kept;
    };
    // The limit counts characters of text, with no place lost to a terminator: 100 keeps exactly
    // 100. A limit far above the word's length keeps just its 5000 characters.
    const Case cases[] = {{100, 100}, {5000, 5000}, {1u << 30, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        Tokens set;
        build(set, {{4}, "", {}});
        Stream in;
        fill(in, word + " z");
        TokenStream ts;
        // Set before the first token is read, so that it governs the long word.
        ts.longestToken = c.limit;
        ts.setStreams(&in, nullptr);
        ts.tokens = &set;
        EXPECT_EQ(readAll(ts), (std::vector<Token>{{4, word.substr(0, c.kept)}, {4, "z"}}));
        EXPECT_EQ(contents(ts), word + " z");
    }
}

TEST(TokenStream, TokenStartsOnBothSides) {
    Tokens set;
    build(set, {{3, 4}, "", {{0x90, "->"}}});
    Stream in, out;
    fill(in, "ab  ->>c");
    // Two bytes already in the output make the two positions differ by 2; a mix-up of input and
    // output offsets would show.
    out.write("..", 2);
    TokenStream ts;
    ts.setStreams(&in, &out);
    ts.tokens = &set;
    struct Step {
        int type;
        int32_t inPos, outPos;
    };
    // The two unwanted spaces at 2 and 3 belong to no token, so "->" starts at 4 in the input and,
    // since the spaces are echoed, at 6 in the output. The second ">" was read in the same run and
    // pushed back, yet its start must be 6, not the end of the run.
    const Step steps[] = {{4, 0, 2}, {0x90, 4, 6}, {3, 6, 8}, {4, 7, 9}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.inPos);
        EXPECT_EQ(ts.nextToken(), s.type);
        EXPECT_EQ(ts.tagInPos, s.inPos);
        EXPECT_EQ(ts.tagOutPos, s.outPos);
    }
    EXPECT_EQ(ts.nextToken(), tokenEnd);
    EXPECT_EQ(contents(out), "..ab  ->>c");
    // Back to the last token: it is read again.
    ts.backToTag();
    // Meeting the end must not move the remembered start: `backToTag` still leads to the "c" at 7.
    EXPECT_EQ(ts.nextToken(), 4);
    EXPECT_STREQ(ts.tag.text(), "c");
}

TEST(TokenStream, PushbackAcrossFileBufferLoads) {
    // Declared first and so destroyed last, after the stream and the file that use the directory.
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    std::string text;
    std::vector<Token> expected;
    // The groups are 6 to 8 bytes long, 5490 in all, so the place of "->>;" keeps shifting against
    // the buffer's edges. In each group the tokenizer reads past "->" and must take the rest of
    // the run back.
    for (int i = 0; i < 700; ++i) {
        std::string word = "w" + std::to_string(i);
        text += word + "->>;";
        expected.insert(expected.end(), {{4, word}, {0x90, "->"}, {3, ">"}, {3, ";"}});
    }
    dir.write("input.txt", text);
    Tokens set;
    build(set, {{3, 4}, "", {{0x90, "->"}}});
    File file;
    ASSERT_EQ(file.open(File::fileRead, dir.path("input.txt").c_str()), 1);
    TokenStream ts;
    ts.setStreams(&file, nullptr);
    ts.tokens = &set;
    std::vector<Token> got;
    // `readAll` would give up after 1001 tokens; this text has 2800.
    for (int type = ts.nextToken(); type != tokenEnd; type = ts.nextToken())
        got.emplace_back(type, std::string(reinterpret_cast<char*>(ts.tag.data), ts.tag.length));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(contents(ts), text);
    file.close();
}

TEST(TokenStream, PunctuationRunsLongerThanAToken) {
    // Runs are read no further than a token holds; the rest is read again.
    Tokens set;
    // Without the punctuation class a lone "=" is unwanted, so only pairs come out.
    build(set, {{}, "", {{0x81, "=="}}});
    Stream in;
    fill(in, std::string(1001, '=') + "x");
    TokenStream ts;
    ts.setStreams(&in, &in);
    ts.tokens = &set;
    int n = 0;
    // The loop ends on any other type; the empty text checked below shows that it was the end. The
    // 1001 signs give 500 pairs and one left over.
    while (ts.nextToken() == 0x81)
        ++n;
    EXPECT_EQ(n, 500);
    EXPECT_EQ(ts.tag.length, 0u);
    EXPECT_EQ(in.tell(), 1002) << "the odd one and the letter are skipped";
}

TEST(TokenStream, ChangesWaitForPrepareExceptKeywords) {
    Tokens set;
    build(set, {{4}, "", {}});
    set.addToken('=');
    // The keyword works without `prepare`; its first letter is already wanted here through the
    // identifier class. The "=" added above is still skipped in the first reading.
    set.addKeyword(0x81, "b");
    Stream in;
    fill(in, "a=b");
    TokenStream ts;
    // One stream serves as input and output. The echo leaves its text unchanged, so after
    // `seek(0)` the same characters can be read again.
    ts.setStreams(&in, &in);
    ts.tokens = &set;
    EXPECT_EQ(readAll(ts), (std::vector<Token>{{4, "a"}, {0x81, "b"}}));
    set.prepare();
    in.seek(0);
    EXPECT_EQ(readAll(ts), (std::vector<Token>{{4, "a"}, {61, "="}, {0x81, "b"}}));
}

TEST(TokenStream, ClearPutsTheDefaultSetBack) {
    TokenStream ts;
    ASSERT_NE(defaultTokens, nullptr);
    EXPECT_EQ(ts.tokens, defaultTokens);
    EXPECT_EQ(defaultTokens->classes, 1 | 2 | 4 | 8 | 16 | 32);
    EXPECT_EQ(ts.tag.capacity, 50u);
    // The set and the input are destroyed before `ts`; `clear` has by then dropped the pointers to
    // them.
    Tokens own;
    Stream in;
    ts.tokens = &own;
    ts.setStreams(&in, &in);
    // Differs from the default '$', so that the reset shows.
    ts.openDelim = '"';
    ts.clear();
    EXPECT_EQ(ts.tokens, defaultTokens);
    EXPECT_EQ(ts.from, nullptr);
    EXPECT_EQ(ts.to, nullptr);
    EXPECT_EQ(ts.openDelim, '$');
}

TEST(TokenStream, CopyKeepsTheSetAndTheTokenRoom) {
    Tokens own;
    build(own, {{4}, "", {}});
    TokenStream ts;
    ts.tokens = &own;
    // 70 characters are cut to 49, the capacity of 50 less one for the terminator, and the copy
    // must have the same room and text.
    ts.tag.put(std::string(70, 'w').c_str());
    Object* made = ts.copy();
    TokenStream* copy = kindCast<TokenStream>(made);
    ASSERT_NE(copy, nullptr);
    // The copy shares the set instead of duplicating it, so `own` must outlive both streams.
    EXPECT_EQ(copy->tokens, &own);
    EXPECT_EQ(copy->tag.capacity, 50u);
    EXPECT_EQ(copy->tag.length, 49u);
    // No input stream is set, so the copy reads its own contents; the seek goes back to the start
    // of what was just written.
    copy->write("word", 4);
    copy->seek(0);
    EXPECT_EQ(copy->nextToken(), tokenIdent);
    made->destroy();
}

TEST(TokenStream, ArchiveFormTakesTheDefaultSet) {
    for (bool text : {false, true}) {
        SCOPED_TRACE(text ? "text encoding" : "binary encoding");
        Tokens own;
        build(own, {{4}, "", {}});
        TokenStream ts;
        fill(ts, "alpha 42");
        // This set wants identifiers only. The space and the number read back at the end therefore
        // prove that the default set is in use, while the delimiter does survive the archive.
        ts.tokens = &own;
        ts.openDelim = '"';
        Archiver archiver;
        archiver.flags |= Stream::growable;
        if (text)
            archiver.flags |= Stream::textArchive;
        archiver.storeObject(&ts);
        archiver.seek(0);
        Object* read = archiver.readObject(nullptr);
        TokenStream* back = kindCast<TokenStream>(read);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->isA(), TokenStreamCls);
        EXPECT_EQ(back->tokens, defaultTokens);
        EXPECT_EQ(back->openDelim, '"');
        EXPECT_EQ(readAll(*back), (std::vector<Token>{{4, "alpha"}, {11, " "}, {1, "42"}}));
        read->destroy();
    }
}

// ---------------------------------------------------------------------- Tokens

TEST(Tokens, CharacterTableFollowsTheClasses) {
    const std::vector<std::vector<int>> sets = {{}, {1}, {2}, {3}, {4}, {5}, {11}, {5, 11}, all};
    for (const auto& classes : sets) {
        Tokens t;
        for (int c : classes)
            t.addToken(c);
        t.addToken('@');
        // Only the low seven bits choose the table entry: 0xC1 less 0x80 is 0x41. The extra text
        // still keeps the full byte.
        t.addToken(0xC1); // marks 0x41 ('A')
        t.addKeyword(0x80, "while");
        t.prepare();
        auto has = [&](int code) {
            for (int c : classes)
                if (c == code)
                    return true;
            return false;
        };
        for (int c = 0; c < 128; ++c) {
            SCOPED_TRACE(std::to_string(classes.size()) + " classes, character " +
                         std::to_string(c));
            bool space = c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
            // 'A' and 'w' are expected even with no classes: the first comes from the extra 0xC1,
            // the second is the first letter of the keyword "while". Vertical tab (11) is missing
            // from the spaces above and so counts under class 5; character 0 belongs to no class.
            bool expected =
                ((has(1) || has(2)) && std::isdigit(c)) || (has(3) && std::ispunct(c)) ||
                (has(5) && ((c >= 1 && c <= 37) || c == 127) && !space) || (has(11) && space) ||
                (has(4) && (std::isalpha(c) || c == '_')) || c == '@' || c == 'A' || c == 'w';
            EXPECT_EQ(t.charTable[c] != 0, expected);
        }
        EXPECT_STREQ(t.extraText, "@\xC1");
        EXPECT_EQ(t.classes & Tokens::stale, 0);
    }
}

TEST(Tokens, AddingAndRemovingReportRefusals) {
    Tokens t;
    EXPECT_EQ(t.addToken(tokenIdent), 1);
    EXPECT_EQ(t.classes, Tokens::identBit | Tokens::stale);
    EXPECT_EQ(t.addToken('='), 1);
    EXPECT_EQ(t.addToken('='), 0);
    EXPECT_EQ(t.addToken(300), 0) << "not a character";
    // The list ends at the first 0, so this one is empty and counts as a success.
    EXPECT_EQ(t.addTokens(0), 1);
    EXPECT_EQ(t.addTokens('=', 0), 1) << "one code always answers 1";
    EXPECT_EQ(t.addTokens('[', ']', 0), 1);
    // One refused code makes the whole call answer 0, but the others are still added: '(' appears
    // in the text checked next.
    EXPECT_EQ(t.addTokens('(', '[', 0), 0);
    EXPECT_STREQ(t.extraChars->text(), "=[](");
    EXPECT_EQ(t.addKeyword(tokenPunct, "x"), 0);
    EXPECT_EQ(t.addKeyword(0x90, "->"), 1);
    // A text can have only one code, and the first one stays. The reverse is allowed: 0x92 gets
    // two texts below.
    EXPECT_EQ(t.addKeyword(0x91, "->"), 0);
    EXPECT_EQ(t.addKeyword(0xFFFE, "neg"), 1);
    String key("obj");
    EXPECT_EQ(t.addKeyword(0x92, key), 1);
    EXPECT_EQ(t.addKeyword(0x92, "also"), 1);
    EXPECT_EQ(t.keywordCode("->"), 0x90);
    // 0xFFFE is 65534, and 65534 - 65536 = -2.
    EXPECT_EQ(t.keywordCode("neg"), -2) << "codes are 16-bit, sign-extended";
    EXPECT_EQ(t.keywordCode("obj"), 0x92);
    // 0 means that no keyword has this text.
    EXPECT_EQ(t.keywordCode("none"), 0);

    t.prepare();
    EXPECT_EQ(t.removeToken(tokenIdent), 1);
    // `prepare` had cleared the stale bit; removing a class sets it again.
    EXPECT_EQ(t.classes, Tokens::stale);
    EXPECT_EQ(t.removeToken('['), 1);
    EXPECT_STREQ(t.extraChars->text(), "=](");
    // Removing by code takes out every keyword with that code, here both "obj" and "also", which
    // leaves "->" and "neg".
    EXPECT_EQ(t.removeToken(0x92), 1);
    EXPECT_EQ(t.keywordCode("obj"), 0);
    EXPECT_EQ(t.keywordCode("also"), 0);
    EXPECT_EQ(t.count(), 2u);
    EXPECT_EQ(t.removeToken(0x92), 0);
    t.removeTokens('=', 0x90, 0);
    EXPECT_STREQ(t.extraChars->text(), "](");
    EXPECT_EQ(t.keywordCode("->"), 0);
}

TEST(Tokens, CopyOwnsItsKeywords) {
    Tokens* original = new Tokens();
    original->addTokens(tokenIdent, ';', 0);
    original->addKeyword(0x80, "class");
    original->prepare();
    Object* made = original->copy();
    Tokens* copy = kindCast<Tokens>(made);
    ASSERT_NE(copy, nullptr);
    // The original goes first, so the later lookups fail if the copy still leans on its keywords
    // or extras.
    original->destroy();
    // A copy starts out stale even though the original was prepared, so it needs its own `prepare`
    // before its table is used.
    EXPECT_EQ(copy->classes, Tokens::identBit | Tokens::stale);
    EXPECT_EQ(copy->keywordCode("class"), 0x80);
    copy->prepare();
    EXPECT_STREQ(copy->extraText, ";");
    EXPECT_NE(copy->charTable[int{'c'}], 0);
    made->destroy();
}

TEST(Tokens, RemoveAllAndAllClasses) {
    Tokens t;
    t.addTokens(tokenPunct, ';', 0);
    t.addKeyword(0x80, "class");
    t.removeAll();
    EXPECT_EQ(t.classes, Tokens::stale);
    EXPECT_EQ(t.count(), 0u);
    EXPECT_EQ(t.extraChars->length, 0u);
    t.addKeyword(0x80, "class");
    // Turns on the classes but also throws out the keyword just added.
    t.allClasses();
    EXPECT_EQ(t.count(), 0u);
    EXPECT_EQ(t.classes, 0x7F);
}

// A token set's keyword codes are numbers: storing one must not take them
// for objects. The set reports that it cannot be archived.
TEST(Tokens, IsNotArchivable) {
    Tokens set;
    set.addKeyword(0x80, "class");
    set.addToken(tokenIdent);
    Archiver ar;
    ar.flags |= Stream::growable;
    testing::internal::CaptureStdout();
    ar.storeObject(&set);
    ar.seek(0);
    Object* back = ar.readObject(nullptr);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Class Tokens is not archivable\nClass Tokens is not archivable\n");
    // The refusal is only reported: reading still gives an object of the class, which the archiver
    // then has to destroy.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->isA(), TokensCls);
    ar.destroyReadObjects();
}

TEST(Tokens, KeywordShapesNeverHideAKeyword) {
    // Keywords sharing first letters and lengths with plain words, and one
    // as long as a token can be.
    const std::string longest(49, 'k');
    Tokens set;
    build(set, {{4}, "", {{0x81, "in"}, {0x82, "int"}, {0x83, "inline"}, {0x84, longest.c_str()}}});
    String other("iz");
    Stream in;
    // Near misses of each keyword: a shorter word, one that differs in the last letter, and 48
    // letters against the keyword's 49. A quick rejection by first letter or length must neither
    // lose a keyword nor let these through.
    fill(in, "i in int inx inline inlinx " + longest + " " + longest.substr(1) + " iz");
    TokenStream ts;
    ts.setStreams(&in, &in);
    ts.tokens = &set;
    const std::vector<Token> before = {{4, "i"},        {0x81, "in"},           {0x82, "int"},
                                       {4, "inx"},      {0x83, "inline"},       {4, "inlinx"},
                                       {0x84, longest}, {4, longest.substr(1)}, {4, "iz"}};
    EXPECT_EQ(readAll(ts), before);

    // Keywords added or removed after `prepare` count at once.
    EXPECT_EQ(set.addKeyword(0x85, other), 1);
    EXPECT_EQ(set.removeToken(0x82), 1);
    in.seek(0);
    std::vector<Token> after = before;
    // Without its keyword "int" falls back to an identifier, and "iz" goes the other way.
    after[2] = {4, "int"};
    after[8] = {0x85, "iz"};
    EXPECT_EQ(readAll(ts), after);
    set.prepare();
    in.seek(0);
    EXPECT_EQ(readAll(ts), after);
}

TEST(Tokens, ManyKeywordsOfOneFirstLetterCostLinearTime) {
    // A glossary of member names all beginning with "get", looked up among as
    // many words that are no keywords.
    auto [t1, t4] = bestTimes(
        [](uint32_t n) {
            std::string text;
            // Each pair differs only in its second letter, "get" against "got", so the first
            // letter and the length cannot tell them apart. The words stay below 49 characters, so
            // none is cut.
            for (uint32_t i = 0; i < n; ++i)
                text += "get" + className(i) + " got" + className(i) + " ";
            Stream in;
            fill(in, text);
            Tokens set;
            set.addToken(tokenIdent);
            // `className` gives distinct names; a repeated one would be refused with 0. After 15 *
            // 15 * 15 = 3375 names it adds a number, so both sizes go well into the numbered
            // names.
            for (uint32_t i = 0; i < n; ++i)
                ASSERT_EQ(set.addKeyword(0x80, ("get" + className(i)).c_str()), 1);
            set.prepare();
            TokenStream ts;
            ts.setStreams(&in, nullptr);
            ts.tokens = &set;
            uint32_t keywords = 0, words = 0;
            for (int type = ts.nextToken(); type != tokenEnd; type = ts.nextToken())
                ++(type == 0x80 ? keywords : words);
            EXPECT_EQ(keywords, n);
            EXPECT_EQ(words, n);
        },
        10000, 40000);
    // Four times the words should take about 4 times as long if the cost is linear and about 16
    // times if it is quadratic. The factor 8 lies between, and the constant absorbs noise in short
    // runs.
    EXPECT_LT(t4, 8 * t1 + 0.05) << t1 << " " << t4;
}
