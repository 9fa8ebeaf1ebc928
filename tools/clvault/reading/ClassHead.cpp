// Reading a class head, and finding the unit's class in a header.
#include "reading/ClassHead.h"

#include "unit/Thunk.h"
#include "reading/TokenTables.h"
#include "reading/ReadWindow.h"
#include "reading/UnitFiles.h"

#include "streams/File.h"
#include "streams/Tokens.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace {

/// A piece of a head: a word, "::", or one other character.
struct Piece {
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
    for (uint32_t i = 0; i < n;) {
        const uint8_t c = t[i];
        if (isBlank(c)) {
            lineStart = lineStart || c == '\n';
            ++i;
            continue;
        }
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
        if (c == '"') {
            if (const uint32_t end = rawStringEnd(t, n, i); end != 0) {
                i = end;
                continue;
            }
        }
        if (c == '"' || c == '\'') {
            for (++i; i < n && t[i] != c && t[i] != '\n'; ++i)
                if (t[i] == '\\')
                    ++i;
            ++i;
            continue;
        }
        if (isWordCharacter(c)) {
            uint32_t start = i;
            while (i < n && isWordCharacter(t[i]))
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


char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// How a class name fits a file whose stem names no class exactly, for
/// project prefixes and suffixes (`OgreCamera.h` holds `Camera`,
/// `BulletDataExtractor.h` holds `btBulletDataExtractor`, `CXMLReader.h`
/// holds `CXMLReaderImpl`): the number of characters they share when one
/// ends the other or the stem begins the name, case ignored; 0 when that
/// is fewer than three.
std::size_t affixFit(const std::string& name, const std::string& stem) {
    const std::size_t shorter = name.size() < stem.size() ? name.size() : stem.size();
    if (shorter < 3)
        return 0;
    bool ends = true;
    for (std::size_t i = 1; i <= shorter && ends; ++i)
        ends = lowered(name[name.size() - i]) == lowered(stem[stem.size() - i]);
    bool begins = stem.size() <= name.size();
    for (std::size_t i = 0; i < shorter && begins; ++i)
        begins = lowered(name[i]) == lowered(stem[i]);
    return ends || begins ? shorter : 0;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowered(a[i]) != lowered(b[i]))
            return false;
    return true;
}

// Codes of the finding scan's tokens.
enum : int { codeClassWord = 192, codeStructWord = 193, codeEnumWord = 195, codeTemplateWord = 224 };

/// The finding scan's reader over the bytes of a header: the characters
/// that the parser's folding reader returns, each with the offset of the
/// byte it begins at. A comment gives `Thunk::commentMark`, a preprocessor
/// line (continued over backslash line ends) `Thunk::directiveMark`; string
/// and character literals and the end-of-file mark (26) are dropped.
class FoldedText {
public:
    FoldedText(const uint8_t* text, uint32_t length) : b(text), n(length) {}

    struct Char {
        int c; ///< -1 at the end
        uint32_t at;
    };

    /// Passes over the bytes up to the next one for which `stops` is 1;
    /// only for bytes the reader returns as they are.
    void skip(const uint8_t* stops) {
        while (i < n && stops[b[i]] == 0)
            ++i;
    }
    /// Whether the byte before offset `at` belongs to a word.
    bool wordBefore(uint32_t at) const { return at > 0 && isWordCharacter(b[at - 1]); }
    /// Takes the letters, digits and '_' that come next (all returned as
    /// they are), the first of them to `word` up to `room`; answers how many.
    uint32_t takeWordBytes(char* word, uint32_t room) {
        const uint32_t start = i;
        while (i < n && isWordCharacter(b[i])) {
            if (i - start < room)
                word[i - start] = static_cast<char>(b[i]);
            ++i;
        }
        return i - start;
    }

    Char next() {
        for (;;) {
            if (i >= n)
                return {-1, n};
            const uint32_t at = i;
            const uint8_t c = b[i++];
            if (c >= '0')
                return {c, at};
            switch (c) {
            case 26:
                continue;
            case '"':
                if (const uint32_t end = rawStringEnd(b, n, at); end != 0) {
                    i = end;
                    continue;
                }
                // To the closing quote; a backslash takes the byte after it.
                while (i < n) {
                    const uint8_t d = b[i++];
                    if (d == '"')
                        break;
                    if (d == '\\' && i < n)
                        ++i;
                }
                continue;
            case '\'':
                // One character, or an escape and one, then the quote.
                if (i < n && b[i++] == '\\' && i < n)
                    ++i;
                if (i < n)
                    ++i;
                continue;
            case '#':
                skipDirective();
                return {Thunk::directiveMark, at};
            case '/':
                if (i < n && b[i] == '/') {
                    // To the line end, which is read again after the mark.
                    const void* nl = std::memchr(b + i, '\n', n - i);
                    i = nl != nullptr ? static_cast<uint32_t>(static_cast<const uint8_t*>(nl) - b) : n;
                    return {Thunk::commentMark, at};
                }
                if (i < n && b[i] == '*') {
                    ++i;
                    skipBlockComment();
                    return {Thunk::commentMark, at};
                }
                // The byte after a lone slash is read again, except 0xFF,
                // which is never given back.
                if (i < n && b[i] == 0xFF)
                    ++i;
                return {c, at};
            default:
                return {c, at};
            }
        }
    }

private:
    /// Reads past the first `byte` at an offset that `ends` accepts, or to
    /// the end.
    template <class Ends> void skipPast(uint8_t byte, Ends ends) {
        while (i < n) {
            const void* found = std::memchr(b + i, byte, n - i);
            if (found == nullptr) {
                i = n;
                return;
            }
            const uint32_t j = static_cast<uint32_t>(static_cast<const uint8_t*>(found) - b);
            i = j + 1;
            if (ends(j))
                return;
        }
    }
    void skipDirective() {
        // To the first line end that no backslash (or backslash and carriage
        // return) read after the '#' continues.
        const uint32_t start = i;
        skipPast('\n', [this, start](uint32_t j) {
            return !((j >= start + 1 && b[j - 1] == '\\') ||
                     (j >= start + 2 && b[j - 1] == '\r' && b[j - 2] == '\\'));
        });
    }
    void skipBlockComment() {
        // Ends at a '/' right after a '*' read after the opening pair.
        const uint32_t start = i;
        skipPast('/', [this, start](uint32_t j) { return j > start && b[j - 1] == '*'; });
    }

    const uint8_t* b;
    uint32_t n;
    uint32_t i = 0;
};

/// A token of the finding scan: a structure character ('{', '}', ';', '<',
/// '>', '(', ')') or one of the words "class", "struct", "enum" and
/// "template", at `at` (the offset of its first byte), a word of `length`
/// characters.
struct FindToken {
    int type; ///< 0 at the end
    uint32_t at;
    uint32_t length;
};

bool isStructure(int c) {
    return c == '{' || c == '}' || c == ';' || c == '<' || c == '>' || c == '(' || c == ')';
}

/// Reads the tokens of the finding scan. Words are read only from their
/// letter 'c', 'e', 's' or 't' on, where a keyword of the scan may begin
/// (the letters before it are passed over one by one), and only where no
/// word character stands before that letter ("my_class" holds no keyword);
/// what is neither a structure character nor a keyword is passed over.
class FindTokens {
public:
    FindTokens(const uint8_t* text, uint32_t length) : folded(text, length) {
        // The bytes that begin a token, or folded or dropped text.
        for (const char* c = "{};<>()cest\"'#/\x1a"; *c != 0; ++c)
            stops[static_cast<uint8_t>(*c)] = 1;
    }

    FindToken next() {
        for (;;) {
            if (pending.c == -2)
                folded.skip(stops);
            const FoldedText::Char ch = take();
            if (ch.c < 0)
                return {0, ch.at, 0};
            if (isStructure(ch.c))
                return {ch.c, ch.at, 1};
            if (ch.c != 'c' && ch.c != 'e' && ch.c != 's' && ch.c != 't')
                continue;
            const bool inWord = folded.wordBefore(ch.at);
            // The word goes on over dropped text: "cla\x1ass" is "class".
            char word[9];
            word[0] = static_cast<char>(ch.c);
            uint32_t length = 1;
            for (;;) {
                const uint32_t room = length < sizeof word ? sizeof word - length : 0;
                length += folded.takeWordBytes(room != 0 ? word + length : word, room);
                const FoldedText::Char w = folded.next();
                if (w.c < 0 || !isWordCharacter(static_cast<uint8_t>(w.c))) {
                    pending = w;
                    break;
                }
                if (length < sizeof word)
                    word[length] = static_cast<char>(w.c);
                ++length;
            }
            if (inWord)
                continue;
            if (length == 5 && std::memcmp(word, "class", 5) == 0)
                return {codeClassWord, ch.at, length};
            if (length == 6 && std::memcmp(word, "struct", 6) == 0)
                return {codeStructWord, ch.at, length};
            if (length == 4 && std::memcmp(word, "enum", 4) == 0)
                return {codeEnumWord, ch.at, length};
            if (length == 8 && std::memcmp(word, "template", 8) == 0)
                return {codeTemplateWord, ch.at, length};
        }
    }

private:
    FoldedText::Char take() {
        if (pending.c != -2) {
            const FoldedText::Char c = pending;
            pending.c = -2;
            return c;
        }
        return folded.next();
    }

    FoldedText folded;
    FoldedText::Char pending{-2, 0};
    uint8_t stops[256] = {};
};

} // namespace

int ClassHead::read(const uint8_t* text, uint32_t length, bool publicBases) {
    name.clear();
    bases.clear();
    isStruct = publicBases;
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
            depth -= depth > 0 ? 1 : 0;
        } else if (depth == 0 && (isChar(p[i], ':') || isChar(p[i], '{') || isChar(p[i], ';'))) {
            break;
        } else if (depth == 0 && p[i].kind == Piece::word && p[i].text != "final" &&
                   !callFollows(i)) {
            name = p[i].text;
        }
    }
    if (i < n && isChar(p[i], ':')) {
        Base base;
        base.isPrivate = !publicBases;
        std::string baseName;
        std::unordered_set<std::string> named;
        depth = 0;
        for (++i; i <= n; ++i) {
            const bool end = i == n || (depth == 0 && (isChar(p[i], '{') || isChar(p[i], ';')));
            if (end || (depth == 0 && isChar(p[i], ','))) {
                if (!baseName.empty() && named.insert(baseName).second) {
                    base.name = baseName;
                    bases.push_back(base);
                }
                base = Base();
                base.isPrivate = !publicBases;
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

int ClassHead::find(File& header, const char* unitName, ClassHead& head, Place& place) {
    // The scan reads the header's bytes where they are: in its read window
    // when that holds the whole file, else in a copy.
    Stream copy;
    uint32_t length = 0;
    const uint8_t* text = ReadWindow::wholeText(header, copy, length);
    const int found = find(text, length, unitName, head, place);
    if (header.tell() != 0)
        header.seek(0);
    return found;
}

int ClassHead::find(const uint8_t* text, uint32_t length, const char* unitName, ClassHead& head,
                    Place& place) {
    FindTokens scan(text, length);

    const std::string stem = UnitFiles::stem(unitName);
    // The candidates of one kind: the first in the file, and the best fit by
    // affix so far: most characters shared, then the name closest in length
    // to the stem, then the first in the file.
    struct Choice {
        bool any = false;
        ClassHead first;
        Place firstPlace;
        std::size_t bestFit = 0;
        std::size_t bestExtra = 0;
        ClassHead fitting;
        Place fittingPlace;
        void offer(const ClassHead& h, const Place& at, const std::string& stemText) {
            if (!any) {
                first = h;
                firstPlace = at;
                any = true;
            }
            const std::size_t fit = affixFit(h.name, stemText);
            const std::size_t extra = h.name.size() > stemText.size()
                                          ? h.name.size() - stemText.size()
                                          : stemText.size() - h.name.size();
            if (fit > bestFit || (fit != 0 && fit == bestFit && extra < bestExtra)) {
                bestFit = fit;
                bestExtra = extra;
                fitting = h;
                fittingPlace = at;
            }
        }
        void take(ClassHead& h, Place& at) const {
            h = bestFit != 0 ? fitting : first;
            at = bestFit != 0 ? fittingPlace : firstPlace;
        }
    };
    bool found = false;
    Choice classes;
    Choice structs;
    Place pending;
    bool pendingStruct = false;
    int32_t headStart = -1;
    int angle = 0;
    int parens = 0;
    // Parentheses open outside template parameter lists: a class key there
    // names a parameter's type ("f(struct stat* s)").
    int outerParens = 0;
    // The braces open, marking those of class and struct bodies, and how
    // many of those: a struct inside a class body is a nested type.
    std::vector<bool> braces;
    int typeBodies = 0;
    bool templateWaits = false;
    int previous = tokenEnd;
    for (FindToken token = scan.next(); token.type != 0 && !found; token = scan.next()) {
        const int t = token.type;
        const bool waited = templateWaits;
        templateWaits = false;
        switch (t) {
        case codeTemplateWord:
            templateWaits = true;
            break;
        case '<':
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
            else
                ++outerParens;
            break;
        case ')':
            if (angle > 0 && parens > 0)
                --parens;
            else if (angle == 0 && outerParens > 0)
                --outerParens;
            break;
        case codeClassWord:
        case codeStructWord:
            // A template parameter, an enumeration or a parameter's type is
            // not a class head, nor is a struct nested in a class body.
            if (angle == 0 && outerParens == 0 && previous != codeEnumWord &&
                (t == codeClassWord || typeBodies == 0)) {
                pending.keyword = static_cast<int32_t>(token.at);
                pendingStruct = t == codeStructWord;
                headStart = static_cast<int32_t>(token.at + token.length);
            }
            break;
        case ';':
            pending = Place();
            angle = parens = outerParens = 0;
            break;
        case '}':
            angle = parens = outerParens = 0;
            if (!braces.empty()) {
                typeBodies -= braces.back() ? 1 : 0;
                braces.pop_back();
            }
            break;
        case '{':
            braces.push_back(pending.keyword >= 0);
            typeBodies += pending.keyword >= 0 ? 1 : 0;
            if (pending.keyword >= 0) {
                pending.brace = static_cast<int32_t>(token.at);
                ClassHead h;
                const int32_t end = static_cast<int32_t>(token.at) + 1;
                if (headStart >= 0 && end >= headStart && static_cast<uint32_t>(end) <= length)
                    h.read(text + headStart, static_cast<uint32_t>(end - headStart),
                           pendingStruct);
                h.isStruct = pendingStruct;
                // A head without a name ("struct {") can be no unit's.
                if (!h.name.empty() && sameIgnoringCase(h.name, stem)) {
                    head = h;
                    place = pending;
                    found = true;
                } else if (!h.name.empty()) {
                    (pendingStruct ? structs : classes).offer(h, pending, stem);
                }
            }
            pending = Place();
            angle = parens = outerParens = 0;
            break;
        default:
            break;
        }
        previous = t;
    }
    if (found)
        return 1;
    // Without one named like the file, a class before any struct.
    if (classes.any)
        classes.take(head, place);
    else if (structs.any)
        structs.take(head, place);
    else
        return 0;
    return 1;
}

void ClassHead::reportNone(const char* header) {
    std::printf("no class or struct in header file `%s'\n", header);
}
