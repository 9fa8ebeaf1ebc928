// The tokens of the documentation walk, read in place as a record reads them.
#include "documentation/TextWalk.h"

#include "reading/TokenTables.h"

#include "streams/Stream.h"
#include "streams/Tokens.h"

#include <cstring>

namespace {
constexpr uint8_t commentMark = 5;

constexpr bool isPunctuation(uint8_t c) {
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
           (c >= 123 && c <= 126);
}

/// The bytes a token begins with: the letters and '_' of a word, the
/// characters of the set and the first ones of its keywords.
constexpr ByteTable beginsToken([](uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '(' || c == ')' ||
           c == '$' || c == ';' || c == '{' || c == ':' || c == '/' || c == '*';
});

constexpr ByteTable punctuation([](uint8_t c) { return isPunctuation(c); });

/// No token is longer than three characters: a run of punctuation read
/// further is read again after its token anyway (and never ends a token,
/// which decides what happens to the byte after it).
constexpr uint32_t longestRun = 4;
} // namespace

bool TextWalk::tokenIs(const char* text) const {
    const std::size_t k = std::strlen(text);
    return k == length && std::memcmp(in + start, text, k) == 0;
}

void TextWalk::ungetChar(int c) {
    if (c != commentMark && at > 0)
        --at;
}

int TextWalk::skipTo(int c) {
    EscapedSkip skip;
    for (;;) {
        const uint32_t from = at;
        while (at < n && in[at] != c && in[at] != '\\')
            ++at;
        if (at != from)
            skip.previous = in[at - 1];
        if (at >= n)
            return 0;
        if (skip.endsAt(in[at++], c))
            return 1;
    }
}

void TextWalk::endAfter(bool echoing) {
    if (at >= n)
        return;
    // The reader reads the byte and gives it back: the comment marker is not
    // given back, and 0xFF is stepped back over only without an echo.
    if (in[at] == commentMark) {
        ++at;
    } else if (in[at] == 0xFF && echoing) {
        dropped.push_back(at);
        ++at;
    }
}

int TextWalk::nextToken() {
    return next(false);
}

int TextWalk::next(bool echoing) {
    for (;;) {
        while (at < n && beginsToken[in[at]] == 0)
            ++at;
        if (at >= n) {
            length = 0;
            return tokenEnd;
        }
        start = at;
        const uint8_t c = in[at++];
        if (c > '9' && wordByte[c] != 0) {
            while (at < n && wordByte[in[at]] != 0)
                ++at;
            length = at - start;
            endAfter(echoing);
            return tokenIdent;
        }
        uint32_t run = 1;
        while (at < n && punctuation[in[at]] != 0 && run < longestRun) {
            ++at;
            ++run;
        }
        endAfter(echoing);
        // The longest token the run begins with; what follows it is read again.
        const uint8_t* t = in + start;
        uint32_t accepted = 1;
        int type = 0;
        if (run >= 3 && t[0] == '/' && t[1] == '*' && t[2] == '@') {
            accepted = 3;
            type = commentStart;
        } else if (run >= 2 && t[0] == ':' && t[1] == ':') {
            accepted = 2;
            type = scope;
        } else if (run >= 2 && t[0] == '*' && t[1] == '/') {
            accepted = 2;
            type = commentEnd;
        } else if (c != ':' && c != '/' && c != '*') {
            type = c;
        }
        if (accepted < run) {
            at = start + accepted;
            while (!dropped.empty() && dropped.back() >= at)
                dropped.pop_back();
        }
        if (type != 0) {
            length = accepted;
            return type;
        }
    }
}

int TextWalk::readEchoed(Stream& echo) {
    const uint32_t from = at;
    dropped.clear();
    int last;
    do
        last = next(true);
    while (last != tokenEnd && last != commentEnd);
    const uint32_t to = last == commentEnd ? start : n;
    if (last == commentEnd)
        backToTag();
    uint32_t p = from;
    for (uint32_t d : dropped) {
        if (d >= to)
            break;
        echo.write(in + p, d - p);
        p = d + 1;
    }
    echo.write(in + p, to - p);
    dropped.clear();
    return last;
}
