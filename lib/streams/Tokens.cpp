// Token sets: classes, extra characters, keywords and the start table.
#include "streams/Tokens.h"

#include "containers/Assoc.h"
#include "containers/IntAssoc.h"
#include "containers/ObjArray.h"

#include <cstdarg>
#include <cstring>
#include <new>

// Keeps a set of wanted token classes, extra characters and keywords, and derives from it the
// lookup tables a reader uses. Changes go into the dictionary, `extraChars` and `classes` and set
// the `stale` bit; `prepare` then rebuilds the character tables and, through `buildShapes`, a
// compact keyword index. `textCode` looks a finished word up among the extra characters, then in
// that index by `findKeyword`, and falls back to the dictionary itself when the index cannot
// decide. The set owns its keyword strings, so code that drops or copies associations must also
// destroy or copy their keys. `numberKind` stands apart and judges text by its form alone.
ZQ_DEFINE_CLASS(Tokens, Dictionary)

namespace {
constexpr uint16_t allClassBits = Tokens::integerBit | Tokens::floatBit | Tokens::punctBit |
                                  Tokens::identBit | Tokens::controlBit | Tokens::spaceBit;

// Token codes are 16-bit values, held sign-extended in the association.
Object* codeValue(int code) {
    // The cut to 16 bits makes 65535 into -1. `removeToken` compares against the same conversion,
    // so it finds a keyword by the code it was added with.
    return IntAssoc::asObject(static_cast<int16_t>(code));
}
int codeOf(const Object* value) {
    return static_cast<int>(reinterpret_cast<intptr_t>(value));
}

// Only zero and non-zero matter; saturating keeps many keywords with one
// first letter from wrapping an entry back to zero.
void mark(uint8_t& entry) {
    if (entry != 0xFF)
        ++entry;
}
void markRange(uint8_t* table, int first, int last) {
    for (int c = first; c <= last; ++c)
        mark(table[c]);
}

// FNV-1a over the bytes of a keyword, for the keyword table.
uint32_t textHash(const uint8_t* text, uint32_t n) {
    uint32_t h = 2166136261u;
    for (uint32_t i = 0; i < n; ++i) {
        h ^= text[i];
        h *= 16777619u;
    }
    return h;
}

// Destroys the keyword strings of `set`; the associations stay.
void destroyKeys(Tokens& set) {
    for (uint32_t i = 0; i < set.array.capacity; ++i)
        if (Assoc* a = kindCast<Assoc>(set.array.slot(i)); a != nullptr && a->key != nullptr) {
            a->key->destroy();
            a->key = nullptr;
        }
}
} // namespace

Tokens::Tokens() : Dictionary() {}

Tokens::~Tokens() {
    // This must run here, while the associations still exist: the base class destructor runs after
    // this body.
    destroyKeys(*this);
    if (extraChars != nullptr)
        extraChars->destroy();
    extraChars = nullptr;
    reallocate(extraText, 0);
    extraText = nullptr;
    // The copied keyword bytes lie in this same block, behind the entries, so they need no release
    // of their own.
    reallocate(keywordList, 0);
    keywordList = nullptr;
    reallocate(keywordTable, 0);
    keywordTable = nullptr;
}

// The derived tables are not copied. The copy is marked stale instead, and its own `prepare`
// builds them.
void Tokens::copyTo(Object& dest) const {
    Tokens* other = kindCast<Tokens>(&dest);
    if (other == nullptr || other == this) {
        Dictionary::copyTo(dest);
        return;
    }
    Dictionary::copyTo(dest);
    // Each set owns its keyword strings: the copy gets its own.
    for (uint32_t i = 0; i < other->array.capacity; ++i)
        if (Assoc* a = kindCast<Assoc>(other->array.slot(i)); a != nullptr && a->key != nullptr)
            a->key = a->key->copy();
    if (other->extraChars != nullptr)
        other->extraChars->destroy();
    other->extraChars = extraChars != nullptr ? new (std::nothrow) String(*extraChars) : nullptr;
    // `prepare` leaves the extra text and table alone when `extraChars` is null, so the old
    // contents must be emptied here or the copy would go on recognising its former characters.
    if (other->extraText != nullptr)
        other->extraText[0] = 0;
    std::memset(other->extraTable, 0, sizeof other->extraTable);
    other->classes = static_cast<uint16_t>(classes | stale);
}

// Goes to the `Object` version directly, past `Dictionary`, and so does `storeOn`.
void Tokens::readFrom(Archiver& archiver) {
    Object::readFrom(archiver);
}

void Tokens::storeOn(Archiver& archiver) {
    Object::storeOn(archiver);
}

// For sets made with `new`; the object is gone when this returns.
int Tokens::destroy() {
    delete this;
    return 1;
}

void Tokens::removeAll() {
    if (extraChars != nullptr)
        extraChars->clear();
    classes = stale;
    // The keyword strings belong to the set; dropping them would lose them.
    destroyKeys(*this);
    Dictionary::removeAll();
}

// Class codes take precedence over character codes: 11 means the space class, so the characters 1
// to 5 and 11 cannot become extra characters.
uint16_t Tokens::classBit(int code) {
    switch (code) {
    case tokenInteger:
        return integerBit;
    case tokenFloat:
        return floatBit;
    case tokenPunct:
        return punctBit;
    case tokenIdent:
        return identBit;
    case tokenControl:
        return controlBit;
    case tokenSpace:
        return spaceBit;
    default:
        return 0;
    }
}

int Tokens::addToken(int code) {
    if (uint16_t bit = classBit(code)) {
        classes |= bit | stale;
        return 1;
    }
    // Only the codes of characters can be characters: 300 is not a comma.
    if (code <= 0 || code > 0xFF)
        return 0;
    char c = static_cast<char>(code);
    if (extraChars == nullptr) {
        extraChars = new (std::nothrow) String(9u); // room for 10 bytes
        if (extraChars == nullptr)
            return 0;
    }
    if (extraChars->contains(c))
        return 0;
    extraChars->append(c);
    classes |= stale;
    return 1;
}

// Goes on after a refused code, so the later ones are still added. The closing 0 is required,
// since nothing else stops the reading of arguments.
int Tokens::addTokens(int code, ...) {
    if (code == 0)
        return 1;
    int result = addToken(code);
    classes |= stale;
    va_list args;
    va_start(args, code);
    int count = 1;
    for (int next = va_arg(args, int); next != 0; next = va_arg(args, int)) {
        ++count;
        if (addToken(next) == 0)
            result = 0;
    }
    va_end(args);
    return count == 1 ? 1 : result;
}

// On success the set owns the new string; when `atPut` refuses it, it is destroyed here. Refusing
// class codes lets `removeToken` treat such a code as a class without looking through the
// keywords.
int Tokens::addKeyword(int code, const char* text) {
    if (classBit(code) != 0 || text == nullptr)
        return 0;
    String* key = new (std::nothrow) String(text);
    if (key == nullptr)
        return 0;
    if (atPut(key, codeValue(code)) == 0) {
        key->destroy();
        return 0;
    }
    classes |= stale;
    return 1;
}

int Tokens::addKeyword(int code, const Object& key) {
    if (classBit(code) != 0)
        return 0;
    Object* copied = key.copy();
    if (copied == nullptr)
        return 0;
    if (atPut(copied, codeValue(code)) == 0) {
        copied->destroy();
        return 0;
    }
    classes |= stale;
    return 1;
}

int Tokens::removeToken(int code) {
    classes |= stale;
    if (uint16_t bit = classBit(code)) {
        classes &= static_cast<uint16_t>(~bit);
        return 1;
    }
    char c = static_cast<char>(code);
    if (code > 0 && code <= 0xFF && extraChars != nullptr && extraChars->contains(c)) {
        uint8_t* d = extraChars->data;
        uint8_t* hit = static_cast<uint8_t*>(
            std::memchr(d, static_cast<unsigned char>(c), extraChars->length));
        // The count takes in the byte after the text: removing b from "abc" moves two bytes, c and
        // the one behind it.
        std::memmove(hit, hit + 1, extraChars->length - static_cast<uint32_t>(hit - d));
        --extraChars->length;
        return 1;
    }
    // Collect first: removing from the table moves the other entries.
    ObjArray doomed(0u);
    int32_t n = 0;
    for (uint32_t i = 0; i < array.capacity; ++i)
        if (Assoc* a = kindCast<Assoc>(array.slot(i)); a != nullptr && a->value == codeValue(code))
            doomed.put(n++, a);
    if (n == 1) {
        remove(doomed.at(0));
    } else if (n > 1) {
        // Keywords of similar text share long runs of the table, which each
        // removal walks again: several go at once, and the rest is added
        // back into a table of the same size.
        for (uint32_t i = 0; i < array.capacity; ++i)
            if (Assoc* a = kindCast<Assoc>(array.slot(i)); a != nullptr && a->value == codeValue(code))
                array.slot(i) = nullptr;
        numElements -= n;
        slotsChanged();
        // The slots were emptied by hand, which breaks the probe runs of the remaining keywords;
        // rehashing places them anew.
        rehash(static_cast<int32_t>(array.capacity));
    }
    // Keys and associations are destroyed last, once the table no longer refers to them.
    for (int32_t i = 0; i < n; ++i) {
        Assoc* a = kindCast<Assoc>(doomed.at(i));
        if (a->key != nullptr)
            a->key->destroy();
        a->destroy();
    }
    return n != 0 ? 1 : 0;
}

void Tokens::removeTokens(int code, ...) {
    if (code != 0) {
        removeToken(code);
        va_list args;
        va_start(args, code);
        for (int next = va_arg(args, int); next != 0; next = va_arg(args, int))
            removeToken(next);
        va_end(args);
    }
    classes |= stale;
}

// Searches the dictionary itself, so it needs no `prepare` and sees keywords added since the last
// one.
int Tokens::keywordCode(const char* text) {
    if (numElements == 0 || text == nullptr)
        return 0;
    String key(text);
    return codeOf(at(&key));
}

void Tokens::prepare() {
    if (!(classes & stale))
        return;
    // Numbered over all sets, so that no two preparations share a number.
    static uint32_t preparations = 0;
    generation = ++preparations;
    std::memset(charTable, 0, sizeof charTable);
    // Digits alone are marked. A sign or a point begins a token when punctuation, an extra
    // character or a keyword marks it.
    if (classes & (integerBit | floatBit))
        markRange(charTable, '0', '9');
    if (classes & punctBit) {
        markRange(charTable, 33, 47);
        markRange(charTable, 58, 64);
        markRange(charTable, 91, 96);
        markRange(charTable, 123, 126);
    }
    static const int spaces[] = {9, 10, 12, 13, 32};
    // The order matters: this step zeroes the spaces, so the space class, the extra characters and
    // the keywords must come later to mark them again. A tab added as an extra character therefore
    // still counts when the space class is off.
    if (classes & controlBit) {
        // 1 to 37 as the table has always been built, then the spaces out.
        markRange(charTable, 1, 37);
        mark(charTable[127]);
        for (int c : spaces)
            charTable[c] = 0;
    }
    if (classes & spaceBit)
        for (int c : spaces)
            charTable[c] = 1;
    if (classes & identBit) {
        markRange(charTable, 'A', 'Z');
        markRange(charTable, 'a', 'z');
        mark(charTable[static_cast<unsigned char>('_')]);
    }
    if (extraChars != nullptr) {
        uint32_t n = extraChars->length;
        extraText = static_cast<char*>(reallocate(extraText, n + 1));
        if (n != 0)
            std::memcpy(extraText, extraChars->data, n);
        extraText[n] = 0;
        std::memset(extraTable, 0, sizeof extraTable);
        for (const char* c = extraText; *c != 0; ++c)
            extraTable[static_cast<uint8_t>(*c)] = 1;
        for (uint32_t i = 0; i < n; ++i)
            mark(charTable[extraChars->data[i] & 0x7F]);
    }
    for (uint32_t i = 0; i < array.capacity; ++i)
        if (const Assoc* a = kindCast<Assoc>(array.slot(i)); a != nullptr)
            if (const String* key = kindCast<String>(a->key); key != nullptr && key->length != 0)
                mark(charTable[key->data[0] & 0x7F]);
    // Must follow every change to `charTable`, as it is the inverse of the finished table.
    for (int c = 0; c < 256; ++c)
        skipTable[c] = c > 127 || charTable[c] == 0 ? 1 : 0;
    buildShapes();
    classes &= static_cast<uint16_t>(~stale);
}

void Tokens::buildShapes() {
    std::memset(keywordShapes, 0, sizeof keywordShapes);
    // Set first, so that each early return below leaves `findKeyword` undecided and `textCode`
    // searching the dictionary.
    shapedCount = -1;
    int32_t count = 0;
    std::size_t bytes = 0;
    for (uint32_t i = 0; i < array.capacity; ++i) {
        const Assoc* a = kindCast<Assoc>(array.slot(i));
        if (a == nullptr)
            continue;
        // Only a key of class String itself, without a NUL, compares as its
        // bytes do.
        const String* key = kindCast<String>(a->key);
        if (key == nullptr || key->isA() != StringCls || key->length == 0 || key->data == nullptr ||
            key->data[0] > 127 || std::memchr(key->data, 0, key->length) != nullptr)
            return;
        // With the keywords "if" and "int", the entry for i has bits 2 and 3 set, which is 12.
        keywordShapes[key->data[0]] |= uint64_t(1) << (key->length < 63 ? key->length : 63);
        ++count;
        bytes += key->length;
    }
    if (count != numElements || bytes > 0xFFFFFF)
        return;
    // The list holds copies of the keywords' bytes after its entries.
    const std::size_t entries = sizeof(Keyword) * static_cast<std::size_t>(count + 1);
    keywordList =
        static_cast<Keyword*>(reallocate(keywordList, static_cast<unsigned>(entries + bytes)));
    // A power of two, so that masking replaces a division, and at least twice the count, so that a
    // probe meets an empty entry. Five keywords need 10 and get 16, with mask 15.
    uint32_t room = 2;
    while (room < 2 * static_cast<uint32_t>(count))
        room *= 2;
    keywordTable =
        static_cast<uint32_t*>(reallocate(keywordTable, room * unsigned(sizeof(uint32_t))));
    std::memset(keywordTable, 0, room * sizeof(uint32_t));
    keywordMask = room - 1;
    uint8_t* pool = reinterpret_cast<uint8_t*>(keywordList) + entries;
    uint32_t n = 0;
    for (uint32_t i = 0; i < array.capacity; ++i)
        if (const Assoc* a = kindCast<Assoc>(array.slot(i)); a != nullptr) {
            const String* key = kindCast<String>(a->key);
            std::memcpy(pool, key->data, key->length);
            keywordList[n] = {pool, key->length,
                              static_cast<int16_t>(reinterpret_cast<intptr_t>(a->value))};
            uint32_t p = textHash(pool, key->length) & keywordMask;
            while (keywordTable[p] != 0)
                p = (p + 1) & keywordMask;
            // Stores the index plus 1, as 0 marks an empty entry.
            keywordTable[p] = ++n;
            pool += key->length;
        }
    shapedCount = count;
}

int Tokens::findKeyword(const uint8_t* text, uint32_t n, int& code) const {
    code = 0;
    // Comparing the counts also catches a keyword added or removed through the dictionary without
    // setting `stale`.
    if ((classes & stale) != 0 || shapedCount < 0 || shapedCount != numElements ||
        keywordList == nullptr || keywordTable == nullptr || n == 0 || text == nullptr ||
        text[0] > 127)
        return 0;
    // With "if" and "int" as the only keywords on i, "item" is turned down here, while "is" has a
    // listed length and goes on to the probe.
    if (((keywordShapes[text[0]] >> (n < 63 ? n : 63)) & 1) == 0)
        return 1;
    // Follows the same steps as the insertion in `buildShapes`, so the first empty entry proves
    // that the word is not listed.
    for (uint32_t p = textHash(text, n) & keywordMask; keywordTable[p] != 0;
         p = (p + 1) & keywordMask) {
        const Keyword& k = keywordList[keywordTable[p] - 1];
        if (k.length == n && std::memcmp(k.text, text, n) == 0) {
            code = k.code;
            return 1;
        }
    }
    return 1;
}

void Tokens::allClasses() {
    // Must come first, since it resets `classes`.
    removeAll();
    classes |= allClassBits | stale;
}

int Tokens::textCode(const uint8_t* text, uint32_t n) {
    // Extra characters win over keywords: with a comma as an extra character, "," answers 44 even
    // if it is a keyword too.
    if (n == 1 && text[0] != 0 && extraText != nullptr && extraTable[text[0]] != 0)
        return text[0];
    if (numElements == 0)
        return 0;
    // A decided answer is final even when the code is 0, which spares ordinary words the key
    // string below.
    if (int code = 0; findKeyword(text, n, code))
        return code;
    // A set whose keyword list cannot decide is searched by a key string.
    String key(n);
    if (n != 0)
        key.copyIn(0, text, n);
    key.length = n;
    return static_cast<int16_t>(reinterpret_cast<intptr_t>(at(&key)));
}

// Counts digits on both sides of the point together: "-12" gives 1, "1." and ".5" give 2, and "."
// gives 0. The exponent needs no digit, so "1e" and "1e-" give 2 as well.
int Tokens::numberKind(const uint8_t* t, uint32_t n) {
    auto isDigit = [](uint8_t c) { return c >= '0' && c <= '9'; };
    uint32_t i = 0;
    if (i < n && (t[i] == '-' || t[i] == '+'))
        ++i;
    uint32_t digits = 0;
    for (; i < n && isDigit(t[i]); ++i)
        ++digits;
    int kind = 1;
    if (i < n && t[i] == '.') {
        kind = 2;
        for (++i; i < n && isDigit(t[i]); ++i)
            ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        kind = 2;
        ++i;
        if (i < n && (t[i] == '-' || t[i] == '+'))
            ++i;
        while (i < n && isDigit(t[i]))
            ++i;
    }
    // Anything left over spoils the number: "12a" stops at index 2 of 3 and gives 0.
    return i == n ? kind : 0;
}
