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

// Runs the folding reader returns as they are, for `takeReturned`: 1 for a
// byte taken, 2 for a control character taken, 0 where a run stops. Within
// a block, runs stop at its braces; on the way to a character, at it and at
// a backslash.
struct RunTable {
    uint8_t value[256] = {};
    constexpr RunTable(int stop1, int stop2) {
        for (int b = 0; b < 256; ++b)
            value[b] = static_cast<uint8_t>(
                returnedAsIs[static_cast<uint8_t>(b)] && b != stop1 && b != stop2 ? (b < 32 ? 2 : 1)
                                                                                   : 0);
    }
};
constexpr RunTable inBlock('{', '}');
constexpr RunTable toLineEnd('\n', '\\');
constexpr RunTable toNul(0, '\\');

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

const uint8_t* const FoldedReader::returnedAs = returnedAsIs.value;

void FoldedReader::takeSlowly(uint32_t k) {
    for (uint32_t i = 0; i < k; ++i) {
        ++at;
        keepByte(in[at - 1]);
    }
}

namespace {
// `Tokens::textCode` of a word, answering 0 at once when the keyword shapes
// of the prepared set rule it out (as `findKeyword` would): most words are
// no keyword.
int keywordCode(Tokens& set, const uint8_t* t, uint32_t k) {
    if (k > 1 && t[0] <= 127 && (set.classes & Tokens::stale) == 0 && set.shapedCount >= 0 &&
        set.shapedCount == set.numElements &&
        ((set.keywordShapes[t[0]] >> (k < 63 ? k : 63)) & 1) == 0)
        return 0;
    return set.textCode(t, k);
}

// A word's hash for the tables of keywords below.
uint32_t wordHash(const uint8_t* w, uint32_t k) {
    uint32_t h = k * 0x9E3779B1u;
    h ^= uint32_t(w[0]) << 8 ^ uint32_t(w[k - 1]) ^ uint32_t(w[k / 2]) << 16;
    h *= 0x85EBCA6Bu;
    return h ^ (h >> 15);
}
} // namespace

// What `nextToken` needs of a set (and, while recording, of the set recorded
// with it) at every step, derived once: see `prepareTables`.
struct FoldedReader::Tables {
    const Tokens* set = nullptr;
    const Tokens* other = nullptr;
    uint32_t generation = 0;
    uint32_t otherGeneration = 0;
    /// 1 for a byte the skip loop takes as it is, 2 for such a control
    /// character, 0 where the loop stops.
    uint8_t skips[256] = {};
    /// The shape of a token that begins with the byte, for the quick paths:
    /// `wordStart` a letter or '_' that begins a word of both sets (or of
    /// the one set), `singleStart` punctuation returned as it is that both
    /// read as a run (a '-' only without numbers), `lineStart` a control
    /// character returned as it is that the set reads; 0 for the general path.
    /// `wordOther` a letter or '_' that begins a word of the other set only
    /// (the set reads the word from a later character, or not at all).
    enum : uint8_t { general = 0, wordStart, singleStart, lineStart, wordOther };
    uint8_t shape[256] = {};
    /// Whether a byte after a word or a run of one character ends it as the
    /// general path ends it, given back at once: returned as it is, not 0xFF
    /// and not the comment marker, no punctuation (no word byte, no '.' of a
    /// number).
    uint8_t endsRun[256] = {};
    uint8_t endsWord[256] = {};
    /// The codes of one character alone in the set and in the other.
    int16_t single[256] = {};
    int16_t singleOther[256] = {};
    /// The keywords that are words, with their codes in both sets; when not
    /// `complete`, words are looked up in the sets themselves.
    struct Word {
        const uint8_t* text = nullptr;
        uint32_t length = 0;
        int code = 0;
        int otherCode = 0;
    };
    std::vector<Word> words;
    uint32_t mask = 0;
    bool complete = false;
    /// What the byte entries were derived from besides the constant tables:
    /// the classes of both sets and the first set's character and skip
    /// tables (the second set's are told by its generation). A set that
    /// changed only in words (a unit's class name) keeps the entries of the
    /// bytes whose tables stayed.
    bool madeBytes = false;
    uint16_t firstClasses = 0;
    uint16_t otherClasses = 0;
    uint8_t firstChars[128] = {};
    uint8_t firstSkips[256] = {};

    void make(Tokens& first, Tokens* second) {
        const bool again = madeBytes && set == &first && other == second &&
                           otherGeneration == (second != nullptr ? second->generation : 0) &&
                           firstClasses == first.classes &&
                           (second == nullptr || otherClasses == second->classes);
        set = &first;
        other = second;
        generation = first.generation;
        otherGeneration = second != nullptr ? second->generation : 0;
        const bool numbers =
            second != nullptr && (second->classes & (Tokens::integerBit | Tokens::floatBit)) != 0;
        const bool floats = second != nullptr && (second->classes & Tokens::floatBit) != 0;
        const bool ownNumbers = (first.classes & (Tokens::integerBit | Tokens::floatBit)) != 0;
        const bool ownFloats = (first.classes & Tokens::floatBit) != 0;
        for (int b = 0; b < 256; ++b) {
            const uint8_t c = static_cast<uint8_t>(b);
            const bool inFirst = b < 128 && first.charTable[b] != 0;
            if (again && (b >= 128 || first.charTable[b] == firstChars[b]) &&
                first.skipTable[b] == firstSkips[b]) {
                single[b] = static_cast<int16_t>(inFirst ? codeOfOne(first, c) : 0);
                continue;
            }
            const bool inSecond = second != nullptr && b < 128 && second->charTable[b] != 0;
            const bool passed = returnedAsIs[c] && first.skipTable[b] &&
                                (second == nullptr || second->skipTable[b]);
            skips[b] = static_cast<uint8_t>(passed ? (b < 32 ? 2 : 1) : 0);
            const bool plain = returnedAsIs[c] && b != 0xFF && b != Thunk::commentMark;
            endsRun[b] = plain && !punctByte[c];
            endsWord[b] = plain && !wordByte[c] && !(b == '.' && (floats || ownFloats));
            shape[b] = general;
            if (wordByte[c] && !isDigit(b) && inFirst && (second == nullptr || inSecond))
                shape[b] = wordStart;
            else if (wordByte[c] && !isDigit(b) && !inFirst && inSecond)
                shape[b] = wordOther;
            else if (punctByte[c] && !wordByte[c] && returnedAsIs[c] && (inFirst || inSecond) &&
                     !(b == '-' && (numbers || ownNumbers)))
                shape[b] = singleStart;
            else if ((b < 32 || b == 127) && returnedAsIs[c] && b != Thunk::commentMark &&
                     b != Thunk::directiveMark && inFirst)
                shape[b] = lineStart;
            single[b] = static_cast<int16_t>(inFirst ? codeOfOne(first, c) : 0);
            singleOther[b] = static_cast<int16_t>(inSecond ? codeOfOne(*second, c) : 0);
        }
        madeBytes = true;
        firstClasses = first.classes;
        otherClasses = second != nullptr ? second->classes : 0;
        std::memcpy(firstChars, first.charTable, sizeof firstChars);
        std::memcpy(firstSkips, first.skipTable, sizeof firstSkips);
        // The word keywords: those of the second set (the recorded one), and
        // the first's among them; a word one character long that is a
        // character of its own, or keywords that the first set alone has,
        // leave the sets to answer.
        complete = first.shapedCount >= 0 && (second == nullptr || second->shapedCount >= 0);
        Tokens& listed = second != nullptr ? *second : first;
        std::vector<const Tokens::Keyword*> keys;
        for (int32_t i = 0; complete && i < listed.shapedCount; ++i)
            if (wordByte[listed.keywordList[i].text[0]])
                keys.push_back(&listed.keywordList[i]);
        if (second != nullptr)
            for (int32_t i = 0; complete && i < first.shapedCount; ++i) {
                const Tokens::Keyword& k = first.keywordList[i];
                if (wordByte[k.text[0]] && keywordCode(*second, k.text, k.length) == 0)
                    complete = false;
            }
        for (int b = 0; b < 256; ++b)
            if (wordByte[static_cast<uint8_t>(b)] &&
                ((first.extraText != nullptr && first.extraTable[b] != 0) ||
                 (second != nullptr && second->extraText != nullptr && second->extraTable[b] != 0)))
                complete = false;
        uint32_t room = 16;
        while (room < 4 * keys.size())
            room *= 2;
        words.assign(room, Word());
        mask = room - 1;
        for (const Tokens::Keyword* k : keys) {
            uint32_t p = wordHash(k->text, k->length) & mask;
            while (words[p].text != nullptr)
                p = (p + 1) & mask;
            Word& w = words[p];
            w.text = k->text;
            w.length = k->length;
            // A keyword of the listed set, prepared, is its own entry there
            // (the keys of a set are distinct); a word of one character may
            // also be one of the set's characters, which `textCode` tells.
            const bool own = k->length > 1 && (listed.classes & Tokens::stale) == 0;
            w.code = &listed == &first && own ? k->code : keywordCode(first, k->text, k->length);
            w.otherCode = second == nullptr ? 0 : own ? k->code : keywordCode(*second, k->text, k->length);
        }
    }

    /// `textCode` of one character: its own code when it is one of the set,
    /// else a keyword's (of one character, which the shapes tell).
    static int codeOfOne(Tokens& set, uint8_t c) {
        if (c != 0 && set.extraText != nullptr && set.extraTable[c] != 0)
            return c;
        if (set.numElements == 0 || (c <= 127 && (set.classes & Tokens::stale) == 0 &&
                                     set.shapedCount == set.numElements &&
                                     ((set.keywordShapes[c] >> 1) & 1) == 0))
            return 0;
        const uint8_t one[1] = {c};
        return set.textCode(one, 1);
    }

    /// The keyword a word is, or null.
    const Word* find(const uint8_t* w, uint32_t k) const {
        for (uint32_t p = wordHash(w, k) & mask; words[p].text != nullptr; p = (p + 1) & mask)
            if (words[p].length == k && std::memcmp(words[p].text, w, k) == 0)
                return &words[p];
        return nullptr;
    }
};

void FoldedReader::prepareTables() {
    // The tables of the last few sets (or pairs of sets while recording), as
    // they were when derived: a scan reads with a handful of sets.
    static Tables derived[6];
    static uint32_t next = 0;
    const Tokens* other = recording;
    const uint32_t otherGeneration = other != nullptr ? other->generation : 0;
    for (Tables& d : derived)
        if (d.set == tokens && d.generation == tokens->generation && d.other == other &&
            d.otherGeneration == otherGeneration) {
            tables = &d;
            return;
        }
    // A set read again after it changed takes the place of its old tables,
    // so that the tables of the sets that do not change stay.
    Tables* slot = nullptr;
    for (Tables& d : derived)
        if (d.set == tokens && d.other == other)
            slot = &d;
    if (slot == nullptr)
        slot = &derived[next++ % 6];
    slot->make(*tokens, recording);
    tables = slot;
}

bool FoldedReader::recordable(const Tokens& wanted, const Tokens& kept) {
    if (wanted.shapedCount < 0 || kept.shapedCount < 0 ||
        (wanted.classes & (Tokens::integerBit | Tokens::floatBit | Tokens::punctBit)) != 0 ||
        (kept.classes & (Tokens::punctBit | Tokens::controlBit | Tokens::spaceBit)) != 0)
        return false;
    auto extra = [](const Tokens& set, int c) {
        return set.extraText != nullptr && set.extraTable[c] != 0;
    };
    for (int c = 0; c < 128; ++c) {
        // Control characters and line ends are `wanted`'s alone.
        if ((c < 33 || c == 127) && kept.charTable[c] != 0)
            return false;
    }
    // A sign before a number is no token of `wanted`.
    if ((kept.classes & (Tokens::integerBit | Tokens::floatBit)) != 0 && extra(wanted, '-'))
        return false;
    // Keywords of punctuation: one that begins where both read a token is
    // both sets' (so both accept prefixes of one length, a single character
    // being one either way); one of a set alone lies where the other reads
    // no token.
    auto punctuationKeywords = [&](const Tokens& set, const Tokens& second) {
        Tokens& probe = const_cast<Tokens&>(second);
        for (int32_t i = 0; i < set.shapedCount; ++i) {
            const Tokens::Keyword& k = set.keywordList[i];
            if (k.length == 0 || !punctByte[k.text[0]] || wordByte[k.text[0]])
                continue;
            if (second.charTable[k.text[0]] != 0) {
                if (probe.textCode(k.text, k.length) == 0)
                    return false;
                continue;
            }
            for (uint32_t j = 0; j < k.length; ++j)
                if (k.text[j] <= 127 && second.charTable[k.text[j]] != 0)
                    return false;
        }
        return true;
    };
    return punctuationKeywords(wanted, kept) && punctuationKeywords(kept, wanted);
}

int FoldedReader::lookUp(Tokens& set) const {
    return keywordCode(set, tokenText(), textLength);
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
    // What is read again is recorded again.
    while (!recorded.empty() && recorded.back().at >= at)
        recorded.pop_back();
    if (recordedThrough > at)
        recordedThrough = at;
    if (coveredFrom > at)
        coveredFrom = at;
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
    stepBack();
}

void FoldedReader::stepBack() {
    if (at != 0)
        --at;
    if (!keep || out == 0)
        return;
    const uint32_t before = out--;
    if (before == outLength)
        outLength = out;
}

void FoldedReader::giveBack(int c) {
    // A stream takes no 0xFF back: both sides step back over it.
    if (c == 0xFF)
        stepBack();
    else
        unread(c);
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

int FoldedReader::peekChar(bool asRecord) {
    if (at >= n)
        return -1;
    const uint8_t b = in[at];
    // A file's peek reads the byte and gives it back, which 0xFF never is; a
    // record looks at its own text.
    if (keep && !asRecord && b == 0xFF)
        ++at;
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

uint32_t FoldedReader::takeReturned(const uint8_t* table) {
    uint32_t k = at;
    uint8_t seen = 0;
    while (k < n && table[in[k]] != 0)
        seen |= table[in[k++]];
    if (k == at)
        return 0;
    const uint32_t taken = k - at;
    take(taken);
    lastFolded = false;
    if (seen & 2)
        commentLength = 1;
    return taken;
}

int FoldedReader::foldedChar() {
    int c = rawChar();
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
    return readRawLiteral([this] { return rawChar(); }, [this] { takePlain(AllBut{')'}); });
}

int FoldedReader::skipTo(int c) {
    // Bytes of a run are neither `c` nor a backslash: each just becomes the
    // previous character.
    const RunTable runs = c == '\n' ? toLineEnd : c == 0 ? toNul : RunTable(c, '\\');
    EscapedSkip skip;
    for (;;) {
        if (takeReturned(runs.value) != 0)
            skip.previous = in[at - 1];
        const int ch = getChar();
        if (ch < 0)
            return 0;
        if (skip.endsAt(ch, c))
            return 1;
    }
}

int FoldedReader::skipBalanced(int open, int close) {
    // Right after a recorded brace, its block counts as read with it.
    Recorded* brace = nullptr;
    if (recording != nullptr && !recorded.empty() && recordedThrough == at &&
        recorded.back().code == open && recorded.back().end == at)
        brace = &recorded.back();
    const int found = skipBlock(open, close);
    if (brace != nullptr) {
        brace->match = found ? at - 1 : unclosed;
        recordedThrough = at;
    }
    return found;
}

int FoldedReader::skipBlock(int open, int close) {
    const RunTable taken = open == '{' && close == '}' ? inBlock : RunTable(open, close);
    uint32_t depth = 0;
    ConditionalBranches branches;
    for (;;) {
        takeReturned(taken.value);
        const int ch = getChar();
        if (ch < 0)
            return 0;
        if (ch == Thunk::directiveMark) {
            const uint32_t position = keep ? out : at;
            const bool held = commentLength <= position && commentLength != 0;
            const Conditional cond = held ? conditionalOf(in + at - commentLength, commentLength)
                                          : Conditional::none;
            branches.take(cond);
            continue;
        }
        if (branches.passingOver())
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

void FoldedReader::addChar(int ch, uint32_t inAt, uint32_t outAt) {
    // The token's text: a run of the input while its characters follow one
    // another there, else collected in `word` (with where each stood).
    if (word.empty() && inAt == textAt + textLength) {
        ++textLength;
        return;
    }
    if (word.empty()) {
        word.assign(reinterpret_cast<const char*>(in + textAt), textLength);
        wordAt.clear();
        for (uint32_t k = 0; k < textLength; ++k)
            wordAt.emplace_back(textAt + k, static_cast<uint32_t>(tagOutPos) + k);
    }
    word += static_cast<char>(ch);
    wordAt.emplace_back(inAt, outAt);
    ++textLength;
}

void FoldedReader::cutText(uint32_t k) {
    textLength = k;
    if (!word.empty()) {
        word.resize(k);
        wordAt.resize(k);
    }
}

void FoldedReader::startText(int c) {
    tagOutPos = tell() - 1;
    tagInPos = static_cast<int32_t>(at) - 1;
    word.clear();
    swallowed = false;
    // A marker's text is the marker alone.
    if (c == Thunk::commentMark || c == Thunk::directiveMark)
        word.assign(1, static_cast<char>(c)), wordAt.assign(1, {at - 1, tell() - 1});
    else
        textAt = at - 1;
    textLength = 1;
}

int FoldedReader::skipToStart(const uint8_t* table) {
    // The bytes that begin no token, taken at once; then the next character.
    uint32_t k = at;
    uint8_t seen = 0;
    while (k < n && table[in[k]] != 0)
        seen |= table[in[k++]];
    if (k != at) {
        take(k - at);
        lastFolded = false;
        if (seen & 2)
            commentLength = 1;
    }
    return getChar();
}

void FoldedReader::giveBackEnd(int d) {
    // A comment marker is never given back: the comment is gone.
    if (d == Thunk::commentMark) {
        swallowed = true;
        swallowedIn = static_cast<int32_t>(at) - 1;
        swallowedOut = tell() - 1;
    }
    ungetChar(d);
}

uint32_t FoldedReader::readRun() {
    // A run of punctuation; everything after the accepted prefix is read
    // again.
    uint32_t run = 1;
    for (;;) {
        if (const int next = readAndGiveBack();
            next >= 0 && (!punctByte[static_cast<uint8_t>(next)] || run == maxRun))
            break;
        const int d = getChar();
        if (d == -1)
            break;
        if (!punctByte[static_cast<uint8_t>(d)] || run == maxRun) {
            giveBackEnd(d);
            break;
        }
        addChar(d, at - 1, static_cast<uint32_t>(tell()) - 1);
        ++run;
    }
    return run;
}

uint32_t FoldedReader::acceptedIn(Tokens& set, uint32_t run, int& code) {
    uint32_t accepted = run;
    code = 0;
    for (; accepted > 0; --accepted) {
        cutText(accepted);
        if ((code = lookUp(set)) != 0)
            break;
    }
    if (accepted == 0) {
        accepted = 1;
        cutText(1);
    }
    return accepted;
}

void FoldedReader::readWord(bool floats) {
    // Kept whole, as the records keep names.
    for (;;) {
        if (const uint32_t k = takePlain([](uint8_t b) { return wordByte[b] != 0; }); k != 0) {
            lastFolded = false;
            if (word.empty() && at - k == textAt + textLength) {
                textLength += k;
            } else {
                // The run stood in the output as it did in the input.
                const uint32_t outEnd = static_cast<uint32_t>(tell());
                for (uint32_t i = at - k; i < at; ++i)
                    addChar(in[i], i, outEnd - (at - i));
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
            addChar(d, at - 1, static_cast<uint32_t>(tell()) - 1);
            continue;
        }
        giveBackEnd(d);
        break;
    }
}

int FoldedReader::nextToken() {
    textLength = 0;
    word.clear();
    if (tokens == nullptr)
        return tokenEnd;
    if (recording != nullptr)
        return nextPair();
    Tokens& set = *tokens;
    const uint16_t classes = set.classes;
    const bool numbers = (classes & (Tokens::integerBit | Tokens::floatBit)) != 0;
    const bool floats = (classes & Tokens::floatBit) != 0;
    if (tables == nullptr || tables->set != tokens || tables->other != nullptr ||
        tables->generation != tokens->generation)
        prepareTables();
    const uint8_t* skips = tables->skips;

    for (;;) {
        if (const int quick = quickToken(set, nullptr); quick != notQuick) {
            if (quick != 0)
                return quick;
            continue;
        }
        int c;
        do
            c = skipToStart(skips);
        while (c != -1 && !(c <= 127 && set.charTable[c] != 0));
        if (c == -1) {
            textLength = 0;
            word.clear();
            return tokenEnd;
        }
        startText(c);
        if (c < 33 || c == 127) {
            int type = lookUp(set);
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
            const uint32_t run = readRun();
            int type = 0;
            const uint32_t accepted = acceptedIn(set, run, type);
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
        readWord(floats);
        if (numbers) {
            if (const int kind = Tokens::numberKind(tokenText(), textLength); kind != 0) {
                if ((kind == tokenFloat && floats) ||
                    (kind == tokenInteger && (classes & Tokens::integerBit)))
                    return kind;
                continue;
            }
        }
        if (const int type = lookUp(set); type != 0)
            return type;
        if (classes & Tokens::identBit)
            return tokenIdent;
    }
}

int FoldedReader::markerType(Tokens& set, int c) {
    // What `nextToken` answers for a character below '!' (or 127).
    int type = lookUp(set);
    if (type == 0 && (set.classes & Tokens::spaceBit) && spaceByte[static_cast<uint8_t>(c)])
        type = tokenSpace;
    else if (type == 0 && (set.classes & Tokens::controlBit))
        type = tokenControl;
    return type;
}

int FoldedReader::nextPair() {
    Tokens& set = *tokens;
    Tokens& other = *recording;
    const bool numbers = (other.classes & (Tokens::integerBit | Tokens::floatBit)) != 0;
    const bool floats = (other.classes & Tokens::floatBit) != 0;
    if (tables == nullptr || tables->set != tokens || tables->other != recording ||
        tables->generation != tokens->generation ||
        tables->otherGeneration != recording->generation)
        prepareTables();
    const uint8_t* skips = tables->skips;
    // The tokens of `recording`'s set are read as it reads them; each is
    // kept, and answered as what `tokens` reads in its place: the same
    // token, the part of a word from its first letter, or nothing. A comment
    // that ends a run or word is gone for a reader of a token there only: a
    // reader of `tokens` that passed over the token's characters reads it.
    for (;;) {
        if (at != recordedThrough) {
            // Read past what was not recorded: what is kept starts anew.
            recorded.clear();
            coveredFrom = recordedThrough = at;
        }
        if (const int quick = quickToken(set, &other); quick != notQuick) {
            if (quick != 0)
                return quick;
            continue;
        }
        int c;
        do
            c = skipToStart(skips);
        while (c != -1 && !(c <= 127 && (set.charTable[c] != 0 || other.charTable[c] != 0)));
        if (c == -1) {
            recordedThrough = at;
            textLength = 0;
            word.clear();
            return tokenEnd;
        }
        startText(c);
        recordedThrough = at;
        if (c < 33 || c == 127) {
            // A character of `tokens` alone.
            if (const int type = markerType(set, c); type != 0)
                return type;
            continue;
        }
        const bool read = set.charTable[c] != 0;
        const bool recordedToo = other.charTable[c] != 0;
        bool isWord = wordByte[static_cast<uint8_t>(c)] != 0;
        if (c == '-' && numbers) {
            const int next = peekChar(true);
            isWord = isDigit(next) || (next == '.' && floats);
        }
        const int32_t startIn = tagInPos;
        const int32_t startOut = tagOutPos;
        if (!isWord) {
            const uint32_t run = readRun();
            int recordedCode = 0;
            int answer = 0;
            // Where both sets read a run they accept a prefix of one length;
            // where `tokens` alone does, one character (`recordable`).
            uint32_t accepted = 0;
            if (recordedToo) {
                accepted = acceptedIn(other, run, recordedCode);
                if (read)
                    answer = lookUp(set);
            } else {
                accepted = acceptedIn(set, run, answer);
            }
            if (accepted < run) {
                // Read again from the accepted prefix's length on, counted in
                // the input; when a dropped literal stood within that prefix,
                // a reader of `tokens` alone, which passed over the first
                // character only, reads on from elsewhere: the reading follows
                // it, and what is recorded starts anew there.
                const bool apart = !read && accepted > 1 && !word.empty() &&
                                   wordAt[accepted - 1].first + 1 != uint32_t(startIn) + accepted;
                const int32_t to = apart ? 1 : static_cast<int32_t>(accepted);
                seekInput(startIn + to);
                if (keep)
                    seek(startOut + to);
                swallowed = false;
                if (apart) {
                    recorded.clear();
                    coveredFrom = recordedThrough = at;
                    continue;
                }
            }
            if (recordedCode != 0)
                recorded.push_back({recordedCode, static_cast<uint32_t>(startIn), textLength, at,
                                    notSkipped, word.empty()});
            recordedThrough = at;
            if (answer != 0)
                return answer;
            if (!read && swallowed)
                if (const int type = swallowedComment(set); type != 0)
                    return type;
            continue;
        }
        readWord(floats);
        int recordedCode = 0;
        bool dropped = false;
        if (numbers) {
            if (const int kind = Tokens::numberKind(tokenText(), textLength); kind != 0) {
                if ((kind == tokenFloat && floats) ||
                    (kind == tokenInteger && (other.classes & Tokens::integerBit)))
                    recordedCode = kind;
                else
                    dropped = true;
            }
        }
        if (recordedCode == 0 && !dropped) {
            recordedCode = lookUp(other);
            if (recordedCode == 0 && (other.classes & Tokens::identBit))
                recordedCode = tokenIdent;
        }
        if (recordedCode != 0)
            recorded.push_back({recordedCode, static_cast<uint32_t>(startIn), textLength, at,
                                notSkipped, word.empty()});
        recordedThrough = at;
        // `tokens` reads the word from its first character that begins a
        // token there: a sign before digits is a run of its own, and what it
        // passes over are digits.
        const uint8_t* text = tokenText();
        uint32_t first = text[0] == '-' ? 1 : 0;
        while (first < textLength && set.charTable[text[first]] == 0)
            ++first;
        if (first == textLength) {
            if (swallowed)
                if (const int type = swallowedComment(set); type != 0)
                    return type;
            continue;
        }
        if (first != 0) {
            if (!word.empty()) {
                tagInPos = static_cast<int32_t>(wordAt[first].first);
                tagOutPos = static_cast<int32_t>(wordAt[first].second);
                word.erase(0, first);
                wordAt.erase(wordAt.begin(), wordAt.begin() + first);
            } else {
                tagInPos += static_cast<int32_t>(first);
                tagOutPos += static_cast<int32_t>(first);
                textAt += first;
            }
            textLength -= first;
        }
        if (const int type = lookUp(set); type != 0)
            return type;
        if (set.classes & Tokens::identBit)
            return tokenIdent;
    }
}

int FoldedReader::swallowedComment(Tokens& set) {
    // Where a reader of `tokens` alone read the comment as a token.
    tagInPos = swallowedIn;
    tagOutPos = swallowedOut;
    word.assign(1, static_cast<char>(Thunk::commentMark));
    wordAt.assign(1, {static_cast<uint32_t>(swallowedIn), static_cast<uint32_t>(swallowedOut)});
    textLength = 1;
    swallowed = false;
    return set.charTable[Thunk::commentMark] != 0 ? markerType(set, Thunk::commentMark) : 0;
}

int FoldedReader::quickToken(Tokens& set, Tokens* other) {
    // The bytes that begin no token, then a token of a common shape read at
    // once: a word or a character of punctuation that the next byte ends as
    // it would end it read by the byte, or a line end. The reader is left as
    // the general path leaves it; any other token goes that way (0: a token
    // read and dropped).
    const Tables& t = *tables;
    uint32_t k = at;
    uint8_t seen = 0;
    while (k < n && t.skips[in[k]] != 0)
        seen |= t.skips[in[k++]];
    if (k != at) {
        take(k - at);
        lastFolded = false;
        if (seen & 2)
            commentLength = 1;
    }
    if (at >= n)
        return notQuick;
    const uint8_t b = in[at];
    const uint8_t shape = t.shape[b];
    if (shape == Tables::general)
        return notQuick;
    uint32_t end = at + 1;
    if (shape == Tables::wordStart || shape == Tables::wordOther) {
        while (end < n && wordByte[in[end]] != 0)
            ++end;
        if (end < n && t.endsWord[in[end]] == 0)
            return notQuick;
    } else if (shape == Tables::singleStart) {
        if (end < n && t.endsRun[in[end]] == 0)
            return notQuick;
    }
    const uint32_t from = at;
    tagOutPos = tell();
    tagInPos = static_cast<int32_t>(from);
    textAt = from;
    textLength = end - from;
    word.clear();
    swallowed = false;
    take(end - from);
    lastFolded = false;
    // The byte after the token was looked at and given back; a control
    // character read stands for itself alone.
    if ((shape == Tables::lineStart && b < 32) || (shape != Tables::lineStart && end < n && in[end] < 32))
        commentLength = 1;
    if (shape == Tables::lineStart) {
        if (other != nullptr)
            recordedThrough = at;
        return markerType(set, b);
    }
    int answer = 0;
    int recordedCode = 0;
    if (shape == Tables::wordOther) {
        // The other set's word; the set reads it from its first character
        // that begins a token there, up to its end, if any does.
        recordedCode = lookUp(*other);
        if (recordedCode == 0 && (other->classes & Tokens::identBit) != 0)
            recordedCode = tokenIdent;
        if (recordedCode != 0)
            recorded.push_back({recordedCode, from, textLength, at, notSkipped, true});
        recordedThrough = at;
        uint32_t first = from + 1;
        while (first < end && set.charTable[in[first]] == 0)
            ++first;
        if (first == end)
            return 0;
        tagInPos = static_cast<int32_t>(first);
        tagOutPos += static_cast<int32_t>(first - from);
        textAt = first;
        textLength = end - first;
        answer = lookUp(set);
        if (answer == 0 && (set.classes & Tokens::identBit) != 0)
            answer = tokenIdent;
        return answer;
    }
    if (shape == Tables::singleStart) {
        answer = t.single[b];
        recordedCode = t.singleOther[b];
        if (answer == 0 && other == nullptr && (set.classes & Tokens::punctBit) != 0)
            answer = tokenPunct;
    } else if (t.complete) {
        const Tables::Word* w = t.find(in + from, textLength);
        answer = w != nullptr ? w->code : 0;
        recordedCode = w != nullptr ? w->otherCode : 0;
    } else {
        answer = lookUp(set);
        recordedCode = other != nullptr ? lookUp(*other) : 0;
    }
    if (shape == Tables::wordStart) {
        if (answer == 0 && (set.classes & Tokens::identBit) != 0)
            answer = tokenIdent;
        if (other != nullptr && recordedCode == 0 && (other->classes & Tokens::identBit) != 0)
            recordedCode = tokenIdent;
    }
    if (other != nullptr) {
        if (recordedCode != 0)
            recorded.push_back({recordedCode, from, textLength, at, notSkipped, true});
        recordedThrough = at;
    }
    return answer;
}
