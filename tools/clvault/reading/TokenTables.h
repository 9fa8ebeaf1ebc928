// The keyword tables of the class scanners, built once for the program.
#ifndef ZQ_CLVAULT_READING_TOKENTABLES_H
#define ZQ_CLVAULT_READING_TOKENTABLES_H

#include <cstdint>
#include <cstring>

class Tokens;

/// Keyword codes shared by the scanners and the member analysis. Codes are
/// grouped by their high nibble: 0x80 punctuation words and the words of the
/// declaration grammar, 0x90 specifiers, 0xA0 type words and qualifiers, 0xC0
/// class keys and access words.
enum : int {
    codeScope = 128,         ///< "::"
    codeEllipsis = 129,      ///< "..."
    codeClassName = 130,     ///< the current class name
    codeOperator = 131,      ///< "operator"
    codeArrow = 132,         ///< "->"
    codeNamespace = 133,     ///< "namespace"
    codeTemplate = 134,      ///< "template"
    codeTypedef = 135,       ///< "typedef"
    codeUsing = 136,         ///< "using"
    codeTypename = 137,      ///< "typename"
    codeDecltype = 138,      ///< "decltype", "typeof", "__typeof__"
    codeAttribute = 139,     ///< "__attribute__", "__declspec", "alignas", "__extension__"
    codeNoexcept = 140,      ///< "noexcept", "throw"
    codeVirtSpecifier = 141, ///< "override", "final"
    codeStaticAssert = 142,  ///< "static_assert"
    codeRequires = 143,      ///< "requires"
    codeInline = 144,
    codeVirtual = 145,
    codeOverload = 146,
    codeStatic = 147,
    codeFriend = 148, ///< "friend", and friend function names in sources
    codeExplicit = 149,
    codeConstexpr = 150, ///< "constexpr", "consteval", "constinit"
    codeMutable = 151,
    codeExtern = 152,  ///< "extern", in declarations and before linkage blocks
    codeStorage = 153, ///< "register", "thread_local"
    codeChar = 160,
    codeShort = 161,
    codeInt = 162,
    codeLong = 163,
    codeOtherType = 164, ///< "double", "float", "unsigned", "void", "bool", "auto", ...
    codeConst = 176,
    codeVolatile = 177,
    codeClass = 192,
    codeStruct = 193,
    codeUnion = 194,
    codeEnum = 195,
    codePublic = 196,
    codePrivate = 197,
    codeProtected = 198,
    codeDefineMacro = 256,
    codeInclude = 105, ///< "include" in `includeTokens`
};

/// Scanning a file for the class and its member definitions.
extern Tokens* fileTokens;
/// The class head and body.
extern Tokens* headTokens;
/// One member declaration (the member analysis).
extern Tokens* memberTokens;
/// A preprocessor line examined for an include (quoted or in angle brackets).
extern Tokens* includeTokens;

/// The class-definition macros by abstractness (0 abstract, 1 concrete) and
/// number of bases (0 to 3).
extern const char* const defineMacros[2][4];

/// Whether `c` is a byte of a word: a letter, a digit or '_'.
constexpr bool isWordCharacter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

/// Whether `c` is white space: blank, tab, line end, form feed or vertical tab.
inline bool isBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

/// Whether the double quote at `quote` of `text` opens a raw string literal:
/// the word right before it is "R", alone or after an encoding prefix
/// ("u8R", "uR", "UR", "LR").
bool opensRawString(const uint8_t* text, uint32_t quote);

/// Whether `c` may stand in the delimiter of a raw string literal (between
/// its opening quote and '('): any character but blanks, parentheses and
/// the backslash.
inline bool isRawDelimiter(unsigned char c) {
    return c != '(' && c != ')' && c != '\\' && c != '"' && !isBlank(c);
}

/// The longest delimiter of a raw string literal.
constexpr uint32_t longestRawDelimiter = 16;

/// A folding reader's raw string literal, read from its opening quote on:
/// `next()` gives the next byte as it stands (-1 at the end), `passToParen()`
/// takes the bytes before the next ')'. True when the literal was read to its
/// closing quote or the end; false when the bytes after the quote turned out
/// to begin no raw string, and an ordinary string goes on.
template <class Next, class PassToParen> bool readRawLiteral(Next next, PassToParen passToParen) {
    uint8_t delimiter[longestRawDelimiter];
    uint32_t used = 0;
    for (;;) {
        const int d = next();
        if (d == '(')
            break;
        if (d >= 0 && isRawDelimiter(static_cast<uint8_t>(d)) && used < longestRawDelimiter) {
            delimiter[used++] = static_cast<uint8_t>(d);
            continue;
        }
        // No raw string after all: an ordinary one goes on after these bytes,
        // unless its closing quote (or the end) was just read.
        if (d == '\\')
            return next() == -1;
        return d == '"' || d == -1;
    }
    // The body runs to the first ')' followed by the delimiter and a quote.
    for (;;) {
        passToParen();
        int d = next();
        if (d == -1)
            return true;
        while (d == ')') {
            uint32_t matched = 0;
            d = next();
            while (matched < used && d == delimiter[matched]) {
                ++matched;
                d = next();
            }
            if (matched == used && d == '"')
                return true;
            if (d == -1)
                return true;
        }
    }
}

/// The end of the raw string literal whose opening quote stands at `quote`
/// of the `n` bytes at `text`: the offset just past its closing quote, or
/// `n` when it is not closed. 0 when the quote opens no raw string literal
/// (`opensRawString`, then a delimiter and '(').
uint32_t rawStringEnd(const uint8_t* text, uint32_t n, uint32_t quote);

/// A table of 256 entries, one per byte, built at compile time from a test.
struct ByteTable {
    uint8_t value[256] = {};
    template <class Test> constexpr explicit ByteTable(Test test) {
        for (int c = 0; c < 256; ++c)
            value[c] = test(static_cast<uint8_t>(c)) ? 1 : 0;
    }
    constexpr uint8_t operator[](uint8_t c) const { return value[c]; }
};

/// The bytes the folding reader of the records returns as they are: all but
/// those that may begin folded or dropped text (26, quotes, '#', '/').
inline constexpr ByteTable returnedAsIs([](uint8_t b) {
    return b >= '0' || (b != 26 && b != '"' && b != '\'' && b != '#' && b != '/');
});

/// Letters, digits and '_'.
inline constexpr ByteTable wordByte([](uint8_t c) { return isWordCharacter(c); });

/// The escapes of a record's `skipTo(c)`: a `c` after one backslash is
/// passed over, two backslashes escape each other, and a NUL ends the skip.
struct EscapedSkip {
    /// The character before the one read (-1: none that escapes).
    int previous = -1;
    /// Whether the character `ch` just read ends the skip for `c`.
    bool endsAt(int ch, int c) {
        if (ch == 0)
            return true;
        if (ch == '\\' && previous == '\\') {
            previous = -1;
            return false;
        }
        if (ch == c && previous != '\\')
            return true;
        previous = ch;
        return false;
    }
};

/// What a preprocessor line does to conditionals.
enum class Conditional { none, opens, opensFalse, branch, closes };

/// What the preprocessor line of `n` bytes at `text` does to conditionals:
/// "#if", "#ifdef", "#ifndef" open one ("#if 0" one whose first branch is
/// never compiled), "#elif..." and "#else" begin another branch, "#endif"
/// closes it.
Conditional conditionalOf(const uint8_t* text, uint32_t n);

/// The branches of conditionals a block's skip reads: only one branch of a
/// conditional counts, the first or the one after "#if 0". Branches that
/// each open a brace of their own ("if (a) {" under "#if", "if (b) {" under
/// "#else") would otherwise take the rest of the file into the block.
class ConditionalBranches {
public:
    /// Follows the preprocessor line that does `c`.
    void take(Conditional c);
    /// Whether the text read now lies in a branch passed over.
    bool passingOver() const { return ignoring >= 0; }

private:
    /// The conditionals opened inside the block; one opened before is level 0.
    int32_t level = 0;
    /// The level whose branch is passed over, -1 when none.
    int32_t ignoring = -1;
    /// Per level up to 64, whether a branch of it was read.
    uint64_t branchRead = 1;
};

/// How many of the `n` bytes at `p` come before the first that `accept`
/// refuses.
template <class Accept> uint32_t spanOf(Accept accept, const uint8_t* p, uint32_t n) {
    uint32_t i = 0;
    while (i < n && accept(p[i]))
        ++i;
    return i;
}

/// A test that takes every byte but one: its runs (the bodies of comments)
/// are found by a search for that byte rather than a test of each.
struct AllBut {
    uint8_t stop;
    bool operator()(uint8_t b) const { return b != stop; }
};

inline uint32_t spanOf(AllBut accept, const uint8_t* p, uint32_t n) {
    const void* hit = n != 0 ? std::memchr(p, accept.stop, n) : nullptr;
    return hit != nullptr ? static_cast<uint32_t>(static_cast<const uint8_t*>(hit) - p) : n;
}

/// Builds `fileTokens`, `headTokens`, `memberTokens` and `includeTokens`
/// the first time it is called; later calls do nothing.
void buildTokenTables();

#endif
