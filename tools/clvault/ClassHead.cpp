// Reading a class head, and finding the unit's class in a header.
#include "ClassHead.h"

#include "Thunk.h"

#include "streams/File.h"
#include "streams/Tokens.h"

#include <new>

namespace {

bool isWordByte(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isBlank(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

/// A piece of a head: a word, "::", or one other character.
struct Piece {
    // `::` has a kind of its own so that a lone ':' piece can mark the start of the base list: in
    // `A::B : C` the name runs on past the first and stops at the second. `text` is filled for
    // words alone, and `c` is 0 unless the kind is `other`.
    enum Kind { word, scope, other } kind;
    std::string text;
    uint8_t c;
};

/// The pieces of a head through its brace; comments, literals, preprocessor
/// lines and blanks dropped.
std::vector<Piece> piecesOf(const uint8_t* t, uint32_t n) {
    std::vector<Piece> out;
    // The text begins after the keyword, not at the start of a line.
    bool lineStart = false;
    // Each branch moves `i` itself. Some leave it past `n` on unfinished input, which the `i < n`
    // test ends like a normal finish.
    for (uint32_t i = 0; i < n;) {
        const uint8_t c = t[i];
        if (isBlank(c)) {
            lineStart = lineStart || c == '\n';
            ++i;
            continue;
        }
        // A '#' counts as a directive when nothing but blanks stand between it and the last
        // newline; elsewhere it becomes an ordinary piece. The loop stops on the newline without
        // consuming it, so that the blank branch sets `lineStart` again for a directive on the
        // next line.
        if (c == '#' && lineStart) {
            // To the end of the line, continued over backslash line ends.
            for (; i < n && t[i] != '\n'; ++i)
                if (t[i] == '\\' && i + 1 < n && (t[i + 1] == '\n' || t[i + 1] == '\r'))
                    i += t[i + 1] == '\r' && i + 2 < n && t[i + 2] == '\n' ? 2 : 1;
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < n && t[i + 1] == '/') {
            while (i < n && t[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && t[i + 1] == '*') {
            const uint32_t close = i + 3;
            for (i += 2; i < n && !(i >= close && t[i - 1] == '*' && t[i] == '/'); ++i) {
            }
            ++i;
            continue;
        }
        if (c == '"' || c == '\'') {
            // A newline also ends the literal, so a stray quote costs the rest of its line and not
            // the rest of the head. A backslash skips the character after it, which keeps `\"`
            // from closing the string.
            for (++i; i < n && t[i] != c && t[i] != '\n'; ++i)
                if (t[i] == '\\')
                    ++i;
            ++i;
            continue;
        }
        if (isWordByte(c)) {
            uint32_t start = i;
            while (i < n && isWordByte(t[i]))
                ++i;
            out.push_back(
                {Piece::word, std::string(reinterpret_cast<const char*>(t + start), i - start), 0});
            continue;
        }
        if (c == ':' && i + 1 < n && t[i + 1] == ':') {
            out.push_back({Piece::scope, std::string(), 0});
            i += 2;
            continue;
        }
        out.push_back({Piece::other, std::string(), c});
        ++i;
        // The brace is stored before the loop stops, so it is the last piece and the class body is
        // never split.
        if (c == '{')
            break;
    }
    return out;
}

bool opens(const Piece& p) {
    return p.kind == Piece::other && (p.c == '(' || p.c == '[' || p.c == '<');
}
bool closes(const Piece& p) {
    return p.kind == Piece::other && (p.c == ')' || p.c == ']' || p.c == '>');
}
bool isChar(const Piece& p, uint8_t c) {
    return p.kind == Piece::other && p.c == c;
}

/// The stem of a unit name: after the last directory separator, up to the
/// first dot.
std::string stemOf(const char* unitName) {
    // A null name gives an empty stem. `src/Foo.test.cpp` gives `Foo`: the directory goes first,
    // so that a dot in a folder name can't cut the stem short.
    std::string s = unitName != nullptr ? unitName : "";
    std::size_t slash = s.find_last_of("/\\");
    if (slash != std::string::npos)
        s.erase(0, slash + 1);
    std::size_t dot = s.find('.');
    if (dot != std::string::npos)
        s.erase(dot);
    return s;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters alone, independent of the locale; other bytes must match exactly.
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// Codes of the finding scan's own token set.
enum : int { codeClassWord = 192, codeEnumWord = 195, codeTemplateWord = 224 };

/// The set the finding scan reads with: the structure characters, comments
/// (as control tokens) and preprocessor lines, and three keywords. Plain
/// words are skipped.
Tokens* findTokens() {
    static struct Owner {
        Tokens* set = nullptr;
        Owner() = default;
        Owner(const Owner&) = delete;
        Owner& operator=(const Owner&) = delete;
        ~Owner() {
            if (set != nullptr)
                set->destroy();
        }
    } owner;
    // The set is built on the first successful call and shared by later ones; `owner` destroys it
    // at program exit, so callers only borrow it. If the allocation fails, the pointer stays null
    // and the next call tries again.
    if (owner.set == nullptr) {
        owner.set = new (std::nothrow) Tokens();
        if (owner.set == nullptr)
            return nullptr;
        owner.set->addTokens('{', '}', ';', '<', '>', '(', ')', Thunk::directiveMark, tokenControl,
                             0);
        owner.set->addKeyword(codeClassWord, "class");
        owner.set->addKeyword(codeEnumWord, "enum");
        owner.set->addKeyword(codeTemplateWord, "template");
        owner.set->prepare();
    }
    return owner.set;
}

} // namespace

// Splits the text into pieces, then walks them twice over one index: up to the ':' or '{' for the
// name, and from the ':' on for the bases. Earlier results are cleared first, so null or nameless
// text leaves no stale name and returns 0.
int ClassHead::read(const uint8_t* text, uint32_t length) {
    name.clear();
    bases.clear();
    std::vector<Piece> p = text != nullptr ? piecesOf(text, length) : std::vector<Piece>();
    const std::size_t n = p.size();
    auto callFollows = [&p, n](std::size_t i) { return i + 1 < n && isChar(p[i + 1], '('); };
    std::size_t i = 0;
    int depth = 0;
    // The name: the last word outside brackets that is neither `final` nor
    // a macro or attribute called with arguments.
    for (; i < n; ++i) {
        if (opens(p[i])) {
            ++depth;
        } else if (closes(p[i])) {
            // Held at 0, so an unmatched closer can't hide the ':' or '{' that ends the name.
            depth -= depth > 0 ? 1 : 0;
        } else if (depth == 0 && (isChar(p[i], ':') || isChar(p[i], '{') || isChar(p[i], ';'))) {
            break;
        } else if (depth == 0 && p[i].kind == Piece::word && p[i].text != "final" &&
                   !callFollows(i)) {
            // Later words overwrite earlier ones: in `EXPORT alignas(16) Foo final :`, `EXPORT` is
            // replaced by `Foo`, while `alignas` is passed over for its parenthesis and `16` for
            // its depth.
            name = p[i].text;
        }
    }
    if (i < n && isChar(p[i], ':')) {
        Base base;
        std::string baseName;
        depth = 0;
        // Runs one step past the last piece, so that a base is still stored when the text stops
        // without a brace. `end` tests `i == n` first, which keeps `p[n]` from being read.
        for (++i; i <= n; ++i) {
            const bool end = i == n || (depth == 0 && (isChar(p[i], '{') || isChar(p[i], ';')));
            // Commas inside brackets don't split: `public ns::A<int, B>, private C {` gives `A`,
            // not private, and `C`, private. A repeated name keeps its first entry.
            if (end || (depth == 0 && isChar(p[i], ','))) {
                bool known = false;
                for (const Base& b : bases)
                    known = known || b.name == baseName;
                if (!baseName.empty() && !known) {
                    base.name = baseName;
                    bases.push_back(base);
                }
                base = Base();
                baseName.clear();
                if (end)
                    break;
                continue;
            }
            const Piece& q = p[i];
            if (opens(q)) {
                ++depth;
            } else if (closes(q)) {
                depth -= depth > 0 ? 1 : 0;
            } else if (depth == 0 && q.kind == Piece::word) {
                if (q.text == "public")
                    base.isPrivate = false;
                else if (q.text == "private" || q.text == "protected")
                    base.isPrivate = true;
                else if (q.text == "virtual")
                    base.isVirtual = true;
                else if (!callFollows(i))
                    baseName = q.text;
            }
        }
    }
    return name.empty() ? 0 : 1;
}

// Scans for `class` heads that reach a '{' and stops at the first whose name matches the unit's
// stem, ignoring case. Without a match the first such head is the result. On a return of 0, `head`
// and `place` are left as they were.
int ClassHead::find(File& header, const char* unitName, ClassHead& head, Place& place) {
    Tokens* set = findTokens();
    if (set == nullptr)
        return 0;
    Thunk scan;
    scan.flags |= Thunk::skipComments;
    scan.setStreams(&header, nullptr);
    scan.readPlainly(&header);
    if (header.tell() != 0)
        header.seek(0);
    scan.seek(0);
    scan.tokens = set;

    const std::string stem = stemOf(unitName);
    bool found = false;
    bool fallback = false;
    ClassHead first;
    Place firstPlace;
    Place pending;
    int32_t headStart = -1;
    int angle = 0;
    int parens = 0;
    bool templateWaits = false;
    int previous = tokenEnd;
    for (int t = scan.nextToken(); t != tokenEnd && !found; t = scan.nextToken()) {
        // Skipped before `templateWaits` and `previous` change, so a comment between `template`
        // and '<' or between `enum` and `class` doesn't separate them.
        if (t == tokenControl || t == Thunk::directiveMark)
            continue;
        const bool waited = templateWaits;
        templateWaits = false;
        switch (t) {
        case codeTemplateWord:
            templateWaits = true;
            break;
        case '<':
            // Counting starts at a '<' right after `template`, so a less-than sign elsewhere opens
            // nothing. In `template <int N = (a > b)> class Foo {` the '>' within parentheses is
            // ignored, and the next one brings `angle` back to 0 before `class`.
            if (waited)
                angle = 1;
            else if (angle > 0 && parens == 0)
                ++angle;
            break;
        case '>':
            if (angle > 0 && parens == 0)
                --angle;
            break;
        case '(':
            if (angle > 0)
                ++parens;
            break;
        case ')':
            if (angle > 0 && parens > 0)
                --parens;
            break;
        case codeClassWord:
            // A template parameter or an enumeration is not a class head.
            if (angle == 0 && previous != codeEnumWord) {
                // Two positions are kept: `keyword` is a place in the input, whereas `headStart`
                // is an offset into `scan.data`, just after the keyword, where the head's text is
                // later read.
                pending.keyword = scan.tagInPos;
                headStart = scan.tagOutPos + static_cast<int32_t>(scan.tag.length);
            }
            break;
        case ';':
            // A forward declaration such as `class Foo;` ends here without a body, so its keyword
            // must not be paired with a later brace. This relies on a default `Place` having a
            // negative `keyword`.
            pending = Place();
            angle = parens = 0;
            break;
        case '}':
            angle = parens = 0;
            break;
        case '{':
            if (pending.keyword >= 0) {
                pending.brace = scan.tagInPos;
                ClassHead h;
                // One past the brace, so that `read` sees the character that ends the head. The
                // range is checked against the scan's data before it is used.
                const int32_t end = scan.tagOutPos + 1;
                if (headStart >= 0 && end >= headStart && static_cast<uint32_t>(end) <= scan.length)
                    h.read(scan.data + headStart, static_cast<uint32_t>(end - headStart));
                if (!h.name.empty() && sameIgnoringCase(h.name, stem)) {
                    head = h;
                    place = pending;
                    found = true;
                } else if (!fallback) {
                    first = h;
                    firstPlace = pending;
                    fallback = true;
                }
            }
            // Reset after every brace, so that a function body inside the class isn't taken for a
            // second body of the same head.
            pending = Place();
            angle = parens = 0;
            break;
        default:
            break;
        }
        previous = t;
    }
    // Detaches the scan from the caller's `header`, after the heads have been copied out of the
    // scan's data.
    scan.setStreams(nullptr, nullptr);
    scan.readPlainly(nullptr);
    if (found)
        return 1;
    if (!fallback)
        return 0;
    head = first;
    place = firstPlace;
    return 1;
}
