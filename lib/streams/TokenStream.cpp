// The tokenizer: reads tokens by a token set while echoing its input.
#include "streams/TokenStream.h"

#include "streams/Archiver.h"
#include "streams/Tokens.h"

#include <cstring>
#include <new>

// Splits the input into tokens. `nextToken` skips characters the token set does not start a token
// with, then reads a control character or space, a run of punctuation, or a word or number,
// leaving the text in `tag` and its start in `tagInPos` and `tagOutPos`. Since `getChar` echoes
// what it reads, anything read too far is withdrawn from input and output alike, by `ungetChar` or
// by seeking both. A stream starts out with one shared default set, built on first use.
ZQ_DEFINE_CLASS(TokenStream, TagStream)

Tokens* defaultTokens = nullptr;

namespace {
// A run of punctuation is read no longer than `tag` holds at first.
constexpr uint32_t maxTokenLength = TokenStream::tokenRoom - 1;

// The C library's classification in the "C" locale, without the locale.
bool isDigit(int c) {
    return c >= '0' && c <= '9';
}
bool isLetter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isWordChar(int c) {
    return isLetter(c) || isDigit(c) || c == '_';
}
// '_' (95) counts here as well as in `isWordChar`. At the start of a token the word test comes
// first, but inside a run of punctuation '_' extends the run.
bool isPunct(int c) {
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
           (c >= 123 && c <= 126);
}
bool isSpace(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Builds the set on the first call and prepares it on every call. Returns null when the allocation
// fails, which `nextToken` reports as `tokenEnd`.
Tokens* sharedDefaultTokens() {
    if (defaultTokens == nullptr) {
        defaultTokens = new (std::nothrow) Tokens();
        if (defaultTokens != nullptr)
            defaultTokens->allClasses();
    }
    if (defaultTokens != nullptr)
        defaultTokens->prepare();
    return defaultTokens;
}

// The shared set goes when the program ends, like the other module objects.
struct DefaultTokensOwner {
    DefaultTokensOwner() = default;
    DefaultTokensOwner(const DefaultTokensOwner&) = delete;
    DefaultTokensOwner& operator=(const DefaultTokensOwner&) = delete;
    ~DefaultTokensOwner() {
        if (defaultTokens != nullptr)
            defaultTokens->destroy();
        defaultTokens = nullptr;
    }
} defaultTokensOwner;
} // namespace

TokenStream::TokenStream() : TagStream() {
    tag.resize(tokenRoom);
    TokenStream::clear();
}

TokenStream::~TokenStream() = default;

void TokenStream::copyTo(Object& dest) const {
    TagStream::copyTo(dest);
    TokenStream* other = kindCast<TokenStream>(&dest);
    if (other == nullptr || other == this)
        return;
    other->longestToken = longestToken;
    String& t = other->tag;
    // The copy keeps no more text than `longestToken` allows, yet its buffer stays at least
    // `tokenRoom` long and has a byte left for the NUL.
    if (t.length > longestToken)
        t.length = longestToken;
    t.resize(t.length < tokenRoom ? tokenRoom : t.length + 1);
    t.data[t.length] = 0;
    // The set is shared by pointer, not duplicated.
    other->tokens = tokens;
}

// `storeOn` writes nothing about the token set, so a stream read back starts with the shared
// default.
void TokenStream::readFrom(Archiver& archiver) {
    TagStream::readFrom(archiver);
    tokens = sharedDefaultTokens();
}

void TokenStream::storeOn(Archiver& archiver) {
    TagStream::storeOn(archiver);
}

int TokenStream::destroy() {
    delete this;
    return 1;
}

// Also drops a set the caller had chosen, in favour of the shared default.
void TokenStream::clear() {
    tokens = sharedDefaultTokens();
    TagStream::clear();
}

// Taking nothing leaves every character to `getChar`.
uint32_t TokenStream::takeRun(RunKind, uint8_t*, uint32_t) {
    return 0;
}

// A negative answer tells `nextToken` to read the next byte with `getChar` and, if it ends the
// token, to give it back with `ungetChar`.
int TokenStream::readAndGiveBack() {
    return -2;
}

int TokenStream::nextToken() {
    if (tokens == nullptr)
        tokens = sharedDefaultTokens();
    if (tag.capacity < tokenRoom)
        tag.resize(tokenRoom);
    uint8_t* text = tag.data;
    tag.length = 0;
    text[0] = 0;
    if (tokens == nullptr)
        return tokenEnd;
    Tokens& set = *tokens;
    const uint16_t classes = set.classes;
    const bool numbers = (classes & (Tokens::integerBit | Tokens::floatBit)) != 0;
    const bool floats = (classes & Tokens::floatBit) != 0;
    // Captures `text` by reference, so it still writes to the right buffer after `makeRoom` has
    // replaced it.
    auto setLength = [&](uint32_t n) {
        tag.length = n;
        text[n] = 0;
    };

    for (;;) {
        int c;
        for (;;) {
            takeRun(skippedRun, nullptr, 0);
            c = getChar();
            // The range test must come first: bytes above 127 never index `charTable` and are
            // skipped.
            if (c == -1 || (c <= 127 && set.charTable[c] != 0))
                break;
        }
        if (c == -1) {
            setLength(0);
            return tokenEnd;
        }
        // `getChar` has already moved past the first character, hence the 1 taken off.
        tagOutPos = output().tell() - 1;
        tagInPos = input().tell() - 1;
        text[0] = static_cast<uint8_t>(c);
        setLength(1);

        // A code from the set wins over the classes. A space (32) comes here too: with
        // `controlBit` but not `spaceBit` it is reported as `tokenControl`.
        if (c < 33 || c == 127) {
            int type = set.textCode(tag.data, tag.length);
            if (type == 0 && (classes & Tokens::spaceBit) && isSpace(c))
                type = tokenSpace;
            else if (type == 0 && (classes & Tokens::controlBit))
                type = tokenControl;
            if (type != 0)
                return type;
            continue;
        }

        bool word = isWordChar(c);
        // A minus starts a number only before a digit, or before a point when floats are wanted:
        // "-5" is read as a word, "-x" as punctuation. Peeking echoes nothing.
        if (c == '-' && numbers) {
            int next = peekChar();
            word = isDigit(next) || (next == '.' && floats);
        }

        if (!word) {
            // A run of punctuation; no more than a token can hold is read,
            // since everything after the accepted prefix is read again.
            uint32_t run = 1;
            for (;;) {
                // A byte that ends the run may stay where it is when reading
                // it and giving it back is all that would happen to it.
                if (int next = readAndGiveBack();
                    next >= 0 && (!isPunct(next) || run == maxTokenLength))
                    break;
                int d = getChar();
                if (d == -1)
                    break;
                if (!isPunct(d) || run == maxTokenLength) {
                    ungetChar(d);
                    break;
                }
                text[run++] = static_cast<uint8_t>(d);
            }
            uint32_t accepted = run;
            int type = 0;
            // Finds the longest known prefix. If "+=" is known but "+=;" is not, the run of 3
            // shrinks to 2 and ';' is left for the next call.
            for (; accepted > 0; --accepted) {
                setLength(accepted);
                if ((type = set.textCode(tag.data, tag.length)) != 0)
                    break;
            }
            if (accepted == 0) {
                accepted = 1;
                setLength(1);
            }
            // Both sides go back to just after the accepted text; otherwise the rest would be
            // echoed twice when read again.
            if (accepted < run) {
                input().seek(tagInPos + static_cast<int32_t>(accepted));
                output().seek(tagOutPos + static_cast<int32_t>(accepted));
            }
            if (type == 0 && (classes & Tokens::punctBit))
                type = tokenPunct;
            if (type != 0)
                return type;
            continue;
        }

        uint32_t n = 1;
        // At least the first character, already stored, is kept.
        const uint32_t keep = longestToken != 0 ? longestToken : 1;
        // Room for one more character and the NUL, while the word is kept.
        auto makeRoom = [&]() {
            // With a capacity of 16 and `n` at 15, one more character and the NUL need 17 bytes,
            // so the buffer doubles. `text` is fetched again because the data may have moved.
            if (n < keep && n + 1 >= tag.capacity) {
                tag.resize(tag.capacity * 2);
                text = tag.data;
            }
        };
        for (;;) {
            // A word beyond what is kept is read whole; only its start stays.
            makeRoom();
            const uint32_t most = keep < tag.capacity - 1 ? keep : tag.capacity - 1;
            const uint32_t room = most > n ? most - n : 0;
            const uint32_t taken = room != 0   ? takeRun(wordRun, text + n, room)
                                   : n >= keep ? takeRun(wordRun, nullptr, 0)
                                               : 0;
            // Characters taken once the kept part is full are not counted, as `room` is then 0.
            n += taken < room ? taken : room;
            // A request filled completely may have stopped in mid-word, so ask again.
            if (room != 0 && taken == room)
                continue;
            if (int next = readAndGiveBack();
                next >= 0 && !isWordChar(next) && !(next == '.' && floats && Tokens::takesPoint(text, n)))
                break;
            int d = getChar();
            if (d == -1)
                break;
            if (isWordChar(d) || (d == '.' && floats && Tokens::takesPoint(text, n))) {
                makeRoom();
                if (n < keep)
                    text[n++] = static_cast<uint8_t>(d);
                continue;
            }
            ungetChar(d);
            break;
        }
        setLength(n);
        // Numbers are settled before the set is consulted: one whose class is not wanted is
        // skipped, not tried as a known text or identifier.
        if (numbers) {
            if (int kind = Tokens::numberKind(text, n); kind != 0) {
                if ((kind == tokenFloat && floats) ||
                    (kind == tokenInteger && (classes & Tokens::integerBit)))
                    return kind;
                continue;
            }
        }
        // A known text wins over `tokenIdent`. A word cut to `keep` characters is looked up by
        // that start alone.
        if (int type = set.textCode(tag.data, tag.length); type != 0)
            return type;
        if (classes & Tokens::identBit)
            return tokenIdent;
    }
}
