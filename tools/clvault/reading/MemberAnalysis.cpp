// The member analysis: a declaration's name, normalised signature and kind.
#include "unit/BrowseFile.h"
#include "unit/Thunk.h"
#include "reading/FoldedReader.h"
#include "reading/TokenTables.h"

#include "streams/Tokens.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr uint32_t none = 0xFFFFFFFFu;

// One token of the member's text: its code, where its text lies (in the
// member's own text, or in `spelled` for operator names), and for a bracket
// the index of the one that matches it.
struct Token {
    int code;
    uint32_t at;
    uint32_t length;
    uint32_t match;
    bool spelled;
};

// Module state, reused from one member to the next.
std::vector<Token> tokens;
// Where the first token begins in the member's text: the declaration
// proper, after its leading comments.
uint32_t firstTokenAt = 0;
std::vector<uint32_t> openBrackets;
std::string spelled;
std::string signatureText;

enum Problem { noProblem, noOpen, noClose, noIdentifier, noIdentifierAfterScope, noClassName };

bool isSpecifier(int code) {
    return code >= codeInline && code <= 159;
}
bool isTypeWord(int code) {
    return code >= codeChar && code <= 175;
}
bool isClassKey(int code) {
    return code >= codeClass && code <= codeEnum;
}
bool isNameToken(int code) {
    return code == tokenIdent || code == codeClassName;
}

// Whether `name` is a calling convention, which stands between a function's
// type and its name ("BOOL CALLBACK DlgProc(...)") and is no part of either.
bool isCallingConvention(const std::string& name) {
    static const char* const words[] = {
        "CALLBACK", "WINAPI",    "WINAPIV",    "APIENTRY",   "PASCAL",     "STDMETHODCALLTYPE",
        "__stdcall", "__cdecl",  "__fastcall", "__thiscall", "__vectorcall", "_stdcall",
        "_cdecl",   "__clrcall", "GLAPIENTRY",
    };
    for (const char* w : words)
        if (name == w)
            return true;
    return false;
}

// Appends `text` (`n` bytes), with a blank between two words.
void appendText(std::string& out, const char* text, size_t n) {
    if (n == 0)
        return;
    if (!out.empty() && isWordCharacter(static_cast<uint8_t>(out.back())) &&
        isWordCharacter(static_cast<uint8_t>(text[0])))
        out += ' ';
    out.append(text, n);
}

// Reads the member's tokens. Braces are taken whole (their contents never
// matter to a declaration), operator names as read by `operatorName`; the
// brackets are matched in one pass afterwards.
class Reader {
public:
    /// Reads `m`'s text; with `scan`, the tokens it recorded from the
    /// member's start at `inputAt` of its input on are taken from it.
    Reader(Thunk& m, const String& cls, const FoldedReader* scan = nullptr, int32_t inputAt = -1)
        : member(m), className(cls), text(m.data, m.data != nullptr ? m.length : 0, false),
          scanned(scan), memberAt(inputAt) {
        text.tokens = memberTokens;
    }

    void readAll() {
        tokens.clear();
        spelled.clear();
        firstTokenAt = member.length;
        uint32_t resume = 0;
        if (scanned != nullptr && memberAt >= 0 &&
            scanned->coveredFrom <= static_cast<uint32_t>(memberAt)) {
            const uint32_t from = static_cast<uint32_t>(memberAt);
            for (const FoldedReader::Recorded& r : scanned->recorded) {
                if (r.at < from || r.at - from < resume)
                    continue;
                const uint32_t at = r.at - from;
                if (at >= member.length)
                    break;
                if (r.code == '{' && r.match == FoldedReader::notSkipped) {
                    // A block the scan did not pass over: read from it on.
                    resume = at;
                    break;
                }
                if (r.code == codeOperator)
                    text.seekInput(static_cast<int32_t>(r.end - from));
                if (!take(r.code, at, r.length, r.match, resume, r.whole)) {
                    matchBrackets();
                    return;
                }
            }
            const uint32_t through =
                scanned->recordedThrough > from ? scanned->recordedThrough - from : 0;
            if (through > resume)
                resume = through;
        }
        text.seekInput(static_cast<int32_t>(resume));
        for (int t = text.nextToken(); t != tokenEnd; t = text.nextToken()) {
            uint32_t next = 0;
            if (!take(t, static_cast<uint32_t>(text.tagInPos), text.tokenLength(),
                      FoldedReader::notSkipped, next, false))
                break;
            if (next > static_cast<uint32_t>(text.inputTell()))
                text.seekInput(static_cast<int32_t>(next));
        }
        matchBrackets();
    }

private:
    Thunk& member;
    const String& className;
    // The member's text, read as the record reads its own.
    FoldedReader text;
    const FoldedReader* scanned;
    int32_t memberAt;
    // Brackets open, and whether a bracket pair closed at the top level.
    int depth = 0;
    bool seenParameters = false;

    // Takes the token `t` at `at` of the member's text, of `length`
    // characters; for a brace, `match` says where the scan found its closing
    // brace (or that it did not look). `next` is where reading goes on when
    // the token took more of the text. False when reading ends here.
    // With `whole`, the token's text is the bytes at `at`.
    bool take(int t, uint32_t at, uint32_t length, uint32_t match, uint32_t& next, bool whole) {
        Token k{t, at, length, none, false};
        if (tokens.empty())
            firstTokenAt = k.at;
        if (t == tokenIdent || t == tokenInteger || t == codeClassName) {
            // The word's own extent in the text (a sign before a number is
            // none of it, nor are characters after dropped ones).
            if (!whole || !isWordCharacter(member.data[at])) {
                uint32_t end = k.at;
                while (end < member.length && isWordCharacter(member.data[end]))
                    ++end;
                k.length = end - k.at;
            }
            if (t == tokenIdent && k.length == className.length && k.length != 0 &&
                std::memcmp(member.data + k.at, className.data, k.length) == 0)
                k.code = codeClassName;
        } else if (t == codeOperator) {
            k.at = static_cast<uint32_t>(spelled.size());
            operatorName();
            k.length = static_cast<uint32_t>(spelled.size()) - k.at;
            k.spelled = true;
            next = static_cast<uint32_t>(text.inputTell());
        } else if (t == '{') {
            tokens.push_back(k);
            // A function's own body, which the scanners found, says
            // nothing of its declaration: the reading ends at it.
            if (member.hasBody != 0 && depth == 0 && seenParameters)
                return false;
            const uint32_t open = static_cast<uint32_t>(tokens.size() - 1);
            uint32_t close = 0;
            if (match == FoldedReader::notSkipped) {
                if (text.skipBalanced('{', '}') == 0)
                    return true;
                close = static_cast<uint32_t>(text.tell()) - 1;
            } else if (match == FoldedReader::unclosed) {
                // The block runs to the end: nothing follows it.
                return false;
            } else {
                close = match - static_cast<uint32_t>(memberAt);
            }
            tokens[open].match = open + 1;
            tokens.push_back(Token{'}', close, 1, open, false});
            next = close + 1;
            return true;
        }
        if (t == '(' || t == '[')
            ++depth;
        else if ((t == ')' || t == ']') && depth > 0 && --depth == 0)
            seenParameters = true;
        tokens.push_back(k);
        return true;
    }

    // The operator's own characters after "operator": punctuation as it is
    // and words with one blank between them, up to the parameter list.
    void operatorName() {
        spelled += "operator";
        const size_t first = spelled.size();
        bool blank = true;
        for (;;) {
            int c = text.getChar();
            if (c == -1)
                return;
            // Blanks, line ends and folded comments separate words only.
            if (c <= ' ') {
                blank = true;
                continue;
            }
            const bool started = spelled.size() > first;
            const bool closesCall = c == ')' && spelled.back() == '(';
            if (c >= 127 || c == '$' || c == ';' || c == '{' || c == '}' ||
                (started && (c == '(' || c == ',' || (c == ')' && !closesCall)))) {
                text.ungetChar(c);
                return;
            }
            if (blank && isWordCharacter(static_cast<uint8_t>(c)) &&
                isWordCharacter(static_cast<uint8_t>(spelled.back())))
                spelled += ' ';
            spelled += static_cast<char>(c);
            blank = false;
        }
    }

    // Links each bracket to the one that closes it. An angle bracket opens
    // only after a name or "template", and closes only what it opened.
    static void matchBrackets() {
        openBrackets.clear();
        for (uint32_t k = 0; k < tokens.size(); ++k) {
            const int c = tokens[k].code;
            if (c == '(' || c == '[') {
                openBrackets.push_back(k);
            } else if (c == '<') {
                const int before = k != 0 ? tokens[k - 1].code : tokenEnd;
                if (isNameToken(before) || before == codeTemplate)
                    openBrackets.push_back(k);
            } else if (c == ')' || c == ']') {
                const int opener = c == ')' ? '(' : '[';
                while (!openBrackets.empty()) {
                    const uint32_t o = openBrackets.back();
                    openBrackets.pop_back();
                    if (tokens[o].code == opener) {
                        tokens[o].match = k;
                        tokens[k].match = o;
                        break;
                    }
                }
            } else if (c == '>') {
                if (!openBrackets.empty() && tokens[openBrackets.back()].code == '<') {
                    tokens[openBrackets.back()].match = k;
                    tokens[k].match = openBrackets.back();
                    openBrackets.pop_back();
                }
            } else if (c == ';') {
                openBrackets.clear();
            }
        }
    }
};

// The declaration grammar over the tokens read: the member's kind, name and
// signature.
class Analysis {
public:
    explicit Analysis(Thunk& m) : member(m) {}

    bool function = false;
    bool pure = false;
    bool nested = false;
    std::string name;
    Problem problem = noProblem;

    // `asFunction`: the scanners took the member for a function.
    void run(bool asFunction) {
        signatureText.clear();
        std::string& out = signatureText;
        skipPrefixes();
        if (code(i) == codeUsing) {
            usingDeclaration(out);
            return;
        }
        Specifiers s;
        declSpecifiers(s, false);
        if (s.classKey != 0 && !s.typedefSeen && endsDeclaration(code(i))) {
            // A nested class, struct, union or enum, defined or declared.
            nested = true;
            name = tokenText(s.keyName);
            out = tokenText(s.keyText);
            appendText(out, name.data(), name.size());
            return;
        }
        if (s.typedefSeen) {
            nested = true;
            out = "typedef";
        }
        appendText(out, s.type.data(), s.type.size());
        bool isFunction = false;
        bool named = false;
        const size_t typeEnd = i;
        declarator(out, true, isFunction, named);
        if (!named && !nested && s.keyName == none && typeEnd == 1 && isNameToken(code(0)) &&
            (code(i) == '{' || (code(i) == ':' && bodyFollows(i)))) {
            // "Name : Base {...};", a class whose key a macro call before it
            // holds ("ALIGNED(struct)" on the line before).
            nested = true;
            name.assign(textOf(0), tokens[0].length);
            return;
        }
        if (isFunction && !nested) {
            function = true;
            if (constructor && !s.type.empty()) {
                // A constructor has no type: what stands before it is a macro.
                out.erase(0, s.type.size());
                if (!out.empty() && out[0] == ' ')
                    out.erase(0, 1);
            }
            functionTail(out);
            if (code(i) == '=' && code(i + 1) == tokenInteger && textIs(i + 1, "0"))
                pure = true;
            return;
        }
        if (asFunction && (operatorSeen || destructorSeen))
            report(noOpen);
        moreDeclarators(out);
    }

private:
    Thunk& member;
    size_t i = 0;
    // Declarators and parameter lists inside one another, bounded so that a
    // hostile text cannot exhaust the stack.
    int nesting = 0;
    static constexpr int maxNesting = 64;
    bool operatorSeen = false;
    bool destructorSeen = false;
    // The declared name is the class name, not a destructor's.
    bool constructor = false;

    struct Specifiers {
        std::string type;
        bool sawType = false;
        bool typedefSeen = false;
        int classKey = 0;
        size_t keyText = none; // the token "class", "struct", "union" or "enum"
        size_t keyName = none; // the token of the class's own name
    };

    int code(size_t k) const { return k < tokens.size() ? tokens[k].code : tokenEnd; }

    const char* textOf(size_t k) const {
        const Token& t = tokens[k];
        if (t.spelled)
            return spelled.data() + t.at;
        return reinterpret_cast<const char*>(member.data) + t.at;
    }

    bool textIs(size_t k, const char* text) const {
        const size_t n = std::strlen(text);
        return k < tokens.size() && tokens[k].length == n && std::memcmp(textOf(k), text, n) == 0;
    }

    std::string tokenText(size_t k) const {
        return k < tokens.size() ? std::string(textOf(k), tokens[k].length) : std::string();
    }

    void appendToken(std::string& out, size_t k) const {
        appendText(out, textOf(k), tokens[k].length);
    }

    // The tokens from `from` to before `to`, each as written.
    void appendTokens(std::string& out, size_t from, size_t to) const {
        for (size_t k = from; k < to && k < tokens.size(); ++k)
            appendToken(out, k);
    }

    void report(Problem p) {
        if (problem == noProblem)
            problem = p;
    }

    static bool endsDeclaration(int c) { return c == tokenEnd || c == ';'; }

    // Whether a brace comes after `k` before any ";".
    bool bodyFollows(size_t k) const {
        for (; k < tokens.size() && code(k) != ';'; ++k)
            if (code(k) == '{')
                return true;
        return false;
    }

    // Past the bracket at `k` and everything it encloses (to the end of the
    // text when it is not closed).
    size_t pastGroup(size_t k) const {
        return tokens[k].match != none && tokens[k].match > k ? tokens[k].match + 1 : tokens.size();
    }

    // Attributes and specifiers that say nothing about the declaration's
    // type: "[[...]]", "__attribute__((...))", "alignas(...)".
    bool skipAttribute() {
        if (code(i) == '[' && code(i + 1) == '[') {
            i = pastGroup(i);
            return true;
        }
        if (code(i) == codeAttribute) {
            ++i;
            if (code(i) == '(')
                i = pastGroup(i);
            return true;
        }
        return false;
    }

    // Template heads, their constraints and attributes before the
    // declaration.
    void skipPrefixes() {
        for (;;) {
            if (skipAttribute())
                continue;
            if (code(i) == codeTemplate) {
                ++i;
                if (code(i) == '<')
                    i = pastGroup(i);
                continue;
            }
            if (code(i) == codeRequires) {
                ++i;
                skipConstraint();
                continue;
            }
            return;
        }
    }

    // "C<T> && (!D<T>) || E": terms joined by "&&" and "||".
    void skipConstraint() {
        for (;;) {
            while (code(i) == '!')
                ++i;
            if (code(i) == '(') {
                i = pastGroup(i);
            } else if (code(i) == codeRequires) {
                ++i;
                if (code(i) == '(')
                    i = pastGroup(i);
                if (code(i) == '{')
                    i = pastGroup(i);
            } else if (startsName(code(i))) {
                Name n;
                readName(n, false);
            } else {
                return;
            }
            const int c = code(i);
            if ((c == '&' || c == '|') && code(i + 1) == c)
                i += 2;
            else
                return;
        }
    }

    // "using Name = type;", "using Base::name;": a record of its own kind.
    void usingDeclaration(std::string& out) {
        nested = true;
        out = "using";
        ++i;
        if (code(i) == codeTypename)
            ++i;
        if (code(i) == codeNamespace) {
            appendText(out, "namespace", 9);
            ++i;
        }
        Name n;
        if (startsName(code(i)))
            readName(n, true);
        appendText(out, n.text.data(), n.text.size());
        name = tokenText(n.last);
    }

    // A possibly qualified name with its template arguments: the whole text,
    // the last part's identifier, and where the part after the last qualifier
    // that names the unit's class begins.
    struct Name {
        std::string text;
        size_t last = none; // the token of the last part's identifier
        size_t afterClass = 0;
        bool lastIsClass = false;
        bool special = false; // a destructor or operator name ends it
    };

    static bool startsName(int c) { return isNameToken(c) || c == codeScope; }

    // Whether the qualifier at `k` ("::") goes on to more of the name.
    bool qualifierGoesOn(size_t k, bool declaratorName) const {
        const int next = code(k + 1);
        return isNameToken(next) || next == codeTemplate ||
               (declaratorName && (next == '~' || next == codeOperator));
    }

    void readName(Name& n, bool declaratorName) {
        if (code(i) == codeScope) {
            n.text += "::";
            ++i;
        }
        for (;;) {
            const int t = code(i);
            if (t == codeTemplate) {
                ++i;
                continue;
            }
            if (declaratorName && t == '~') {
                ++i;
                destructorName(n);
                return;
            }
            if (declaratorName && t == codeOperator) {
                operatorSeen = true;
                n.text.append(textOf(i), tokens[i].length);
                n.last = i;
                n.special = true;
                ++i;
                return;
            }
            if (!isNameToken(t)) {
                if (!n.text.empty())
                    report(noIdentifierAfterScope);
                return;
            }
            const bool isClass = t == codeClassName;
            n.lastIsClass = isClass;
            n.last = i;
            n.text.append(textOf(i), tokens[i].length);
            ++i;
            if (code(i) == '<' && tokens[i].match != none) {
                const size_t close = tokens[i].match;
                appendTokens(n.text, i, close + 1);
                i = close + 1;
            }
            if (code(i) != codeScope)
                return;
            if (!qualifierGoesOn(i, declaratorName)) {
                // "A::*" begins a pointer to member, "A::~A" and
                // "A::operator" a declarator; anything else is a fault.
                const int next = code(i + 1);
                if (next != '*' && next != '~' && next != codeOperator) {
                    report(noIdentifierAfterScope);
                    ++i;
                }
                return;
            }
            n.text += "::";
            ++i;
            if (isClass)
                n.afterClass = n.text.size();
        }
    }

    void destructorName(Name& n) {
        destructorSeen = true;
        n.special = true;
        n.text += '~';
        // Another name than the class's is taken as written: the class may
        // have been named otherwise in its head (an export macro before it).
        if (isNameToken(code(i))) {
            n.text.append(textOf(i), tokens[i].length);
            n.last = i;
            ++i;
        } else {
            report(noClassName);
        }
        if (code(i) == '<' && tokens[i].match != none)
            i = tokens[i].match + 1;
    }

    // A class key with its name, bases and body.
    void classSpecifier(Specifiers& s, std::string& type) {
        const int key = code(i);
        s.classKey = key;
        s.keyText = i;
        ++i;
        if (key == codeEnum && (code(i) == codeClass || code(i) == codeStruct))
            ++i;
        while (skipAttribute()) {
        }
        Name n;
        if (startsName(code(i)))
            readName(n, false);
        s.keyName = n.last;
        if (code(i) == codeVirtSpecifier)
            ++i;
        if (code(i) == ':') {
            // Bases, or an enumeration's underlying type, up to the body.
            while (i < tokens.size() && code(i) != '{' && code(i) != ';') {
                const int c = code(i);
                i = c == '(' || c == '[' || (c == '<' && tokens[i].match != none) ? pastGroup(i)
                                                                                  : i + 1;
            }
        }
        const bool body = code(i) == '{';
        if (body)
            i = pastGroup(i);
        if (n.text.empty() && !body)
            report(noIdentifier);
        // The elaborated type as the declaration names it ("struct Node");
        // the word "class" is left out.
        if (key != codeClass)
            appendToken(type, s.keyText);
        appendText(type, n.text.data(), n.text.size());
    }

    // Whether the parenthesis at `k` begins a declarator in parentheses, as
    // in "(*f)(int)" or "(&a)[4]", rather than a parameter list.
    bool nestedDeclarator(size_t k) const {
        const int next = code(k + 1);
        if (next == '*' || next == '&')
            return true;
        // "(Class::*f)", a pointer to a member.
        size_t j = k + 1;
        while (isNameToken(code(j)) && code(j + 1) == codeScope)
            j += 2;
        return j > k + 1 && code(j) == '*';
    }

    // The specifiers and the type of a declaration, into `s.type`. With
    // `typeFirst` (parameters) the first name is always a type; otherwise a
    // name directly followed by a parameter list begins the declarator. A
    // name that a further type word follows is a macro and left out.
    void declSpecifiers(Specifiers& s, bool typeFirst) {
        std::string& type = s.type;
        size_t lastNameAt = none;
        size_t lastNameEnd = 0;
        auto dropMacro = [&] {
            if (lastNameAt == none)
                return;
            type.erase(lastNameAt, lastNameEnd - lastNameAt);
            // The blank that stood between the macro and a word goes too
            // unless two words now meet there.
            auto wordAt = [&type](size_t k) {
                return k < type.size() && isWordCharacter(static_cast<uint8_t>(type[k]));
            };
            if (lastNameAt < type.size() && type[lastNameAt] == ' ' &&
                !(lastNameAt != 0 && wordAt(lastNameAt - 1) && wordAt(lastNameAt + 1)))
                type.erase(lastNameAt, 1);
            else if (lastNameAt != 0 && type[lastNameAt - 1] == ' ' && !wordAt(lastNameAt))
                type.erase(lastNameAt - 1, 1);
            lastNameAt = none;
        };
        for (;;) {
            const int t = code(i);
            if (t == tokenEnd)
                return;
            if (isSpecifier(t)) {
                member.specifier = static_cast<uint16_t>(t);
                ++i;
                continue;
            }
            if (t == codeTypedef) {
                s.typedefSeen = true;
                ++i;
                continue;
            }
            if (t == codeTypename) {
                ++i;
                continue;
            }
            if (skipAttribute())
                continue;
            if (t == codeConst || t == codeVolatile) {
                appendToken(type, i);
                ++i;
                continue;
            }
            if (isTypeWord(t)) {
                dropMacro();
                appendToken(type, i);
                s.sawType = true;
                ++i;
                continue;
            }
            if (isClassKey(t)) {
                dropMacro();
                classSpecifier(s, type);
                s.sawType = true;
                continue;
            }
            if (t == codeDecltype) {
                dropMacro();
                const size_t from = i;
                ++i;
                if (code(i) == '(')
                    i = pastGroup(i);
                appendTokens(type, from, i);
                s.sawType = true;
                continue;
            }
            if (!startsName(t))
                return;
            const size_t at = i;
            Name n;
            readName(n, false);
            const int next = code(i);
            // "A::~A", "A::operator=", "A::*p": the declarator begins here.
            if (next == codeScope) {
                i = at;
                return;
            }
            if (s.sawType && isNameToken(next) && isCallingConvention(n.text))
                continue;
            bool isType;
            if (next == '(')
                isType = !s.sawType && (typeFirst || nestedDeclarator(i));
            else if (isNameToken(next) || isTypeWord(next) || isClassKey(next) ||
                     next == codeDecltype || next == '*' || next == '&' || next == codeConst ||
                     next == codeVolatile || next == codeEllipsis || next == codeOperator)
                // No declared name is followed by these: the name is a type,
                // and a name before it a macro ("INLINE const Shape* get()").
                isType = true;
            else
                isType = !s.sawType;
            if (!isType) {
                i = at;
                return;
            }
            if (s.sawType)
                dropMacro();
            const size_t before = type.size();
            appendText(type, n.text.data(), n.text.size());
            lastNameAt = before;
            if (lastNameAt < type.size() && type[lastNameAt] == ' ')
                ++lastNameAt;
            lastNameEnd = type.size();
            s.sawType = true;
        }
    }

    // A declarator: pointer and reference marks, the declared name (dropped
    // unless `withName`), and its array and function parts. `isFunction`
    // becomes true when the name is directly followed by a parameter list.
    void declarator(std::string& out, bool withName, bool& isFunction, bool& named) {
        for (;;) {
            const int t = code(i);
            if (t == '*' || t == '&') {
                out += static_cast<char>(t);
                ++i;
            } else if (t == codeConst || t == codeVolatile) {
                appendToken(out, i);
                ++i;
            } else if (t == codeEllipsis) {
                out += "...";
                ++i;
            } else if (skipAttribute()) {
            } else if (isNameToken(t) && code(i + 1) == codeScope && memberPointer(i)) {
                while (isNameToken(code(i)) && code(i + 1) == codeScope) {
                    appendToken(out, i);
                    out += "::";
                    i += 2;
                }
            } else {
                break;
            }
        }
        bool direct = false;
        const int t = code(i);
        if (t == '(' && nestedDeclarator(i) && nesting >= maxNesting) {
            i = pastGroup(i);
            return;
        }
        if (t == '(' && nestedDeclarator(i)) {
            ++nesting;
            out += '(';
            const size_t close = tokens[i].match;
            ++i;
            bool inner = false;
            declarator(out, withName, inner, named);
            --nesting;
            if (close == none) {
                report(noClose);
                return;
            }
            i = close;
            out += ')';
            ++i;
            isFunction = inner;
        } else if (t == '~' || t == codeOperator || startsName(t)) {
            Name n;
            readName(n, true);
            named = true;
            direct = true;
            if (withName) {
                appendText(out, n.text.data() + n.afterClass, n.text.size() - n.afterClass);
                if (name.empty()) {
                    name = tokenText(n.last);
                    constructor = n.lastIsClass && !n.special;
                }
            }
        }
        for (bool first = true;; first = false) {
            const int c = code(i);
            if (c == '(') {
                parameterList(out);
                if (first && direct)
                    isFunction = true;
                if (isFunction && withName)
                    return;
                qualifiers(out);
            } else if (c == '[' && code(i + 1) != '[') {
                i = pastGroup(i);
                out += "[]";
            } else {
                return;
            }
        }
    }

    // "Class::*": a pointer to a member begins at `k`.
    bool memberPointer(size_t k) const {
        while (isNameToken(code(k)) && code(k + 1) == codeScope)
            k += 2;
        return code(k) == '*';
    }

    void parameterList(std::string& out) {
        const size_t close = tokens[i].match;
        const size_t end = close != none ? close : tokens.size();
        if (close == none)
            report(noClose);
        if (nesting >= maxNesting) {
            out += "()";
            i = end < tokens.size() ? end + 1 : end;
            return;
        }
        ++nesting;
        ++i;
        out += '(';
        // "(void)" declares no parameter.
        const bool noParameters = i + 1 == end && code(i) == codeOtherType && textIs(i, "void");
        if (!noParameters && i < end) {
            for (;;) {
                parameter(out, end);
                if (i < end && code(i) == ',') {
                    out += ',';
                    ++i;
                    continue;
                }
                break;
            }
        }
        out += ')';
        i = end < tokens.size() ? end + 1 : end;
        --nesting;
    }

    void parameter(std::string& out, size_t end) {
        while (skipAttribute()) {
        }
        if (code(i) == codeEllipsis) {
            out += "...";
            ++i;
        } else {
            Specifiers s;
            declSpecifiers(s, true);
            std::string declared;
            bool isFunction = false;
            bool named = false;
            declarator(declared, false, isFunction, named);
            dropTopLevelQualifier(s.type, declared);
            appendText(out, s.type.data(), s.type.size());
            appendText(out, declared.data(), declared.size());
        }
        // A default value, and whatever else stands before the next parameter.
        skipTo(end, ',');
    }

    // A parameter's own "const" or "volatile" ("const int n", "char* const
    // p") is no part of the function's type: declaration and definition may
    // differ in it.
    static void dropTopLevelQualifier(std::string& type, std::string& declared) {
        auto dropEnd = [](std::string& text) {
            for (const char* word : {"const", "volatile"}) {
                const size_t n = std::strlen(word);
                if (text.size() >= n && text.compare(text.size() - n, n, word) == 0 &&
                    (text.size() == n ||
                     !isWordCharacter(static_cast<uint8_t>(text[text.size() - n - 1])))) {
                    text.erase(text.size() - n);
                    if (!text.empty() && text.back() == ' ')
                        text.pop_back();
                    return true;
                }
            }
            return false;
        };
        if (!declared.empty()) {
            if (declared.back() != ')' && declared.back() != ']')
                while (dropEnd(declared)) {
                }
            return;
        }
        while (dropEnd(type)) {
        }
        for (const char* word : {"const ", "volatile "}) {
            const size_t n = std::strlen(word);
            while (type.size() > n && type.compare(0, n, word) == 0)
                type.erase(0, n);
        }
    }

    // Moves on to the next `stop` or `;` outside brackets, or to `end`.
    void skipTo(size_t end, int stop) {
        while (i < end) {
            const int c = code(i);
            if (c == stop || c == ';')
                return;
            i = c == '(' || c == '[' || c == '{' || (c == '<' && tokens[i].match != none)
                    ? pastGroup(i)
                    : i + 1;
        }
        if (i > end)
            i = end;
    }

    // What follows a function's parameter list: qualifiers that tell
    // overloads apart ("const", "&") are kept, a trailing return type too;
    // "noexcept", "throw(...)", "override", "final" and attributes are not.
    void qualifiers(std::string& out) {
        for (;;) {
            const int t = code(i);
            if (t == codeConst || t == codeVolatile) {
                appendToken(out, i);
                ++i;
            } else if (t == '&') {
                out += '&';
                ++i;
            } else if (t == codeNoexcept) {
                ++i;
                if (code(i) == '(')
                    i = pastGroup(i);
            } else if (t == codeVirtSpecifier) {
                ++i;
            } else if (t == tokenIdent) {
                // An annotation macro ("_IRR_OVERRIDE_", "LOCKS_REQUIRED(mu)").
                ++i;
                if (code(i) == '(')
                    i = pastGroup(i);
            } else if (skipAttribute()) {
            } else if (t == codeArrow) {
                out += "->";
                ++i;
                Specifiers s;
                declSpecifiers(s, true);
                appendText(out, s.type.data(), s.type.size());
                bool isFunction = false;
                bool named = false;
                declarator(out, false, isFunction, named);
            } else {
                return;
            }
        }
    }

    void functionTail(std::string& out) {
        qualifiers(out);
        if (code(i) == codeRequires) {
            ++i;
            skipConstraint();
        }
    }

    // The declarators after the first one ("int a, *b;"), each named.
    void moreDeclarators(std::string& out) {
        for (;;) {
            // A bit field's width, an initialiser: not part of the signature.
            if (code(i) == ':' || code(i) == '=') {
                skipTo(tokens.size(), ',');
            } else if (code(i) == '{') {
                i = pastGroup(i);
            }
            if (code(i) != ',')
                return;
            out += ',';
            ++i;
            bool isFunction = false;
            bool named = false;
            declarator(out, true, isFunction, named);
            if (isFunction)
                qualifiers(out);
        }
    }
};
} // namespace

void BrowseFile::analyseMember(Thunk& member) {
    analyseMember(member, nullptr, -1);
}

void BrowseFile::analyseMember(Thunk& member, const FoldedReader* scan, int32_t inputAt) {
    buildTokenTables();
    member.setStreams(nullptr, nullptr);
    member.seek(0);
    if (memberTokens == nullptr)
        return;
    // The class name is told by comparing the words read with it: changing
    // the token set for each unit would rebuild its tables each time.
    memberTokens->prepare();
    member.tokens = memberTokens;
    member.flags |= Thunk::skipComments;

    const uint16_t kind = member.memberKind;
    if (kind == Thunk::dataMember || kind == Thunk::memberFunction ||
        kind == Thunk::friendFunction) {
        Reader(member, className, scan, inputAt).readAll();
        Analysis analysis(member);
        analysis.run(kind != Thunk::dataMember);
        if (scan != nullptr) {
            // Kept with the unit's other names, as long as its records.
            const int source = readsSource(*scan);
            auto borrow = [&](String& s, const std::string& text) {
                const uint32_t n = static_cast<uint32_t>(text.size());
                s.borrowStorage(keepName(source, text.data(), n), n + 1);
                s.length = n;
            };
            borrow(member.signature, signatureText);
            borrow(member.memberName, analysis.name);
        } else {
            member.signature.put(signatureText.c_str());
            member.setMemberName(analysis.name.c_str());
        }
        if (analysis.nested) {
            member.memberKind = Thunk::nestedType;
        } else if (analysis.function) {
            if (kind == Thunk::dataMember)
                member.memberKind = Thunk::memberFunction;
        } else if (kind != Thunk::friendFunction) {
            member.memberKind = Thunk::dataMember;
        }
        if (member.memberKind != Thunk::memberFunction &&
            member.memberKind != Thunk::friendFunction)
            member.hasBody = 0;
        if (analysis.pure && member.memberKind != Thunk::dataMember) {
            member.flags |= Thunk::pureMember;
            flags |= abstractClass;
        }
        static const char* const messages[] = {
            "",
            "expecting '(': `",
            "expecting ')': `",
            "expecting identifier:`",
            "expecting identifier: `",
            "expecting class typedef: `",
        };
        if (analysis.problem != noProblem)
            reportMember(messages[analysis.problem], member, firstTokenAt);
    }
    member.seek(0);
    member.releaseTokenRoom();
}

void BrowseFile::beginLineCount() {
    memberOffset = -1;
    countedOffset = 0;
    countedLine = 1;
}

uint32_t BrowseFile::lineAt(int32_t offset) {
    const FoldedReader* scanned = scanning();
    if (offset < 0 || scanned == nullptr || static_cast<uint32_t>(offset) > scanned->textSize())
        return 0;
    if (offset < countedOffset) {
        countedOffset = 0;
        countedLine = 1;
    }
    // Counted in the text being scanned, from the last line asked for.
    const uint8_t* from = scanned->text() + countedOffset;
    const uint8_t* to = scanned->text() + offset;
    for (const uint8_t* p = from; p < to; ++p) {
        p = static_cast<const uint8_t*>(std::memchr(p, '\n', static_cast<size_t>(to - p)));
        if (p == nullptr)
            break;
        ++countedLine;
    }
    countedOffset = offset;
    return countedLine;
}

void BrowseFile::reportMember(const char* message, const Thunk& member, uint32_t at) {
    // The line of the declaration itself, after its leading comments.
    if (at > member.length)
        at = member.length;
    uint32_t end = at;
    while (end < member.length && member.data[end] != '\n' && member.data[end] != '\r')
        ++end;
    uint32_t line = 0;
    if (memberOffset >= 0 && scanning() != nullptr) {
        line = lineAt(memberOffset);
        if (line != 0)
            for (uint32_t k = 0; k < at; ++k)
                line += member.data[k] == '\n' ? 1 : 0;
    }
    std::string text;
    if (name.length != 0) {
        text = name.text();
        if (line != 0)
            text += ":" + std::to_string(line);
        text += ": ";
    }
    text += message;
    // The whole message stays within what the error printer keeps.
    constexpr size_t room = 295;
    for (uint32_t k = at; k < end && text.size() < room; ++k) {
        const uint8_t c = member.data[k];
        text += c < ' ' || c == 127 ? ' ' : static_cast<char>(c);
    }
    if (text.size() >= room && at < end)
        text += "...";
    text += "'\n";
    printError("%s", text.c_str());
    if (text.size() > 300)
        printError("\n");
}
