// The keyword tables of the class scanners: built once, kept for the program.
#include "reading/TokenTables.h"

#include "streams/Tokens.h"

#include <cstring>
#include <initializer_list>
#include <new>

// Builds the four token sets the scanners share and answers two questions about raw text: where a
// raw string literal ends, and what a preprocessor line does to conditionals. The sets start as
// null, so `buildTokenTables` has to run before they are used. The head set is copied from the
// file set and the member set from the head set, so a token added early reaches the later sets
// unless it is removed. The results of `conditionalOf` go to `ConditionalBranches::take` in text
// order, since its state depends on each line before.
Tokens* fileTokens = nullptr;
Tokens* headTokens = nullptr;
Tokens* memberTokens = nullptr;
Tokens* includeTokens = nullptr;

// Position carries the meaning: `defineMacros[1][2]` is "defineSubClass", concrete with two bases.
// Reordering names changes what an index says.
const char* const defineMacros[2][4] = {
    {"defineTopAbstractClass", "defineAbstractClass", "defineSubAbstractClass",
     "defineSubSubAbstractClass"},
    {"defineTopClass", "defineClass", "defineSubClass", "defineSubSubClass"},
};

bool opensRawString(const uint8_t* text, uint32_t quote) {
    // The word before the quote, read back at most as far as the longest
    // prefix; a longer word ("fooR") is no prefix.
    uint32_t start = quote;
    // Reads back up to four bytes, one more than "u8R" has, so a four-letter word fails the length
    // test below instead of matching by its tail.
    while (start > 0 && quote - start < 4 && isWordCharacter(text[start - 1]))
        --start;
    // Nothing before the quote means an ordinary string; a word going on beyond four bytes is too
    // long for a prefix.
    if (start == quote || (start > 0 && isWordCharacter(text[start - 1])))
        return false;
    const uint32_t n = quote - start;
    for (const char* prefix : {"R", "u8R", "uR", "UR", "LR"})
        if (std::strlen(prefix) == n && std::memcmp(text + start, prefix, n) == 0)
            return true;
    return false;
}

// For `R"x(a)x"` the quote is at 1, the delimiter has length 1, the ')' is at 5 and the result is
// 8. A prefix must stand before the quote, so 0 is never a real end.
uint32_t rawStringEnd(const uint8_t* text, uint32_t n, uint32_t quote) {
    if (quote >= n || !opensRawString(text, quote))
        return 0;
    uint32_t open = quote + 1;
    // May count one byte more than the longest delimiter, so that the next test can tell 17 bytes
    // from an allowed 16.
    while (open < n && open - quote - 1 <= longestRawDelimiter && isRawDelimiter(text[open]))
        ++open;
    if (open >= n || text[open] != '(' || open - quote - 1 > longestRawDelimiter)
        return 0;
    const uint8_t* delimiter = text + quote + 1;
    const uint32_t length = open - quote - 1;
    // The first ')' followed by the delimiter and the quote closes it.
    for (uint32_t at = open + 1; at < n;) {
        const void* close = std::memchr(text + at, ')', n - at);
        if (close == nullptr)
            break;
        // Goes on just past this ')', not past the delimiter, so that in `))x"` the second ')' is
        // still tried.
        at = static_cast<uint32_t>(static_cast<const uint8_t*>(close) - text) + 1;
        // The strict comparison leaves room for the quote after the delimiter; it also keeps both
        // reads inside the `n` bytes.
        if (n - at > length && std::memcmp(text + at, delimiter, length) == 0 &&
            text[at + length] == '"')
            return at + length + 1;
    }
    return n;
}

// The '#' has to be the first byte: blanks are skipped after it but not before it.
Conditional conditionalOf(const uint8_t* text, uint32_t n) {
    uint32_t k = 0;
    if (k >= n || text[k] != '#')
        return Conditional::none;
    ++k;
    while (k < n && (text[k] == ' ' || text[k] == '\t'))
        ++k;
    const uint32_t word = k;
    while (k < n && text[k] >= 'a' && text[k] <= 'z')
        ++k;
    // Lengths are compared first, so "ifdef" is not taken for "if" and `memcmp` stays within the
    // word read.
    auto is = [&](const char* w) {
        const std::size_t length = std::strlen(w);
        return k - word == length && std::memcmp(text + word, w, length) == 0;
    };
    if (is("if")) {
        while (k < n && (text[k] == ' ' || text[k] == '\t'))
            ++k;
        // The 0 must stand as a whole number: in "0x1", "0u" or "0.5" the next byte continues it,
        // and the conditional counts as an ordinary one.
        const bool zero = k < n && text[k] == '0' &&
                          (k + 1 == n || !(wordByte[text[k + 1]] != 0 || text[k + 1] == '.'));
        return zero ? Conditional::opensFalse : Conditional::opens;
    }
    if (is("ifdef") || is("ifndef"))
        return Conditional::opens;
    if (is("else") || is("elif") || is("elifdef") || is("elifndef"))
        return Conditional::branch;
    if (is("endif"))
        return Conditional::closes;
    return Conditional::none;
}

// Trace of "#if 0", "#else", "#endif": level becomes 1 with its bit clear and `ignoring` 1; the
// else sets the bit and `ignoring` goes to -1; the endif brings level back to 0.
void ConditionalBranches::take(Conditional c) {
    // Shifting by 64 or more is undefined, so deeper levels get no bit; 0 then stands for a branch
    // already read.
    const uint64_t bit = level < 64 ? uint64_t(1) << level : 0;
    switch (c) {
    case Conditional::opens:
    case Conditional::opensFalse:
        ++level;
        if (level < 64) {
            const uint64_t inner = uint64_t(1) << level;
            // The bit may be left over from an earlier conditional at this level, so it is written
            // either way. Inside passed-over text even "#if 0" is marked as read.
            if (c == Conditional::opens || ignoring >= 0)
                branchRead |= inner;
            else
                branchRead &= ~inner;
        }
        // An outer level already being passed over is kept, since only its own branch or end may
        // finish it.
        if (c == Conditional::opensFalse && ignoring < 0)
            ignoring = level;
        break;
    case Conditional::branch:
        if (ignoring >= 0 && ignoring < level)
            break; // inside a branch passed over
        // `branchRead` starts at 1, so an "#else" at level 0, belonging to a conditional opened
        // before the block, is passed over.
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
        // An "#endif" of a conditional opened before the block leaves the level at 0; a negative
        // one would break the shift above.
        if (level > 0)
            --level;
        break;
    case Conditional::none:
        break;
    }
}

namespace {
// The caller owns the copy. An object that turns out not to be a `Tokens` is destroyed here, as
// nobody else holds it.
Tokens* copyOf(Tokens* set) {
    Object* made = set != nullptr ? set->copy() : nullptr;
    Tokens* copied = kindCast<Tokens>(made);
    if (copied == nullptr && made != nullptr)
        made->destroy();
    return copied;
}

// Has its own null test, so a set that could not be allocated is tried again on the next call,
// even when the other sets exist.
void buildIncludeTokens() {
    if (includeTokens != nullptr)
        return;
    includeTokens = new (std::nothrow) Tokens();
    if (includeTokens == nullptr)
        return;
    includeTokens->addTokens('"', '<', '\n', '#', tokenIdent, 0);
    includeTokens->addKeyword(codeInclude, "include");
    includeTokens->prepare();
}

// The sets go when the program ends, with the other module objects.
struct TablesOwner {
    TablesOwner() = default;
    TablesOwner(const TablesOwner&) = delete;
    TablesOwner& operator=(const TablesOwner&) = delete;
    ~TablesOwner() {
        // Walks the addresses of the pointers rather than their values, so that each global is
        // reset to null and not left pointing at a destroyed set.
        for (Tokens** set : {&fileTokens, &headTokens, &memberTokens, &includeTokens}) {
            if (*set != nullptr)
                (*set)->destroy();
            *set = nullptr;
        }
    }
} tablesOwner;
} // namespace

void buildTokenTables() {
    // `fileTokens` alone marks the three sets as built, and it is assigned only once they have
    // been filled.
    if (fileTokens == nullptr) {
        Tokens* file = new (std::nothrow) Tokens();
        if (file == nullptr)
            return;
        // '=' and ':' tell data definitions and initialiser lists from
        // function heads; "namespace" and "extern" open blocks whose
        // definitions are scanned like any other.
        file->addTokens('(', ')', '*', '&', '{', '}', ';', '\n', 6, '=', ':', tokenControl, 0);
        file->addKeyword(codeClass, "class");
        file->addKeyword(codeScope, "::");
        file->addKeyword(codeNamespace, "namespace");
        file->addKeyword(codeExtern, "extern");
        // Friend operators are defined as "operator<<(...)".
        file->addKeyword(codeOperator, "operator");
        file->prepare();

        // Copied before the class-definition macros are added below, so those keywords stay out of
        // the head and member sets.
        Tokens* head = copyOf(file);
        Tokens* member = nullptr;
        if (head != nullptr) {
            head->addTokens(',', '~', tokenIdent, 0);
            head->addKeyword(codePublic, "public");
            head->addKeyword(codePrivate, "private");
            head->addKeyword(codeProtected, "protected");
            head->addKeyword(codeOperator, "operator");
            head->addKeyword(codeFriend, "friend");
            head->addKeyword(codeVirtual, "virtual");
            head->addKeyword(codeStaticAssert, "static_assert");
            head->addKeyword(codeArrow, "->");
            head->addKeyword(codeRequires, "requires");
            head->prepare();
            member = copyOf(head);
        }
        if (member != nullptr) {
            // Numbers are read so that template arguments and "= 0" keep
            // them; '!' and '|' so that constraints can be passed over.
            member->addTokens('[', ']', '<', '>', '!', '|', tokenInteger, 0);
            // These came from the file set by way of the head copy; without them a line end is no
            // token within a member declaration.
            member->removeTokens('\n', 6, tokenControl, 0);
            // Words with the same code, such as "override" and "final", can be told apart only by
            // their text.
            static const struct {
                int code;
                const char* text;
            } words[] = {
                {codeChar, "char"},
                {codeShort, "short"},
                {codeInt, "int"},
                {codeLong, "long"},
                {codeOtherType, "double"},
                {codeOtherType, "float"},
                {codeOtherType, "unsigned"},
                {codeOtherType, "signed"},
                {codeOtherType, "void"},
                {codeOtherType, "bool"},
                {codeOtherType, "auto"},
                {codeOtherType, "wchar_t"},
                {codeOtherType, "char8_t"},
                {codeOtherType, "char16_t"},
                {codeOtherType, "char32_t"},
                {codeConst, "const"},
                {codeVolatile, "volatile"},
                {codeEnum, "enum"},
                {codeStruct, "struct"},
                {codeUnion, "union"},
                {codeInline, "inline"},
                {codeOverload, "overload"},
                {codeStatic, "static"},
                {codeExplicit, "explicit"},
                {codeConstexpr, "constexpr"},
                {codeConstexpr, "consteval"},
                {codeConstexpr, "constinit"},
                {codeMutable, "mutable"},
                {codeStorage, "register"},
                {codeStorage, "thread_local"},
                {codeTemplate, "template"},
                {codeTypedef, "typedef"},
                {codeUsing, "using"},
                {codeTypename, "typename"},
                {codeDecltype, "decltype"},
                {codeDecltype, "typeof"},
                {codeDecltype, "__typeof__"},
                {codeAttribute, "__attribute__"},
                {codeAttribute, "__declspec"},
                {codeAttribute, "alignas"},
                {codeAttribute, "__extension__"},
                {codeNoexcept, "noexcept"},
                {codeNoexcept, "throw"},
                {codeVirtSpecifier, "override"},
                {codeVirtSpecifier, "final"},
                {codeEllipsis, "..."},
            };
            for (const auto& w : words)
                member->addKeyword(w.code, w.text);
            member->prepare();
        }
        // All the macros share one code, so abstractness and number of bases have to be found from
        // the name's place in `defineMacros`.
        for (const auto& row : defineMacros)
            for (const char* name : row)
                file->addKeyword(codeDefineMacro, name);
        // Prepared a second time because keywords were added since the first.
        file->prepare();
        fileTokens = file;
        headTokens = head;
        memberTokens = member;
    }
    buildIncludeTokens();
}
