// The folding reader and the tokenizer of the member records, over a text's
// bytes in place, with the skeleton kept as runs of them.
#include "reading/FoldedReader.h"

#include "reading/TokenTables.h"
#include "unit/Thunk.h"

#include "object/Memory.h"
#include "streams/Tokens.h"

#include <algorithm>
#include <cstring>

namespace {
// The classes of the C library in the "C" locale, as the tokenizer uses them.
constexpr ByteTable punctByte([](uint8_t c) {
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
           (c >= 123 && c <= 126);
});
constexpr ByteTable spaceByte([](uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); });

bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

// A run of punctuation is read no longer than a record's token room holds.
constexpr uint32_t maxRun = 49;

// How many of the `n` bytes at `p` come before the first that `accept`
// refuses.
template <class Accept> uint32_t spanOf(Accept accept, const uint8_t* p, uint32_t n) {
    uint32_t i = 0;
    while (i < n && accept(p[i]))
        ++i;
    return i;
}

// A test that takes every byte but one, found by a search for that byte.
struct AllBut {
    uint8_t stop;
    bool operator()(uint8_t b) const { return b != stop; }
};

uint32_t spanOf(AllBut accept, const uint8_t* p, uint32_t n) {
    const void* hit = n != 0 ? std::memchr(p, accept.stop, n) : nullptr;
    return hit != nullptr ? static_cast<uint32_t>(static_cast<const uint8_t*>(hit) - p) : n;
}

uint32_t clampTo(int32_t p, uint32_t most) {
    if (p < 0)
        return 0;
    return static_cast<uint32_t>(p) > most ? most : static_cast<uint32_t>(p);
}
} // namespace

FoldedReader::FoldedReader(const uint8_t* text, uint32_t size, bool keepSkeleton)
    : in(text), n(text != nullptr ? size : 0), keep(keepSkeleton) {}

FoldedReader::~FoldedReader() {
    reallocate(kept, 0);
}

bool FoldedReader::tokenIs(const char* text) const {
    const std::size_t k = std::strlen(text);
    return k == textLength && std::memcmp(tokenText(), text, k) == 0;
}

uint8_t FoldedReader::byteAt(uint32_t p) const {
    if (!keep)
        return p < n ? in[p] : 0;
    if (p < written)
        return kept[p];
    return p < outLength ? in[runFrom + (p - written)] : 0;
}

void FoldedReader::settle() {
    if (outLength <= written)
        return;
    if (keptRoom < outLength) {
        const uint64_t grown = std::max<uint64_t>(outLength, uint64_t(keptRoom) + keptRoom / 2);
        keptRoom = static_cast<uint32_t>(std::min<uint64_t>(grown, UINT32_MAX));
        kept = static_cast<uint8_t*>(reallocate(kept, keptRoom));
    }
    std::memcpy(kept + written, in + runFrom, outLength - written);
    written = outLength;
}

void FoldedReader::keepSlowly(uint8_t c) {
    // The run no longer follows the input: what it holds is written out, and
    // the byte goes where the output stands.
    settle();
    if (out < written) {
        kept[out++] = c;
        return;
    }
    runFrom = at - 1;
    ++out;
    ++outLength;
}

void FoldedReader::take(uint32_t k) {
    if (k == 0)
        return;
    if (!keep) {
        at += k;
        return;
    }
    if (out >= written && (outLength > written ? at - runFrom == out - written : out == written)) {
        if (outLength == written)
            runFrom = at;
        at += k;
        out += k;
        if (out > outLength)
            outLength = out;
        return;
    }
    for (uint32_t i = 0; i < k; ++i)
        keepByte(in[at++]);
}

void FoldedReader::writeBytes(const uint8_t* bytes, uint32_t count) {
    if (count == 0)
        return;
    settle();
    const uint64_t end = uint64_t(out) + count;
    if (end > keptRoom) {
        const uint64_t grown = std::max<uint64_t>(end, uint64_t(keptRoom) + keptRoom / 2);
        keptRoom = static_cast<uint32_t>(std::min<uint64_t>(grown, UINT32_MAX));
        kept = static_cast<uint8_t*>(reallocate(kept, keptRoom));
    }
    std::memcpy(kept + out, bytes, count);
    out += count;
    if (out > outLength)
        outLength = out;
    written = outLength;
}

void FoldedReader::put(const char* text) {
    if (text != nullptr)
        put(reinterpret_cast<const uint8_t*>(text), static_cast<uint32_t>(std::strlen(text)));
}

void FoldedReader::put(const uint8_t* bytes, uint32_t count) {
    if (keep)
        writeBytes(bytes, count);
}

void FoldedReader::writeTag(const char* name) {
    const uint32_t from = out;
    const uint8_t mark = '$';
    put(&mark, 1);
    put(name);
    put(&mark, 1);
    if (out > from + 1)
        tags.emplace_back(from, out - 1);
}

void FoldedReader::seek(int32_t p) {
    if (keep)
        out = clampTo(p, outLength);
    else
        at = clampTo(p, n);
}

void FoldedReader::seekInput(int32_t p) {
    at = clampTo(p, n);
}

void FoldedReader::setLength(int32_t to) {
    if (!keep)
        return;
    // Only ever cut: the records' streams keep their room when cut.
    const uint32_t len = clampTo(to, outLength);
    outLength = len;
    if (out > len)
        out = len;
    if (written > len)
        written = len;
}

void FoldedReader::backToTag() {
    seek(tagOutPos);
    seekInput(tagInPos);
}

FoldedReader::Cut FoldedReader::takeText(int32_t from, std::string& copy) {
    Cut cut;
    if (!keep)
        return cut;
    const uint32_t at0 = from > 0 ? static_cast<uint32_t>(from) : 0;
    if (at0 >= outLength)
        return cut;
    cut.length = outLength - at0;
    if (at0 >= written) {
        const uint32_t offset = runFrom + (at0 - written);
        cut.text = in + offset;
        cut.inputAt = static_cast<int32_t>(offset);
    } else {
        copy.assign(reinterpret_cast<const char*>(kept + at0), written - at0);
        copy.append(reinterpret_cast<const char*>(in + runFrom), outLength - written);
        cut.text = reinterpret_cast<const uint8_t*>(copy.data());
    }
    if (out > at0)
        out = at0;
    setLength(static_cast<int32_t>(at0));
    return cut;
}

void FoldedReader::finish(Thunk& skeleton) {
    std::vector<std::pair<uint32_t, uint32_t>> marks;
    marks.swap(tags);
    settle();
    const uint32_t size = outLength;
    uint8_t* text = kept;
    kept = nullptr;
    keptRoom = 0;
    written = outLength = out = 0;
    // Every '$' of the text that does not begin a tag still in place becomes
    // the tag of a dollar sign; the text between them is copied in runs, and
    // not at all when no sign needs it.
    std::string escaped;
    bool any = false;
    uint32_t copied = 0;
    std::size_t next = 0;
    std::sort(marks.begin(), marks.end());
    for (uint32_t i = 0; i < size;) {
        const void* found = std::memchr(text + i, '$', size - i);
        if (found == nullptr)
            break;
        const uint32_t p = static_cast<uint32_t>(static_cast<const uint8_t*>(found) - text);
        while (next < marks.size() && marks[next].first < p)
            ++next;
        if (next < marks.size() && marks[next].first == p && marks[next].second < size &&
            text[marks[next].second] == '$') {
            i = marks[next].second + 1;
            continue;
        }
        if (!any) {
            escaped.reserve(size + 64);
            any = true;
        }
        escaped.append(reinterpret_cast<const char*>(text + copied), p - copied);
        escaped += '$';
        escaped += Thunk::dollarTag;
        escaped += '$';
        copied = p + 1;
        i = p + 1;
    }
    if (any) {
        escaped.append(reinterpret_cast<const char*>(text + copied), size - copied);
        reallocate(text, 0);
        const uint32_t length = static_cast<uint32_t>(escaped.size());
        text = static_cast<uint8_t*>(reallocate(nullptr, length));
        std::memcpy(text, escaped.data(), length);
        skeleton.adoptStorage(text, length);
        skeleton.length = length;
    } else if (size != 0) {
        // Given back the room beyond the text, which stays where it is.
        text = static_cast<uint8_t*>(reallocate(text, size));
        skeleton.adoptStorage(text, size);
        skeleton.length = size;
    } else {
        reallocate(text, 0);
        skeleton.adoptStorage(nullptr, 0);
        skeleton.length = 0;
    }
    skeleton.position = 0;
}

void FoldedReader::unread(int c) {
    // `ToFromStream::ungetChar`: the input steps back, and so does the copy,
    // which ends before the byte when it was its last.
    if (c == -1 || (c & 0xFF) == 0xFF)
        return;
    if (at != 0)
        --at;
    if (!keep || out == 0)
        return;
    const uint32_t before = out--;
    if (before == outLength)
        outLength = out;
}

void FoldedReader::giveBack(int c) {
    if (c != 0xFF) {
        unread(c);
        return;
    }
    // A stream takes no 0xFF back: both sides step back over it.
    if (at != 0)
        --at;
    if (!keep || out == 0)
        return;
    const uint32_t before = out--;
    if (before == outLength)
        outLength = out;
}

void FoldedReader::ungetChar(int c) {
    if (c == Thunk::commentMark)
        return;
    if (c == 0xFF) {
        giveBack(c);
        return;
    }
    if (c == Thunk::directiveMark && lastFolded) {
        // The marker stood for a whole line: the line is given back.
        const int32_t back = static_cast<int32_t>(commentLength);
        if (keep)
            seek(static_cast<int32_t>(out) - back);
        seekInput(static_cast<int32_t>(at) - back);
        lastFolded = false;
        return;
    }
    unread(c);
}

int FoldedReader::peekChar() {
    if (at >= n)
        return -1;
    const uint8_t b = in[at];
    // A file's peek reads the byte and gives it back, which 0xFF never is.
    if (keep && b == 0xFF)
        ++at;
    return b;
}

int FoldedReader::readAndGiveBack() {
    if (at >= n)
        return -2;
    const uint8_t b = in[at];
    if (b == 0xFF || b == Thunk::commentMark || !returnedAsIs[b])
        return -2;
    lastFolded = false;
    if (b < 32)
        commentLength = 1;
    return b;
}

bool FoldedReader::rawStringAt(uint32_t quote) const {
    // `opensRawString` over the output's bytes.
    uint32_t start = quote;
    while (start > 0 && quote - start < 4 && wordByte[byteAt(start - 1)] != 0)
        --start;
    if (start == quote || (start > 0 && wordByte[byteAt(start - 1)] != 0))
        return false;
    const uint32_t k = quote - start;
    uint8_t prefix[4];
    for (uint32_t i = 0; i < k; ++i)
        prefix[i] = byteAt(start + i);
    for (const char* p : {"R", "u8R", "uR", "UR", "LR"})
        if (std::strlen(p) == k && std::memcmp(prefix, p, k) == 0)
            return true;
    return false;
}

template <class Accept> uint32_t FoldedReader::takePlain(Accept accept, uint32_t most) {
    const uint32_t left = at < n ? n - at : 0;
    const uint32_t k = spanOf(accept, in + at, left < most ? left : most);
    take(k);
    return k;
}

template <class Accept> uint32_t FoldedReader::takeReturned(Accept accept, uint32_t most) {
    const uint32_t from = at;
    const uint32_t k = takePlain(accept, most);
    if (k == 0)
        return 0;
    lastFolded = false;
    for (uint32_t i = from; i < from + k; ++i)
        if (in[i] < 32) {
            commentLength = 1;
            break;
        }
    return k;
}

int FoldedReader::getChar() {
    int c = rawChar();
    // Every character the reader folds or drops is below '0'.
    if (c >= '0') {
        lastFolded = false;
        return c;
    }
    int result;
    for (;; c = rawChar()) {
        if (c == 26)
            continue;
        if (c == '"') {
            // A raw string literal is dropped whole, quotes and backslashes
            // inside it included.
            const uint32_t position = keep ? out : at;
            if (position >= 1 && rawStringAt(position - 1) && readRawString())
                continue;
            // A string literal: dropped, with its escapes.
            for (;;) {
                takePlain([](uint8_t b) { return b != '"' && b != '\\'; });
                const int d = rawChar();
                if (d == -1 || d == '"' || (d == '\\' && rawChar() == -1))
                    break;
            }
            continue;
        }
        if (c == '\'') {
            // A quote inside a number separates digits (1'000, 0xFF'FF);
            // after a word ("u8'a'", "L'a'") it begins a literal.
            const uint32_t position = keep ? out : at;
            if (position >= 2 && wordByte[byteAt(position - 2)] != 0) {
                uint32_t w = position - 2;
                while (w != 0 && wordByte[byteAt(w - 1)] != 0)
                    --w;
                if (isDigit(byteAt(w)))
                    continue;
            }
            // A character literal up to its closing quote, escapes and
            // several characters included; one left open ends before its
            // line end.
            for (;;) {
                int d = rawChar();
                if (d == '\\')
                    d = rawChar();
                else if (d == '\'')
                    break;
                if (d == -1)
                    break;
                if (d == '\n') {
                    unread(d);
                    break;
                }
            }
            continue;
        }
        if (c == '#') {
            // A preprocessor line, continued over backslash line ends.
            uint32_t k = 1;
            int previous = -1;
            int beforePrevious = -1;
            for (;;) {
                if (const uint32_t run =
                        takePlain([](uint8_t b) { return b != '\n' && b != '\r' && b != '\\'; });
                    run != 0) {
                    k += run;
                    beforePrevious = run >= 2 ? in[at - 2] : previous;
                    previous = in[at - 1];
                }
                const int d = rawChar();
                if (d == -1)
                    break;
                ++k;
                if (d == '\n' && previous != '\\' && !(previous == '\r' && beforePrevious == '\\'))
                    break;
                beforePrevious = previous;
                previous = d;
            }
            commentLength = k;
            lastFolded = true;
            result = Thunk::directiveMark;
            break;
        }
        if (c == '/') {
            const int d = rawChar();
            if (d == '/') {
                uint32_t k = 2;
                int e;
                for (;;) {
                    k += takePlain(AllBut{'\n'});
                    if ((e = rawChar()) == -1 || e == '\n')
                        break;
                    ++k;
                }
                if (e == '\n')
                    unread(e);
                commentLength = k;
                lastFolded = true;
                result = Thunk::commentMark;
                break;
            }
            if (d == '*') {
                uint32_t k = 2;
                int previous = -1;
                for (;;) {
                    if (const uint32_t run = takePlain(AllBut{'/'}); run != 0) {
                        k += run;
                        previous = in[at - 1];
                    }
                    const int e = rawChar();
                    if (e == -1)
                        break;
                    ++k;
                    if (e == '/' && previous == '*')
                        break;
                    previous = e;
                }
                commentLength = k;
                lastFolded = true;
                result = Thunk::commentMark;
                break;
            }
            if (d != -1)
                giveBack(d);
        }
        // A control character taken for a marker stands for itself alone.
        if (c >= 0 && c < 32)
            commentLength = 1;
        lastFolded = false;
        result = c;
        break;
    }
    return result;
}

bool FoldedReader::readRawString() {
    uint8_t delimiter[longestRawDelimiter];
    uint32_t used = 0;
    for (;;) {
        const int d = rawChar();
        if (d == '(')
            break;
        if (d >= 0 && isRawDelimiter(static_cast<uint8_t>(d)) && used < longestRawDelimiter) {
            delimiter[used++] = static_cast<uint8_t>(d);
            continue;
        }
        // No raw string after all: an ordinary one goes on after these bytes,
        // unless its closing quote (or the end) was just read.
        if (d == '\\')
            return rawChar() == -1;
        return d == '"' || d == -1;
    }
    // The body runs to the first ')' followed by the delimiter and a quote.
    for (;;) {
        takePlain(AllBut{')'});
        int d = rawChar();
        if (d == -1)
            return true;
        while (d == ')') {
            uint32_t matched = 0;
            d = rawChar();
            while (matched < used && d == delimiter[matched]) {
                ++matched;
                d = rawChar();
            }
            if (matched == used && d == '"')
                return true;
            if (d == -1)
                return true;
        }
    }
}

int FoldedReader::skipTo(int c) {
    // Bytes of a run are neither `c` nor a backslash: each just becomes the
    // previous character.
    int previous = -1;
    for (;;) {
        if (takeReturned([c](uint8_t b) { return returnedAsIs[b] && b != c && b != '\\'; }) != 0)
            previous = in[at - 1];
        const int ch = getChar();
        if (ch < 0)
            return 0;
        if (ch == 0)
            return 1;
        if (ch == '\\' && previous == '\\') {
            previous = -1;
            continue;
        }
        if (ch == c && previous != '\\')
            return 1;
        previous = ch;
    }
}

int FoldedReader::skipBalanced(int open, int close) {
    uint8_t taken[256];
    std::memcpy(taken, returnedAsIs.value, sizeof taken);
    if (open >= 0 && open < 256)
        taken[open] = 0;
    if (close >= 0 && close < 256)
        taken[close] = 0;
    uint32_t depth = 0;
    // Only one branch of a conditional counts: the first, or the one after
    // "#if 0" (see `Thunk::skipBalanced`).
    int32_t level = 0;
    int32_t ignoring = -1;
    uint64_t branchRead = 1;
    for (;;) {
        takeReturned([&taken](uint8_t b) { return taken[b] != 0; });
        const int ch = getChar();
        if (ch < 0)
            return 0;
        if (ch == Thunk::directiveMark) {
            const uint32_t position = keep ? out : at;
            const bool held = commentLength <= position && commentLength != 0;
            const Conditional cond = held ? conditionalOf(in + at - commentLength, commentLength)
                                          : Conditional::none;
            const uint64_t bit = level < 64 ? uint64_t(1) << level : 0;
            switch (cond) {
            case Conditional::opens:
            case Conditional::opensFalse:
                ++level;
                if (level < 64) {
                    const uint64_t inner = uint64_t(1) << level;
                    if (cond == Conditional::opens || ignoring >= 0)
                        branchRead |= inner;
                    else
                        branchRead &= ~inner;
                }
                if (cond == Conditional::opensFalse && ignoring < 0)
                    ignoring = level;
                break;
            case Conditional::branch:
                if (ignoring >= 0 && ignoring < level)
                    break; // inside a branch passed over
                if (bit == 0 || (branchRead & bit) != 0) {
                    ignoring = level;
                } else {
                    branchRead |= bit;
                    ignoring = -1;
                }
                break;
            case Conditional::closes:
                if (ignoring == level)
                    ignoring = -1;
                if (level > 0)
                    --level;
                break;
            case Conditional::none:
                break;
            }
            continue;
        }
        if (ignoring >= 0)
            continue;
        if (ch == open) {
            ++depth;
        } else if (ch == close) {
            if (depth == 0)
                return 1;
            --depth;
        }
    }
}

int FoldedReader::nextToken() {
    textLength = 0;
    word.clear();
    if (tokens == nullptr)
        return tokenEnd;
    Tokens& set = *tokens;
    const uint16_t classes = set.classes;
    const bool numbers = (classes & (Tokens::integerBit | Tokens::floatBit)) != 0;
    const bool floats = (classes & Tokens::floatBit) != 0;
    // The token's text: a run of the input while its characters follow one
    // another there, else collected in `word`.
    auto add = [this](int ch) {
        if (word.empty() && at - 1 == textAt + textLength) {
            ++textLength;
            return;
        }
        if (word.empty())
            word.assign(reinterpret_cast<const char*>(in + textAt), textLength);
        word += static_cast<char>(ch);
        ++textLength;
    };
    auto cutTo = [this](uint32_t k) {
        textLength = k;
        if (!word.empty())
            word.resize(k);
    };
    auto lookUp = [this, &set] { return set.textCode(tokenText(), textLength); };

    for (;;) {
        int c;
        for (;;) {
            const uint8_t* skip = set.skipTable;
            takeReturned([skip](uint8_t b) { return returnedAsIs[b] && skip[b]; });
            c = getChar();
            if (c == -1 || (c <= 127 && set.charTable[c] != 0))
                break;
        }
        if (c == -1) {
            textLength = 0;
            word.clear();
            return tokenEnd;
        }
        tagOutPos = tell() - 1;
        tagInPos = static_cast<int32_t>(at) - 1;
        word.clear();
        if (c == Thunk::commentMark || c == Thunk::directiveMark) {
            // A marker's text is the marker alone.
            word.assign(1, static_cast<char>(c));
        } else {
            textAt = at - 1;
        }
        textLength = 1;

        if (c < 33 || c == 127) {
            int type = lookUp();
            if (type == 0 && (classes & Tokens::spaceBit) && spaceByte[static_cast<uint8_t>(c)])
                type = tokenSpace;
            else if (type == 0 && (classes & Tokens::controlBit))
                type = tokenControl;
            if (type != 0)
                return type;
            continue;
        }
        bool isWord = wordByte[static_cast<uint8_t>(c)] != 0;
        if (c == '-' && numbers) {
            const int next = peekChar();
            isWord = isDigit(next) || (next == '.' && floats);
        }

        if (!isWord) {
            // A run of punctuation; everything after the accepted prefix is
            // read again.
            uint32_t run = 1;
            for (;;) {
                if (const int next = readAndGiveBack();
                    next >= 0 && (!punctByte[static_cast<uint8_t>(next)] || run == maxRun))
                    break;
                const int d = getChar();
                if (d == -1)
                    break;
                if (!punctByte[static_cast<uint8_t>(d)] || run == maxRun) {
                    ungetChar(d);
                    break;
                }
                add(d);
                ++run;
            }
            uint32_t accepted = run;
            int type = 0;
            for (; accepted > 0; --accepted) {
                cutTo(accepted);
                if ((type = lookUp()) != 0)
                    break;
            }
            if (accepted == 0) {
                accepted = 1;
                cutTo(1);
            }
            if (accepted < run) {
                seekInput(tagInPos + static_cast<int32_t>(accepted));
                if (keep)
                    seek(tagOutPos + static_cast<int32_t>(accepted));
            }
            if (type == 0 && (classes & Tokens::punctBit))
                type = tokenPunct;
            if (type != 0)
                return type;
            continue;
        }

        // A word: kept whole, as the records keep names.
        for (;;) {
            if (const uint32_t k = takePlain([](uint8_t b) { return wordByte[b] != 0; }); k != 0) {
                lastFolded = false;
                if (word.empty() && at - k == textAt + textLength) {
                    textLength += k;
                } else {
                    if (word.empty())
                        word.assign(reinterpret_cast<const char*>(in + textAt), textLength);
                    word.append(reinterpret_cast<const char*>(in + at - k), k);
                    textLength += k;
                }
            }
            if (const int next = readAndGiveBack();
                next >= 0 && wordByte[static_cast<uint8_t>(next)] == 0 &&
                !(next == '.' && floats && Tokens::takesPoint(tokenText(), textLength)))
                break;
            const int d = getChar();
            if (d == -1)
                break;
            if (wordByte[static_cast<uint8_t>(d)] != 0 ||
                (d == '.' && floats && Tokens::takesPoint(tokenText(), textLength))) {
                add(d);
                continue;
            }
            ungetChar(d);
            break;
        }
        if (numbers) {
            if (const int kind = Tokens::numberKind(tokenText(), textLength); kind != 0) {
                if ((kind == tokenFloat && floats) ||
                    (kind == tokenInteger && (classes & Tokens::integerBit)))
                    return kind;
                continue;
            }
        }
        if (const int type = lookUp(); type != 0)
            return type;
        if (classes & Tokens::identBit)
            return tokenIdent;
    }
}
