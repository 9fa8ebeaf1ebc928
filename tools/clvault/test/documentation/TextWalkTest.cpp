// The documentation walk's reader: the tokens, positions, comment echoes and
// skips of a record reading its own text with the walk's token set.
#include "documentation/TextWalk.h"
#include "unit/Thunk.h"

#include "streams/Stream.h"
#include "streams/Tokens.h"

#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {
// The walk's token set as a record reads it.
Tokens& walkTokens() {
    static Tokens* set = [] {
        Tokens* t = new Tokens();
        t->addTokens(TextWalk::open, TextWalk::close, TextWalk::tag, TextWalk::semicolon,
                     TextWalk::brace, tokenIdent, 0);
        t->addKeyword(TextWalk::scope, "::");
        t->addKeyword(TextWalk::commentStart, "/*@");
        t->addKeyword(TextWalk::commentEnd, "*/");
        t->prepare();
        return t;
    }();
    return *set;
}

struct RecordWalk {
    Thunk t;
    explicit RecordWalk(const std::string& text) {
        t.write(text.data(), static_cast<uint32_t>(text.size()));
        t.seek(0);
        t.tokens = &walkTokens();
        t.flags &= static_cast<uint16_t>(~Thunk::skipComments);
    }
    int next() { return t.nextToken(); }
    std::string text() { return textOf(t.tag); }
    uint32_t at() { return static_cast<uint32_t>(t.tagInPos); }
    uint32_t tell() { return static_cast<uint32_t>(t.tell()); }
    void back() { t.backToTag(); }
    int get() { return t.getChar(); }
    void unget(int c) { t.ungetChar(c); }
    int to(int c) { return t.skipTo(c); }
    int echoed(Stream& echo) {
        t.setStreams(nullptr, &echo);
        int last;
        do
            last = t.nextToken();
        while (last != tokenEnd && last != TextWalk::commentEnd);
        if (last == TextWalk::commentEnd)
            t.backToTag();
        t.setStreams(nullptr, nullptr);
        echo.truncate(); // as the walk cuts it, ending the record there
        return last;
    }
};

struct InPlaceWalk {
    std::string bytes;
    TextWalk w;
    explicit InPlaceWalk(const std::string& text)
        : bytes(text), w(reinterpret_cast<const uint8_t*>(bytes.data()),
                         static_cast<uint32_t>(bytes.size())) {}
    int next() { return w.nextToken(); }
    std::string text() {
        return std::string(reinterpret_cast<const char*>(w.tokenText()), w.tokenLength());
    }
    uint32_t at() { return w.tokenAt(); }
    uint32_t tell() { return w.tell(); }
    void back() { w.backToTag(); }
    int get() { return w.getChar(); }
    void unget(int c) { w.ungetChar(c); }
    int to(int c) { return w.skipTo(c); }
    int echoed(Stream& echo) { return w.readEchoed(echo); }
};

// The steps of the documentation walk over a text: every token, the name and
// echoed text of each "/*@" comment, the skip over each tag's name, and every
// fifth token read again.
template <class Walk> std::string trace(Walk& w) {
    std::string t;
    uint32_t count = 0;
    for (int token = w.next(); token != tokenEnd; token = w.next()) {
        t += std::to_string(token) + " " + w.text() + " " + std::to_string(w.at()) + " " +
             std::to_string(w.tell());
        if (++count % 5 == 0 && token != TextWalk::commentStart) {
            w.back();
            t += " back " + std::to_string(w.tell());
        } else if (token == TextWalk::commentStart) {
            const int name = w.next();
            t += " name " + std::to_string(name) + " " + w.text();
            if (name == TextWalk::commentEnd)
                w.back();
            const int c = w.get();
            if (c >= 0 && c != ' ')
                w.unget(c);
            Stream echo;
            echo.write("<", 1);
            const int last = w.echoed(echo);
            t += " echo " + std::to_string(last) + " [" + textOf(echo) + "] " +
                 std::to_string(w.tell());
        } else if (token == TextWalk::tag) {
            const int closed = w.to('$');
            t += " skip " + std::to_string(closed) + " " + std::to_string(w.tell());
        }
        t += "\n";
    }
    return t + "end " + std::to_string(w.tell());
}

void expectSameWalk(const std::string& text) {
    RecordWalk record(text);
    InPlaceWalk walk(text);
    EXPECT_EQ(trace(walk), trace(record)) << "text: " << text;
}
} // namespace

TEST(TextWalkTest, ReadsATextAsARecordReadsIt) {
    // Comments glued to words and runs, runs the set takes apart, runs
    // longer than a token holds, tags with escapes, and the bytes 0, 5 and
    // 0xFF after words and runs, inside comments and at the end.
    const std::string cases[] = {
        "/*@Method f\n does (a) things; */ int X::f(int a) { return a; }\n$f(int)$ $x\\$y$ $\x01$",
        "/*@ */ /*@*/ /*@Tag*/ ((/*@ x */)) ::*/:::/*@@ */ a::b**/c /*@$x$ text */",
        "/*@Note text\xff more\x05 end\xff*/\xff /*@A\x05 b*/x\x05;\xff(\x05)\xff::\x05*/\xff",
        std::string(60, '*') + "/*@ long " + std::string(55, ':') + " run */" + std::string(48, '/') +
            "\xff$\\\\$ $a\\$" + std::string(1, '\0') + "b$ /*@ unclosed ab\xff",
        "/*@x\xff*/ 1abc 2_ _3 \x80word\xfe ;;{{ }} $$ $",
        "/*@A\x05\x05" "b */ /*@(\x05\x05) */ /*@B\xff\xff" "c */",
    };
    for (const std::string& text : cases)
        expectSameWalk(text);
    // Texts drawn from those bytes.
    std::string alphabet = "/*@:$\\(){};aM_1 \n\x05\xff\x01";
    alphabet += '\0';
    std::mt19937 draw(26);
    for (int k = 0; k < 3000; ++k) {
        std::string text;
        const std::size_t size = draw() % 40;
        for (std::size_t i = 0; i < size; ++i)
            text += alphabet[draw() % alphabet.size()];
        expectSameWalk(text);
    }
}
