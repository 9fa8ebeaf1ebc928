// Token sets: which kinds of token a reader wants, and its keywords.
#ifndef ZQ_STREAMS_TOKENS_H
#define ZQ_STREAMS_TOKENS_H

#include "containers/Dictionary.h"
#include "containers/String.h"

#include <cstdint>

extern Class* TokensCls;

/// Token types of the classes; also the codes that enable a class.
enum : int {
    tokenEnd = 0,
    tokenInteger = 1,
    tokenFloat = 2,
    tokenPunct = 3,
    tokenIdent = 4,
    tokenControl = 5,
    tokenSpace = 11,
};

/// A `Dictionary` of keyword `String`s to token codes (held as numbers in
/// the association values), with the classes of token wanted, the extra
/// characters that are tokens of their own, and the table of characters that
/// can begin a token. After changing a set, call `prepare` before reading.
class Tokens : public Dictionary {
    ZQ_CLASS(Tokens)
public:
    /// Class bits of `classes`; `stale` means `prepare` must rebuild.
    enum : uint16_t {
        integerBit = 1,
        floatBit = 2,
        punctBit = 4,
        identBit = 8,
        controlBit = 16,
        spaceBit = 32,
        stale = 64,
    };

    uint16_t classes = stale;
    String* extraChars = nullptr;
    char* extraText = nullptr;
    /// 1 for each character of `extraText` (up to its NUL), so that a
    /// reader tells one without a search.
    uint8_t extraTable[256] = {};
    uint8_t charTable[128] = {};
    /// 1 for each byte that begins no token (above 127, or 0 in
    /// `charTable`); `prepare` builds it with the character table.
    uint8_t skipTable[256] = {};
    /// For each first character of a keyword, a bit per keyword length (bit
    /// 63 for 63 and more); built by `prepare` so that most words are known
    /// to be no keyword without a search.
    uint64_t keywordShapes[128] = {};
    /// `numElements` when `keywordShapes` was built, -1 when it could not be
    /// (a key that is not a plain string): the shapes then decide nothing.
    int32_t shapedCount = -1;
    /// A keyword as `prepare` lists it: a copy of its bytes and its code.
    struct Keyword {
        const uint8_t* text;
        uint32_t length;
        int code;
    };
    /// The keywords, found through `keywordTable`: open addressing on a hash
    /// of the bytes, each entry an index into `keywordList` plus 1 (0 when
    /// empty), `keywordMask` + 1 entries, at most half of them used. Valid
    /// while `shapedCount` is.
    Keyword* keywordList = nullptr;
    uint32_t* keywordTable = nullptr;
    uint32_t keywordMask = 0;
    /// How often `prepare` rebuilt the tables: a reader that derives tables
    /// of its own from them knows when to derive them again.
    uint32_t generation = 0;

    Tokens();
    Tokens(const Tokens&) = delete;
    Tokens& operator=(const Tokens&) = delete;
    /// Destroys the keyword strings and the extra characters.
    ~Tokens() override;

    void copyTo(Object& dest) const override;
    /// A token set has no archive form: its keyword codes are numbers, not
    /// objects. Both report that the class is not archivable.
    void readFrom(Archiver& archiver) override;
    void storeOn(Archiver& archiver) override;
    int destroy() override;
    /// Empties the extra characters, clears every class, drops the keywords.
    void removeAll() override;

    /// The class bit of a class code, 0 for any other code.
    static uint16_t classBit(int code);

    /// Enables a class, or adds a character as an extra character; 0 when
    /// the character is already there.
    int addToken(int code);
    /// `addToken` for each code of a list ending with 0.
    int addTokens(int code, ...);
    /// Adds a keyword with its code; 0 for a class code or a keyword already present.
    int addKeyword(int code, const char* text);
    /// Adds a copy of `key` as a keyword; 0 when it cannot be copied or is present.
    int addKeyword(int code, const Object& key);
    /// Disables a class, removes an extra character, or removes every
    /// keyword with this code (0 when there was none).
    int removeToken(int code);
    /// `removeToken` for each code of a list ending with 0.
    void removeTokens(int code, ...);
    /// The code of the keyword equal to `text`, 0 when none.
    int keywordCode(const char* text);
    /// Decides from the list `prepare` built whether the `n` bytes at `text`
    /// (no NUL among them) are a keyword: 1 with its code in `code` (0 for
    /// none), or 0 when the list cannot decide and the table must be searched.
    int findKeyword(const uint8_t* text, uint32_t n, int& code) const;
    /// The type the `n` bytes at `text` look up to, as a token's text: the
    /// character's own code for an extra character, a keyword's code, or 0.
    int textCode(const uint8_t* text, uint32_t n);
    /// 1 for the text of an integer, 2 for a floating number, 0 for anything
    /// else (the mantissa needs a digit, so that e, E or e10 stay words).
    static int numberKind(const uint8_t* text, uint32_t n);
    /// Whether a "." may continue a word whose text so far is `text`: it is
    /// a number, or the lone minus sign that starts one.
    static bool takesPoint(const uint8_t* text, uint32_t n) {
        return numberKind(text, n) != 0 || (n == 1 && text[0] == '-');
    }
    /// Rebuilds the character table, the keyword shapes and the extra text
    /// when stale.
    void prepare();
    /// Drops everything, then enables all six classes.
    void allClasses();

private:
    /// Fills `keywordShapes`, `keywordList`, `keywordTable` and
    /// `shapedCount` from the keywords.
    void buildShapes();
};

#endif
