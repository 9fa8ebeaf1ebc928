// Member records: their object protocol and the folding character reader.
#include "unit/Thunk.h"

#include "reading/TokenTables.h"
#include "object/Memory.h"
#include "streams/Archiver.h"
#include "streams/Tokens.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

ZQ_DEFINE_CLASS(Thunk, TokenStream)

namespace {
constexpr ByteTable anyByte([](uint8_t) { return true; });

// `to.put` of the text of `from` up to its first NUL, without a copy of
// the text on the way.
void copyText(String& to, const String& from) {
    uint32_t n = 0;
    if (from.length != 0 && from.data != nullptr) {
        const void* nul = std::memchr(from.data, 0, from.length);
        n = nul != nullptr ? static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - from.data)
                           : from.length;
    }
    if (n == 0) {
        to.put("");
        return;
    }
    if (to.capacity < n + 1 || to.data == nullptr)
        to.resizeUncleared(n + 1);
    std::memcpy(to.data, from.data, n);
    to.data[n] = 0;
    to.length = n;
}

int32_t readNumber(Archiver& archiver) {
    int32_t value = 0;
    archiver.readLong(value);
    return value;
}
} // namespace

Thunk::Thunk() : TokenStream() {
    // Class, base and member names are kept whole, however long.
    longestToken = std::numeric_limits<uint32_t>::max() - 1;
}

Thunk::~Thunk() = default;

void Thunk::copyTo(Object& dest) const {
    TokenStream::copyTo(dest);
    Thunk* other = kindCast<Thunk>(&dest);
    if (other == nullptr || other == this)
        return;
    copyRecordTo(*other);
}

void Thunk::copyRecordTo(Thunk& other) const {
    other.specifier = specifier;
    other.memberKind = memberKind;
    other.access = access;
    other.hasBody = hasBody;
    copyText(other.signature, signature);
    copyText(other.memberName, memberName);
    other.commentLength = commentLength;
}

void Thunk::storeOn(Archiver& archiver) {
    archiver.storeLong(memberKind);
    archiver.storeLong(specifier);
    archiver.storeLong(access);
    archiver.storeLong(hasBody);
    memberName.storeOn(archiver);
    signature.storeOn(archiver);
    TokenStream::storeOn(archiver);
}

void Thunk::readFrom(Archiver& archiver) {
    memberKind = static_cast<uint16_t>(readNumber(archiver));
    specifier = static_cast<uint16_t>(readNumber(archiver));
    access = static_cast<uint16_t>(readNumber(archiver));
    hasBody = readNumber(archiver);
    memberName.readFrom(archiver);
    signature.readFrom(archiver);
    TokenStream::readFrom(archiver);
    commentLength = 0;
    lastFolded = false;
    releaseTokenRoom();
}

Stream* Thunk::split(int32_t at) {
    // What Stream::split does, with the fields that its copy gives the new
    // record (all of this one's, none of its bytes) set directly: a header
    // is split once per member.
    if (isA() != ThunkCls)
        return TokenStream::split(at);
    Thunk* tail = new (std::nothrow) Thunk();
    if (tail == nullptr)
        return nullptr;
    tail->width = width;
    tail->flags = flags;
    tail->setStreams(from, to);
    const uint32_t tagLength = tag.length < longestToken ? tag.length : longestToken;
    tail->tag.resize(tagLength < tokenRoom ? tokenRoom : tagLength + 1);
    if (tagLength != 0 && tag.data != nullptr)
        std::memcpy(tail->tag.data, tag.data, tagLength);
    tail->tag.data[tagLength] = 0;
    tail->tag.length = tagLength;
    tail->openDelim = openDelim;
    tail->closeDelim = closeDelim;
    tail->longestToken = longestToken;
    tail->tokens = tokens;
    copyRecordTo(*tail);

    const uint32_t cut = at > 0 ? static_cast<uint32_t>(at) : 0;
    if (cut >= length) {
        setLength(static_cast<int32_t>(length));
        tail->length = tail->position = 0;
        return tail;
    }
    const uint32_t n = length - cut;
    tail->resizeUncleared(n + 1);
    std::memcpy(tail->data, data + cut, n);
    tail->data[n] = 0;
    tail->length = n;
    tail->position = 0;
    if (position > cut) {
        tail->position = position - cut;
        position = cut;
    }
    setLength(static_cast<int32_t>(cut));
    return tail;
}

int Thunk::destroy() {
    delete this;
    return 1;
}

int Thunk::setLength(int32_t n) {
    // Cutting keeps the room: a skeleton is cut after every member and
    // grows again at once, and giving the room back each time would copy
    // the whole skeleton per member.
    uint32_t len = n > 0 ? static_cast<uint32_t>(n) : 0;
    if (len > capacity || data == nullptr)
        return Stream::setLength(n);
    length = len;
    if (position > len)
        position = len;
    return 1;
}

void Thunk::releaseTokenRoom() {
    // A member's records are many and each token buffer outweighs a short
    // member's text.
    tag.Container::clear();
    tag.length = 0;
}

void Thunk::compact() {
    if (data == nullptr || capacity == length)
        return;
    // The text moves into a block of its own size, and the large one it was
    // read into goes back whole: shrinking it in place would leave a piece
    // of it between the small blocks that outlive the parse.
    uint8_t* fitted = nullptr;
    if (length != 0) {
        fitted = static_cast<uint8_t*>(reallocate(nullptr, length));
        std::memcpy(fitted, data, length);
    }
    adoptStorage(fitted, length);
    if (position > length)
        position = length;
}

int Thunk::rawChar() {
    // The common case without the calls of the general path: reading the
    // own text.
    if (from == nullptr && to == nullptr)
        return position < length ? data[position++] : -1;
    return ToFromStream::getChar();
}

template <class Accept>
uint32_t Thunk::takeBytes(Accept accept, uint8_t* copy, uint32_t room, uint32_t most) {
    if (to != nullptr || from != nullptr)
        return 0;
    uint32_t left = position < length ? length - position : 0;
    if (left > most)
        left = most;
    const uint32_t n = spanOf(accept, data + position, left);
    if (copy != nullptr && room != 0 && n != 0)
        std::memcpy(copy, data + position, room < n ? room : n);
    position += n;
    return n;
}

template <class Accept> uint32_t Thunk::takePlain(Accept accept, uint8_t* copy, uint32_t room) {
    if ((flags & skipComments) == 0)
        return folding ? 0 : takeBytes(accept, copy, room);
    return takeReturned([accept](uint8_t b) { return (returnedAsIs[b] & accept(b)) != 0; }, copy,
                        room);
}

template <class Accept> uint32_t Thunk::takeReturned(Accept accept, uint8_t* copy, uint32_t room) {
    if (folding)
        return 0;
    const uint32_t n = takeBytes(accept, copy, room);
    if (n == 0 || (flags & skipComments) == 0)
        return n;
    lastFolded = false;
    for (uint32_t i = position - n; i < position; ++i)
        if (data[i] < 32) {
            commentLength = 1;
            break;
        }
    return n;
}

void Thunk::runTable(uint8_t* taken, int stop1, int stop2) const {
    std::memcpy(taken, (flags & skipComments) != 0 ? returnedAsIs.value : anyByte.value, 256);
    if (stop1 >= 0 && stop1 < 256)
        taken[stop1] = 0;
    if (stop2 >= 0 && stop2 < 256)
        taken[stop2] = 0;
}

uint32_t Thunk::takeWords(uint8_t* copy, uint32_t room) {
    // Word bytes are all returned as they are and none is a control
    // character: the folding reader's run is the plain one, and it only
    // clears the marker state.
    if (folding)
        return 0;
    // With a copy, no more than its room: the caller makes more and goes on.
    const uint32_t n = takeBytes([](uint8_t c) { return wordByte[c] != 0; }, copy, room,
                                 copy == nullptr ? UINT32_MAX : room);
    if (n != 0 && (flags & skipComments) != 0)
        lastFolded = false;
    return n;
}

uint32_t Thunk::takeRun(RunKind kind, uint8_t* copy, uint32_t room) {
    if (kind == wordRun)
        return takeWords(copy, room);
    if (tokens == nullptr)
        return 0;
    const uint8_t* table = tokens->skipTable;
    return takePlain([table](uint8_t c) { return table[c]; }, copy, room);
}

int Thunk::readAndGiveBack() {
    if (folding || to != nullptr || from != nullptr || position >= length)
        return -2;
    const uint8_t b = data[position];
    // 0xFF is never given back and the comment marker not by this reader;
    // the folding reader may take more than the byte.
    const bool folds = (flags & skipComments) != 0;
    if (b == 0xFF || b == commentMark || (folds && !returnedAsIs[b]))
        return -2;
    // What the pair leaves: the reader's state after a byte returned as it is.
    if (folds) {
        lastFolded = false;
        if (b < 32)
            commentLength = 1;
    }
    return b;
}

int Thunk::skipTo(int c) {
    // Bytes of a run are neither `c` nor a backslash: each just becomes the
    // previous character.
    EscapedSkip skip;
    for (;;) {
        if (takePlain([c](uint8_t b) { return b != c && b != '\\'; }, nullptr, 0) != 0)
            skip.previous = data[position - 1];
        int ch = getChar();
        if (ch < 0)
            return 0;
        if (skip.endsAt(ch, c))
            return 1;
    }
}


int Thunk::skipBalanced(int open, int close) {
    uint8_t taken[256];
    runTable(taken, open, close);
    uint32_t depth = 0;
    // Only one branch of a conditional counts (see `ConditionalBranches`).
    ConditionalBranches branches;
    for (;;) {
        takeReturned([&taken](uint8_t b) { return taken[b] != 0; }, nullptr, 0);
        int ch = getChar();
        if (ch < 0)
            return 0;
        if (ch == directiveMark) {
            const bool held = commentLength <= position && commentLength != 0;
            const Conditional c =
                held ? conditionalOf(data + position - commentLength, commentLength)
                     : Conditional::none;
            branches.take(c);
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

int Thunk::getChar() {
    if ((flags & skipComments) == 0 || folding)
        return rawChar();
    int c = rawChar();
    // Every character the reader folds or drops is below '0'.
    if (c >= '0') {
        lastFolded = false;
        return c;
    }
    folding = true;
    int result;
    for (;; c = rawChar()) {
        if (c == 26)
            continue;
        if (c == '"') {
            // A raw string literal is dropped whole, quotes and backslashes
            // inside it included.
            if (to == nullptr && position >= 1 && opensRawString(data, position - 1) &&
                readRawString())
                continue;
            // A string literal: dropped, with its escapes.
            for (;;) {
                takeBytes([](uint8_t b) { return b != '"' && b != '\\'; });
                int d = rawChar();
                if (d == -1 || d == '"' || (d == '\\' && rawChar() == -1))
                    break;
            }
            continue;
        }
        if (c == '\'') {
            // A quote inside a number separates digits (1'000, 0xFF'FF);
            // after a word ("u8'a'", "L'a'") it begins a literal.
            if (to == nullptr && position >= 2 && wordByte[data[position - 2]] != 0) {
                uint32_t word = position - 2;
                while (word != 0 && wordByte[data[word - 1]] != 0)
                    --word;
                if (data[word] >= '0' && data[word] <= '9')
                    continue;
            }
            // A character literal up to its closing quote, escapes and
            // several characters included ('\x50', '\n', 'ab'); one left open
            // ends before its line end.
            for (;;) {
                int d = rawChar();
                if (d == '\\')
                    d = rawChar();
                else if (d == '\'')
                    break;
                if (d == -1)
                    break;
                if (d == '\n') {
                    ToFromStream::ungetChar(d);
                    break;
                }
            }
            continue;
        }
        if (c == '#') {
            // A preprocessor line, continued over backslash line ends.
            uint32_t n = 1;
            int previous = -1;
            int beforePrevious = -1;
            for (;;) {
                // A run holds no line end and no backslash: only its last
                // two bytes can matter to what follows.
                if (uint32_t k =
                        takeBytes([](uint8_t b) { return b != '\n' && b != '\r' && b != '\\'; });
                    k != 0) {
                    n += k;
                    beforePrevious = k >= 2 ? data[position - 2] : previous;
                    previous = data[position - 1];
                }
                int d = rawChar();
                if (d == -1)
                    break;
                ++n;
                if (d == '\n' && previous != '\\' && !(previous == '\r' && beforePrevious == '\\'))
                    break;
                beforePrevious = previous;
                previous = d;
            }
            commentLength = n;
            lastFolded = true;
            result = directiveMark;
            break;
        }
        if (c == '/') {
            int d = rawChar();
            if (d == '/') {
                uint32_t n = 2;
                int e;
                for (;;) {
                    n += takeBytes(AllBut{'\n'});
                    if ((e = rawChar()) == -1 || e == '\n')
                        break;
                    ++n;
                }
                if (e == '\n')
                    ToFromStream::ungetChar(e);
                commentLength = n;
                lastFolded = true;
                result = commentMark;
                break;
            }
            if (d == '*') {
                uint32_t n = 2;
                int previous = -1;
                for (;;) {
                    if (uint32_t k = takeBytes(AllBut{'/'}); k != 0) {
                        n += k;
                        previous = data[position - 1];
                    }
                    int e = rawChar();
                    if (e == -1)
                        break;
                    ++n;
                    if (e == '/' && previous == '*')
                        break;
                    previous = e;
                }
                commentLength = n;
                lastFolded = true;
                result = commentMark;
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
    folding = false;
    return result;
}

bool Thunk::readRawString() {
    return readRawLiteral([this] { return rawChar(); }, [this] { takeBytes(AllBut{')'}); });
}

void Thunk::giveBack(int c) {
    if (c != 0xFF) {
        ToFromStream::ungetChar(c);
        return;
    }
    // A stream takes no 0xFF back (the byte stands for the end there), so
    // the reader steps back over the byte it just read, which already holds
    // it; a character given back later at that place would overwrite it.
    if (from != nullptr) {
        from->seek(from->tell() - 1);
        if (from == to)
            return;
    }
    if (to != nullptr) {
        to->seek(to->tell() - 1);
        return;
    }
    const uint32_t before = position;
    if (position != 0)
        --position;
    // Read with an echo, the withdrawn byte ends the copy.
    if (from != nullptr && position + 1 == before && before == length)
        length = position;
}

void Thunk::ungetChar(int c) {
    if (c == commentMark)
        return;
    if (c == 0xFF) {
        giveBack(c);
        return;
    }
    if (c == directiveMark && lastFolded && (flags & skipComments) != 0) {
        // The marker stood for a whole line: give the line back.
        Stream& in = input();
        in.seek(in.tell() - static_cast<int32_t>(commentLength));
        if (from != to) {
            Stream& out = output();
            out.seek(out.tell() - static_cast<int32_t>(commentLength));
        }
        lastFolded = false;
        return;
    }
    ToFromStream::ungetChar(c);
}

Thunk::ReadMark Thunk::mark() const {
    ReadMark at;
    at.position = position;
    at.tagInPos = tagInPos;
    at.tagOutPos = tagOutPos;
    at.commentLength = commentLength;
    at.lastFolded = lastFolded;
    return at;
}

void Thunk::restore(const ReadMark& at) {
    position = at.position <= length ? at.position : length;
    tagInPos = at.tagInPos;
    tagOutPos = at.tagOutPos;
    commentLength = at.commentLength;
    lastFolded = at.lastFolded;
}

void Thunk::setMemberName(const char* text) {
    memberName.put(text != nullptr ? text : "");
}

namespace {
bool isSignatureWord(uint8_t c) {
    return wordByte[c] != 0;
}

// The length of the qualifier ("name::") that begins at `at` of `s`, 0 when
// none does.
uint32_t qualifierAt(const String& s, uint32_t at) {
    uint32_t end = at;
    while (end < s.length && isSignatureWord(s.data[end]))
        ++end;
    if (end == at || end + 1 >= s.length || s.data[end] != ':' || s.data[end + 1] != ':')
        return 0;
    return end + 2 - at;
}

// The length of the class key and its blank ("struct ") at `at` of `s`, 0
// when none stands there: "struct X&" and "X&" name one type.
uint32_t classKeyAt(const String& s, uint32_t at) {
    static const char* const keys[] = {"struct ", "class ", "union ", "enum "};
    if (at >= s.length || (s.data[at] != 's' && s.data[at] != 'c' && s.data[at] != 'u' && s.data[at] != 'e'))
        return 0;
    for (const char* key : keys) {
        const uint32_t n = static_cast<uint32_t>(std::strlen(key));
        if (at + n < s.length && std::memcmp(s.data + at, key, n) == 0)
            return n;
    }
    return 0;
}

// The length of an "int" that may be left out at `at` of `s`, with the one
// blank before or after it, 0 when none stands there: "unsigned int" and
// "unsigned", "long int" and "long" name one type.
uint32_t implicitIntAt(const String& s, uint32_t at) {
    const uint32_t word = at < s.length && s.data[at] == ' ' ? at + 1 : at;
    if (word + 3 > s.length || s.data[word] != 'i' || std::memcmp(s.data + word, "int", 3) != 0 ||
        (word + 3 < s.length && isSignatureWord(s.data[word + 3])))
        return 0;
    // The word before it.
    uint32_t end = word;
    if (end != 0 && s.data[end - 1] == ' ')
        --end;
    uint32_t begin = end;
    while (begin != 0 && isSignatureWord(s.data[begin - 1]))
        --begin;
    static const char* const sizes[] = {"unsigned", "signed", "short", "long"};
    bool sized = false;
    for (const char* w : sizes)
        sized = sized || (end - begin == std::strlen(w) &&
                          std::memcmp(s.data + begin, w, end - begin) == 0);
    if (!sized || (word == at && end == word))
        return 0;
    if (word != at)
        return 4;
    return word + 3 < s.length && s.data[word + 3] == ' ' ? 4 : 0;
}

// Whether "void)" stands at `at` of `s` right after '('.
bool voidListAt(const String& s, uint32_t at) {
    return at != 0 && s.data[at - 1] == '(' && at + 5 <= s.length &&
           std::memcmp(s.data + at, "void)", 5) == 0;
}
} // namespace

int Thunk::signaturesMatch(const Thunk& a, const Thunk& b) {
    const String& x = a.signature;
    const String& y = b.signature;
    // Equal signatures match (the usual case: a definition and its declaration).
    if (x.length == y.length && (x.length == 0 || std::memcmp(x.data, y.data, x.length) == 0))
        return 1;
    uint32_t i = 0;
    uint32_t j = 0;
    while (i < x.length && j < y.length) {
        // Where a word begins on both sides, a qualifier that the other side
        // does not have there is passed over ("std::string" and "string").
        if ((i == 0 || !isSignatureWord(x.data[i - 1])) && isSignatureWord(x.data[i]) &&
            isSignatureWord(y.data[j])) {
            bool passed = false;
            for (auto prefixAt : {qualifierAt, classKeyAt}) {
                const uint32_t px = prefixAt(x, i);
                const uint32_t py = prefixAt(y, j);
                const bool same = px == py && std::memcmp(x.data + i, y.data + j, px) == 0;
                if (px != 0 && !same) {
                    i += px;
                    passed = true;
                    break;
                }
                if (py != 0 && !same) {
                    j += py;
                    passed = true;
                    break;
                }
            }
            if (passed)
                continue;
        }
        const uint8_t cx = x.data[i];
        const uint8_t cy = y.data[j];
        if (cx == '.' && cy == '.')
            return 1;
        if (cx == cy) {
            ++i;
            ++j;
            continue;
        }
        if (cy == ')' && voidListAt(x, i)) {
            i += 4;
            continue;
        }
        if (cx == ')' && voidListAt(y, j)) {
            j += 4;
            continue;
        }
        if (const uint32_t n = implicitIntAt(x, i)) {
            i += n;
            continue;
        }
        if (const uint32_t n = implicitIntAt(y, j)) {
            j += n;
            continue;
        }
        return 0;
    }
    return i == x.length && j == y.length ? 1 : 0;
}

std::string Thunk::matchKey(const Thunk& t) {
    std::string key(reinterpret_cast<const char*>(t.memberName.data), t.memberName.length);
    key += '\0';
    const String& s = t.signature;
    key.reserve(key.size() + s.length);
    for (uint32_t i = 0; i < s.length;) {
        const uint8_t c = s.data[i];
        if (isSignatureWord(c) && (i == 0 || !isSignatureWord(s.data[i - 1]))) {
            uint32_t prefix = qualifierAt(s, i);
            if (prefix == 0)
                prefix = classKeyAt(s, i);
            if (prefix == 0 && c == 'v' && voidListAt(s, i))
                prefix = 4;
            if (prefix == 0 && c == 'i')
                prefix = implicitIntAt(s, i);
            if (prefix != 0) {
                i += prefix;
                continue;
            }
            // Inside a word none of them begins: the word goes whole.
            uint32_t end = i + 1;
            while (end < s.length && isSignatureWord(s.data[end]))
                ++end;
            key.append(reinterpret_cast<const char*>(s.data + i), end - i);
            i = end;
            continue;
        }
        if (c == 'v' && voidListAt(s, i)) {
            i += 4;
            continue;
        }
        // An "int" that may be left out begins at its blank or its 'i'.
        if (c == ' ' || c == 'i') {
            if (const uint32_t n = implicitIntAt(s, i)) {
                i += n;
                continue;
            }
        }
        key += static_cast<char>(c);
        if (c == '.')
            break;
        ++i;
    }
    return key;
}
