// Member declarations as written, their names, and enumeration values.
#include "documentation/DeclarationText.h"

#include "reading/TokenTables.h"

#include <cstring>
#include <utility>

namespace {
/// Letters, digits, '_' and the bytes of non-ASCII characters.
constexpr ByteTable wordOrWide([](uint8_t c) { return isWordCharacter(c) || c >= 0x80; });

bool isWord(uint8_t c) {
    return wordOrWide[c] != 0;
}

bool isSpace(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

/// Walks code byte by byte and hands out what a reader of the declaration
/// sees: comments and preprocessor lines left out, literals whole, and a
/// run of blanks as one (a "soft" one where a line break or a comment stood,
/// dropped next to brackets and separators).
class CodeWalker {
public:
    CodeWalker(const uint8_t* data, uint32_t size, uint32_t from) : t(data), n(size), i(from) {
        lineStart = from == 0 || t[from - 1] == '\n';
    }

    /// Moves to the next byte of code; false at the end. Sets `at` to it
    /// and `blank` when blanks stood before it.
    bool next() {
        blank = 0;
        while (i < n) {
            const uint8_t c = t[i];
            if (c == '\n') {
                blank = 2;
                lineStart = true;
                ++i;
            } else if (isSpace(c)) {
                blank = blank == 0 ? 1 : blank;
                ++i;
            } else if (c == '#' && lineStart) {
                while (i < n && t[i] != '\n') {
                    if (t[i] == '\\' && i + 1 < n && (t[i + 1] == '\n' || t[i + 1] == '\r'))
                        ++i;
                    ++i;
                }
                blank = 2;
            } else if (c == '/' && i + 1 < n && t[i + 1] == '/') {
                while (i < n && t[i] != '\n')
                    ++i;
                blank = 2;
            } else if (c == '/' && i + 1 < n && t[i + 1] == '*') {
                i += 2;
                while (i + 1 < n && !(t[i] == '*' && t[i + 1] == '/'))
                    ++i;
                i = i + 1 < n ? i + 2 : n;
                blank = 2;
            } else {
                lineStart = false;
                at = i;
                return true;
            }
        }
        at = n;
        return false;
    }

    /// Past the literal opening at `at` (a raw string whole); `i` is left
    /// behind it and the literal's bytes are [at, i).
    void skipLiteral() {
        const uint8_t quote = t[at];
        i = at + 1;
        if (quote == '"' && at > 0 && t[at - 1] == 'R') {
            uint32_t open = i;
            while (open < n && t[open] != '(' && t[open] != '"' && open - i < 16)
                ++open;
            if (open < n && t[open] == '(') {
                std::string close = ")" + std::string(reinterpret_cast<const char*>(t + i), open - i) + "\"";
                for (uint32_t k = open + 1; k + close.size() <= n; ++k)
                    if (t[k] == ')' && std::string(reinterpret_cast<const char*>(t + k), close.size()) == close) {
                        i = k + static_cast<uint32_t>(close.size());
                        return;
                    }
                i = n;
                return;
            }
        }
        while (i < n && t[i] != quote && t[i] != '\n') {
            if (t[i] == '\\' && i + 1 < n)
                ++i;
            ++i;
        }
        if (i < n && t[i] == quote)
            ++i;
    }

    /// Whether the byte at `at` opens a literal (a quote after a digit
    /// separates digits: 1'000).
    bool literalHere() const {
        return t[at] == '"' || (t[at] == '\'' && !(at > 0 && t[at - 1] >= '0' && t[at - 1] <= '9'));
    }

    /// Appends the byte at `at` (or the literal there) to `out`, with the
    /// blank before it as the walk found it; leaves `i` past it.
    void emit(std::string& out) {
        if (blank != 0 && !out.empty()) {
            const char last = out.back();
            const char c = static_cast<char>(t[at]);
            const bool tight = blank == 2 && (last == '(' || last == '[' || c == ')' || c == ']' ||
                                              c == ',' || c == ';');
            if (!tight)
                out += ' ';
        }
        if (literalHere()) {
            skipLiteral();
            out.append(reinterpret_cast<const char*>(t + at), i - at);
        } else if (isWord(t[at])) {
            // A word's bytes follow one another with nothing to look at.
            i = at + 1;
            while (i < n && isWord(t[i]))
                ++i;
            out.append(reinterpret_cast<const char*>(t + at), i - at);
        } else {
            out += static_cast<char>(t[at]);
            i = at + 1;
        }
    }

    const uint8_t* t;
    uint32_t n;
    uint32_t i;
    uint32_t at = 0;
    int blank = 0;
    bool lineStart = true;
};

/// `text` without the qualifiers of the class `className` (`List::`,
/// `List<T>::`, and the namespaces written before them: `ns::List::`).
std::string withoutClassQualifier(std::string text, const std::string& className) {
    if (className.empty() || text.find(className) == std::string::npos)
        return text;
    std::string out;
    const std::size_t n = text.size();
    std::size_t copied = 0;
    for (std::size_t i = 0; i < n;) {
        if (!isWord(static_cast<uint8_t>(text[i]))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < n && isWord(static_cast<uint8_t>(text[j])))
            ++j;
        if (text.compare(i, j - i, className) == 0 && j - i == className.size()) {
            std::size_t k = j;
            if (k < n && text[k] == '<') {
                int depth = 0;
                for (; k < n; ++k) {
                    if (text[k] == '<')
                        ++depth;
                    else if (text[k] == '>' && --depth == 0)
                        break;
                }
                k = k < n ? k + 1 : j;
            }
            if (k + 1 < n && text[k] == ':' && text[k + 1] == ':') {
                // The namespaces written before the class go with it.
                std::size_t from = i;
                while (from >= 2 && text[from - 1] == ':' && text[from - 2] == ':') {
                    std::size_t w = from - 2;
                    while (w > copied && isWord(static_cast<uint8_t>(text[w - 1])))
                        --w;
                    if (w == from - 2)
                        break;
                    from = w;
                }
                out.append(text, copied, from - copied);
                copied = k + 2;
                i = copied;
                continue;
            }
        }
        i = j;
    }
    out.append(text, copied, std::string::npos);
    return out;
}

/// The identifier that a declarator names: the one inside its first
/// parentheses for a pointer to a function (`(*cb)(int)`), else its last
/// one outside brackets.
std::string declaratorName(const std::string& d) {
    std::string last;
    int depth = 0;
    for (std::size_t i = 0; i < d.size();) {
        const uint8_t c = static_cast<uint8_t>(d[i]);
        if (c == '(' && depth == 0 && d.find_first_of("*&", i) != std::string::npos) {
            std::size_t k = i + 1;
            while (k < d.size() && (d[k] == '*' || d[k] == '&' || d[k] == ' '))
                ++k;
            std::size_t e = k;
            while (e < d.size() && isWord(static_cast<uint8_t>(d[e])))
                ++e;
            if (e > k)
                return d.substr(k, e - k);
        }
        if (c == '(' || c == '<' || c == '[')
            ++depth;
        else if ((c == ')' || c == '>' || c == ']') && depth > 0)
            --depth;
        if (isWord(c) && !(c >= '0' && c <= '9')) {
            std::size_t e = i;
            while (e < d.size() && isWord(static_cast<uint8_t>(d[e])))
                ++e;
            if (depth == 0)
                last = d.substr(i, e - i);
            i = e;
            continue;
        }
        ++i;
    }
    return last;
}
} // namespace

std::string DeclarationText::read(const uint8_t* text, uint32_t n, uint32_t at, Shape shape,
                                  const std::string& className) {
    std::string out;
    if (text == nullptr || at >= n)
        return out;
    CodeWalker walk(text, n, at);
    int depth = 0;
    bool parameters = false;
    while (walk.next()) {
        const uint8_t c = text[walk.at];
        if (depth == 0) {
            if (c == ';') {
                if (shape != function)
                    walk.emit(out);
                break;
            }
            if (c == '{' && shape != data)
                break;
            // A constructor's initialiser list is no part of its declaration.
            if (c == ':' && shape == function && parameters &&
                !(walk.at + 1 < n && text[walk.at + 1] == ':') && text[walk.at - 1] != ':')
                break;
        }
        if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
            --depth;
            if (depth == 0 && c == ')')
                parameters = true;
        }
        walk.emit(out);
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return withoutClassQualifier(std::move(out), className);
}

namespace {
/// Whether the declaration begins with a class key (`enum` included).
bool beginsWithClassKey(const std::string& d) {
    for (const char* key : {"class", "struct", "union", "enum"}) {
        const std::size_t n = std::strlen(key);
        if (d.compare(0, n, key) == 0 && (d.size() == n || !isWord(static_cast<uint8_t>(d[n]))))
            return true;
    }
    return false;
}

/// Where the body of the type a declaration defines ends (past its '}'), or 0
/// when it defines none.
std::size_t pastTypeBody(const std::string& d) {
    if (!beginsWithClassKey(d))
        return 0;
    const std::size_t open = d.find('{');
    if (open == std::string::npos)
        return 0;
    int depth = 0;
    for (std::size_t i = open; i < d.size(); ++i) {
        if (d[i] == '{')
            ++depth;
        else if (d[i] == '}' && --depth == 0)
            return i + 1;
    }
    return 0;
}
} // namespace

bool DeclarationText::definesType(const std::string& declaration) {
    return pastTypeBody(declaration) != 0;
}

std::string DeclarationText::typeName(const std::string& declaration) {
    const std::string& d = declaration;
    std::size_t i = 0;
    // Past a template head.
    if (d.compare(0, 8, "template") == 0 && d.find('<') != std::string::npos) {
        // A '>' inside parentheses compares (N = (1 > 2)).
        int depth = 0;
        int parens = 0;
        for (i = d.find('<'); i < d.size(); ++i) {
            if (d[i] == '(')
                ++parens;
            else if (d[i] == ')' && parens > 0)
                --parens;
            else if (parens == 0 && d[i] == '<')
                ++depth;
            else if (parens == 0 && d[i] == '>' && --depth == 0)
                break;
        }
        for (++i; i < d.size() && d[i] == ' ';)
            ++i;
        if (i >= d.size())
            return std::string();
    }
    const std::size_t head = i;
    // Past the keyword: "enum class" and "enum struct" take two.
    for (int words = 0; words < 2 && beginsWithClassKey(d.substr(i)); ++words) {
        while (i < d.size() && isWord(static_cast<uint8_t>(d[i])))
            ++i;
        while (i < d.size() && d[i] == ' ')
            ++i;
    }
    if (i == head)
        return std::string();
    std::string last;
    while (i < d.size()) {
        const char c = d[i];
        if (c == '{' || c == ';' || c == '<' || (c == ':' && d.compare(i, 2, "::") != 0))
            break;
        if (c == ':') {
            i += 2;
            continue;
        }
        // Attributes and macro arguments, [[...]] and alignas(8).
        if (c == '(' || c == '[') {
            const char close = c == '(' ? ')' : ']';
            int depth = 0;
            for (; i < d.size(); ++i) {
                if (d[i] == c)
                    ++depth;
                else if (d[i] == close && --depth == 0)
                    break;
            }
            ++i;
            last.clear();
            continue;
        }
        if (!isWord(static_cast<uint8_t>(c))) {
            ++i;
            continue;
        }
        std::size_t e = i;
        while (e < d.size() && isWord(static_cast<uint8_t>(d[e])))
            ++e;
        std::string word = d.substr(i, e - i);
        if (word != "final" && word != "alignas")
            last = std::move(word);
        i = e;
    }
    return last;
}

std::vector<std::string> DeclarationText::names(const std::string& whole) {
    std::vector<std::string> found;
    // A type defined in the declaration: its declarators follow its body.
    const std::size_t body = pastTypeBody(whole);
    const std::string declaration = body == 0 ? whole : whole.substr(body);
    std::size_t end = declaration.size();
    if (end > 0 && declaration[end - 1] == ';')
        --end;
    // Declarators are apart by the commas outside brackets; each ends at its
    // initialiser, bounds or bit width.
    int depth = 0;
    // The declarator is its bytes from `from` up to where it is cut.
    std::size_t from = 0;
    std::size_t cut = std::string::npos;
    for (std::size_t i = 0; i <= end; ++i) {
        const char c = i < end ? declaration[i] : ',';
        if (depth == 0 && c == ',') {
            const std::size_t to = cut != std::string::npos ? cut : i;
            std::string name = declaratorName(declaration.substr(from, to - from));
            if (!name.empty())
                found.push_back(name);
            from = i + 1;
            cut = std::string::npos;
            continue;
        }
        const bool single = c == ':' && (i + 1 >= end || declaration[i + 1] != ':') &&
                            (i == 0 || declaration[i - 1] != ':');
        if (depth == 0 && cut == std::string::npos && (c == '=' || c == '{' || c == '[' || single))
            cut = i;
        if (c == '(' || c == '[' || c == '{' || c == '<')
            ++depth;
        else if ((c == ')' || c == ']' || c == '}' || c == '>') && depth > 0)
            --depth;
    }
    return found;
}

std::vector<std::string> DeclarationText::namesAfterBody(const uint8_t* text, uint32_t n,
                                                         uint32_t at) {
    if (text == nullptr || at >= n)
        return {};
    CodeWalker walk(text, n, at);
    int depth = 0;
    bool closed = false;
    std::string after;
    while (walk.next()) {
        const uint8_t c = text[walk.at];
        if (!closed) {
            if (c == ';' && depth == 0)
                return {};
            if (c == '{')
                ++depth;
            else if (c == '}' && depth > 0 && --depth == 0)
                closed = true;
            if (walk.literalHere())
                walk.skipLiteral();
            else
                walk.i = walk.at + 1;
            continue;
        }
        if (c == ';')
            break;
        walk.emit(after);
    }
    return closed ? names(after) : std::vector<std::string>();
}

namespace {
/// Where the parenthesis that `open` opens closes (the end when none does).
std::size_t closingParenthesis(const std::string& d, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < d.size(); ++i) {
        if (d[i] == '(')
            ++depth;
        else if (d[i] == ')' && --depth == 0)
            return i;
    }
    return d.size();
}

/// Whether the parentheses at `open` are the arguments of a macro written
/// before the declaration (DEPRECATED("use g") int f()): a type follows them,
/// where a function's parameters are followed by its qualifiers or nothing.
bool isMacroCall(const std::string& d, std::size_t open) {
    std::size_t k = closingParenthesis(d, open) + 1;
    while (k < d.size() && d[k] == ' ')
        ++k;
    if (k >= d.size() || !isWord(static_cast<uint8_t>(d[k])) || d.find('(', k) == std::string::npos)
        return false;
    std::size_t e = k;
    while (e < d.size() && isWord(static_cast<uint8_t>(d[e])))
        ++e;
    const std::string word = d.substr(k, e - k);
    for (const char* q : {"const", "volatile", "noexcept", "throw", "override", "final", "mutable",
                          "requires", "try", "decltype"})
        if (word == q)
            return false;
    return true;
}
} // namespace

std::string DeclarationText::functionName(const std::string& declaration) {
    // An operator's name runs from "operator" to its parameters.
    for (std::size_t op = declaration.find("operator"); op != std::string::npos;
         op = declaration.find("operator", op + 1)) {
        const std::size_t after = op + 8;
        if ((op > 0 && isWord(static_cast<uint8_t>(declaration[op - 1]))) ||
            (after < declaration.size() && isWord(static_cast<uint8_t>(declaration[after])) &&
             declaration[after] != ' '))
            continue;
        std::size_t open = declaration.find('(', after + (declaration.compare(after, 2, "()") == 0 ? 2 : 0));
        if (declaration.compare(after, 3, " ()") == 0)
            open = declaration.find('(', after + 3);
        // Blanks stay only between words (operator const char*).
        std::string name = "operator";
        for (std::size_t k = after; k < open && k < declaration.size(); ++k)
            if (declaration[k] != ' ')
                name += declaration[k];
            else if (k + 1 < open && isWord(static_cast<uint8_t>(declaration[k + 1])) &&
                     isWord(static_cast<uint8_t>(name.back())))
                name += ' ';
        return name;
    }
    int depth = 0;
    for (std::size_t i = 0; i < declaration.size(); ++i) {
        const char c = declaration[i];
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        if (c != '(' || depth != 0)
            continue;
        if (isMacroCall(declaration, i)) {
            i = closingParenthesis(declaration, i);
            continue;
        }
        std::size_t end = i;
        while (end > 0 && declaration[end - 1] == ' ')
            --end;
        std::size_t from = end;
        while (from > 0 && isWord(static_cast<uint8_t>(declaration[from - 1])))
            --from;
        // A destructor is named with its '~'.
        std::size_t tilde = from;
        while (tilde > 0 && declaration[tilde - 1] == ' ')
            --tilde;
        if (tilde > 0 && declaration[tilde - 1] == '~')
            return "~" + declaration.substr(from, end - from);
        return declaration.substr(from, end - from);
    }
    return std::string();
}

std::vector<DeclarationText::Enumerator> DeclarationText::enumerators(const uint8_t* text,
                                                                      uint32_t n, uint32_t at) {
    std::vector<Enumerator> values;
    if (text == nullptr || at + 4 > n)
        return values;
    CodeWalker walk(text, n, at);
    // "enum" (or "typedef enum") first, then the body before any ';'.
    bool isEnum = false;
    for (int words = 0; words < 2 && walk.next(); ++words) {
        uint32_t e = walk.at;
        while (e < n && isWord(text[e]))
            ++e;
        std::string word(reinterpret_cast<const char*>(text + walk.at), e - walk.at);
        walk.i = e > walk.at ? e : walk.at + 1;
        if (word == "enum") {
            isEnum = true;
            break;
        }
        if (word != "typedef")
            break;
    }
    if (!isEnum)
        return values;
    for (;;) {
        if (!walk.next() || text[walk.at] == ';')
            return values;
        if (text[walk.at] == '{')
            break;
        walk.i = walk.at + 1;
    }
    walk.i = walk.at + 1;
    int depth = 0;
    Enumerator current{std::string(), std::string(), 0};
    bool inValue = false;
    auto finish = [&]() {
        if (!current.name.empty()) {
            while (!current.value.empty() && current.value.back() == ' ')
                current.value.pop_back();
            values.push_back(current);
        }
        current = Enumerator{std::string(), std::string(), 0};
        inValue = false;
    };
    while (walk.next()) {
        const uint8_t c = text[walk.at];
        if (depth == 0 && (c == '}' || c == ',')) {
            finish();
            if (c == '}')
                break;
            walk.i = walk.at + 1;
            continue;
        }
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if ((c == ')' || c == ']' || c == '}') && depth > 0)
            --depth;
        if (inValue) {
            walk.emit(current.value);
            continue;
        }
        if (c == '=' && depth == 0 && !current.name.empty()) {
            inValue = true;
            walk.i = walk.at + 1;
            continue;
        }
        if (current.name.empty() && isWord(c) && !(c >= '0' && c <= '9')) {
            uint32_t e = walk.at;
            while (e < n && isWord(text[e]))
                ++e;
            current.name.assign(reinterpret_cast<const char*>(text + walk.at), e - walk.at);
            current.at = walk.at;
            walk.i = e;
            continue;
        }
        // Attributes and the like after the name are no part of it.
        if (walk.literalHere())
            walk.skipLiteral();
        else
            walk.i = walk.at + 1;
    }
    return values;
}

std::vector<DeclarationText::Member> DeclarationText::members(const uint8_t* text, uint32_t n,
                                                              uint32_t from, uint32_t to,
                                                              uint8_t access) {
    std::vector<Member> out;
    if (text == nullptr || from >= to || to > n)
        return out;
    CodeWalker walk(text, to, from);
    int depth = 0;
    int64_t start = -1;
    std::string words; // the first words of the declaration
    bool isType = false;
    bool hasParameters = false;
    auto finish = [&](uint32_t end) {
        // A friend class is no member.
        if (start >= 0 && !(words.compare(0, 7, "friend ") == 0 && !hasParameters)) {
            const bool isFriend = words.compare(0, 7, "friend ") == 0;
            const Shape shape = isType && !isFriend ? type : hasParameters ? function : data;
            out.push_back(Member{static_cast<uint32_t>(start), end, access, shape, isFriend});
        }
        start = -1;
        words.clear();
        isType = false;
        hasParameters = false;
    };
    while (walk.next()) {
        const uint32_t at = walk.at;
        const uint8_t c = text[at];
        if (walk.literalHere()) {
            walk.skipLiteral();
            continue;
        }
        walk.i = at + 1;
        if (depth == 0 && start < 0) {
            if (c == ';')
                continue;
            // An access label ends at its colon (Qt's "public slots:" too).
            if (isWord(c)) {
                uint32_t e = at;
                while (e < to && isWord(text[e]))
                    ++e;
                const std::string word(reinterpret_cast<const char*>(text + at), e - at);
                uint32_t k = e;
                while (k < to && isSpace(text[k]))
                    ++k;
                if ((word == "public" || word == "protected" || word == "private") && k < to &&
                    (text[k] == ':' || isWord(text[k]))) {
                    uint32_t colon = k;
                    while (colon < to && text[colon] != ':' && text[colon] != ';' && text[colon] != '{')
                        ++colon;
                    if (colon < to && text[colon] == ':' && !(colon + 1 < to && text[colon + 1] == ':')) {
                        access = word == "public" ? 0 : word == "protected" ? 1 : 2;
                        walk.i = colon + 1;
                        continue;
                    }
                }
            }
            start = at;
        }
        if (isWord(c) && words.size() < 64) {
            uint32_t e = at;
            while (e < to && isWord(text[e]))
                ++e;
            const std::string word(reinterpret_cast<const char*>(text + at), e - at);
            if (depth == 0 && (word == "class" || word == "struct" || word == "union" || word == "enum" ||
                               word == "typedef" || word == "using") && !hasParameters)
                isType = true;
            words += word + " ";
            walk.i = e;
            continue;
        }
        if (c == '(' && depth == 0)
            hasParameters = true;
        if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
            --depth;
            // A function's body ends it; a type's body goes on to its ';'.
            if (c == '}' && depth == 0 && !isType && hasParameters)
                finish(at + 1);
        } else if (c == ';' && depth == 0) {
            finish(at + 1);
        }
    }
    finish(to);
    return out;
}
