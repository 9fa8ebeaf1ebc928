// Documentation files of a class unit: the class records, then the records of
// the documentation comments in header order, each member's declaration and
// name before its own comments; and the subclass links that the environment
// builds for them.
#include "unit/BrowseFile.h"

#include "environment/BrowseApp.h"
#include "documentation/CommentReader.h"
#include "documentation/DeclarationText.h"
#include "documentation/DocumentFormat.h"
#include "documentation/TextWalk.h"
#include "environment/Settings.h"
#include "unit/Thunk.h"
#include "reading/TokenTables.h"
#include "archive/WriteFailure.h"
#include "containers/Iterator.h"
#include "containers/Set.h"
#include "containers/String.h"
#include "object/Method.h"
#include "streams/File.h"
#include "streams/Stream.h"
#include "streams/Tokens.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
/// The name of the skeleton tag that stands for a `$` of the file's text.
constexpr uint8_t dollarTagName = static_cast<uint8_t>(Thunk::dollarTag[0]);

const char* headerExtension() {
    return settings != nullptr ? settings->headerExtension : "h";
}

void emit(Stream& out, const char* text) {
    out.write(text, static_cast<uint32_t>(std::strlen(text)));
}

void emit(Stream& out, const String& text) {
    if (text.length != 0)
        out.write(text.data, text.length);
}

void emit(Stream& out, const std::string& text) {
    if (!text.empty())
        out.write(text.data(), static_cast<uint32_t>(text.size()));
}

/// A text written as the text of a record: a form feed (the record end)
/// becomes a blank, a `$` (a tag's start) the escape "\$"; an escape of the
/// comment stays as it is, and a backslash ending the text is doubled.
struct Escaped {
    const std::string& text;
};

/// The first byte from `i` on of the `n` bytes at `t` that is one of
/// `marks` (`n` when none); `table` marks the same bytes.
template <std::size_t K>
std::size_t firstOf(const uint8_t* t, std::size_t n, std::size_t i, const char (&marks)[K],
                    const ByteTable& table) {
#if defined(__SSE2__)
    // Sixteen bytes at a time: most bytes are none of them.
    __m128i wanted[K - 1];
    for (std::size_t k = 0; k + 1 < K; ++k)
        wanted[k] = _mm_set1_epi8(marks[k]);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        __m128i found = _mm_cmpeq_epi8(v, wanted[0]);
        for (std::size_t k = 1; k + 1 < K; ++k)
            found = _mm_or_si128(found, _mm_cmpeq_epi8(v, wanted[k]));
        if (const int mask = _mm_movemask_epi8(found); mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    while (i < n && table[t[i]] == 0)
        ++i;
    return i;
}

constexpr char escapedMarks[] = {recordEnd, '\\', '$', 0};
constexpr ByteTable escapedByte([](uint8_t c) { return c == recordEnd || c == '\\' || c == '$'; });

void emit(Stream& out, const Escaped& escaped) {
    const char* t = escaped.text.data();
    const std::size_t n = escaped.text.size();
    std::size_t from = 0;
    for (std::size_t i = 0; i < n; ++i) {
        i = firstOf(reinterpret_cast<const uint8_t*>(t), n, i, escapedMarks, escapedByte);
        if (i >= n)
            break;
        const char c = t[i];
        if (i != from)
            out.write(t + from, static_cast<uint32_t>(i - from));
        if (c == recordEnd) {
            out.putChar(' ');
        } else if (c == '$') {
            out.write("\\$", 2);
        } else {
            out.putChar('\\');
            if (i + 1 < n) {
                ++i;
                out.putChar(t[i] == recordEnd ? ' ' : t[i]);
            } else {
                out.putChar('\\');
            }
        }
        from = i + 1;
    }
    if (n != from)
        out.write(t + from, static_cast<uint32_t>(n - from));
}

// One record: the tag (delimited), the text, the record end.
template <class Text> void writeRecord(Stream& out, const char* tag, const Text& text) {
    // The delimited tag in one write where it is of a usual length.
    char head[64];
    const std::size_t n = std::strlen(tag);
    if (n + 2 <= sizeof head) {
        head[0] = '$';
        std::memcpy(head + 1, tag, n);
        head[n + 1] = '$';
        out.write(head, static_cast<uint32_t>(n + 2));
    } else {
        out.putChar('$');
        emit(out, tag);
        out.putChar('$');
    }
    emit(out, text);
    out.putChar(recordEnd);
}

bool isFunction(uint16_t kind) {
    return kind == Thunk::memberFunction || kind == Thunk::friendFunction;
}

/// The kinds of member record that get a declaration and a name.
bool isDeclared(uint16_t kind) {
    return kind == Thunk::dataMember || isFunction(kind) || kind == Thunk::nestedType;
}

/// The bytes of `text` where they stand (valid while it is unchanged).
std::string_view viewOf(const String& text) {
    return text.length != 0 ? std::string_view(reinterpret_cast<const char*>(text.data), text.length)
                            : std::string_view();
}

std::string keyOf(const String& text) {
    return text.length != 0 ? std::string(reinterpret_cast<const char*>(text.data), text.length)
                            : std::string();
}

// ---------------------------------------------------------------------------
// Documentation comments of the common forms besides "/*@": "/** */",
// "/*! */", runs of "///" or "//!" lines, and their "after" forms with '<'.

/// One such comment: bytes `start` up to `end` (past its "*/", or at the
/// line feed ending its last line).
struct DocComment {
    uint32_t start = 0;
    uint32_t end = 0;
    bool block = false;
    /// "/**<", "///<" and the like: it documents what stands before it.
    bool after = false;
    /// Inside braces of the text (a body, a nested type, an initialiser).
    bool inBody = false;
    /// The innermost brace around it (an index of `TextScan::braces`; -1: none).
    int32_t brace = -1;
};

/// A pair of braces of a text, and what opens it.
struct Brace {
    enum Kind : uint8_t { block, space, own } kind;
    uint32_t open;
    /// The brace around this one (-1: none).
    int32_t parent;
    /// Where the head before it begins (a class's "template" or "class").
    uint32_t head;
    /// A namespace's name (empty: anonymous, or no namespace).
    std::string name;
    /// Where it closes (UINT32_MAX while open).
    uint32_t close = UINT32_MAX;
};

/// What one scan of a text finds: its comments of the common forms in
/// order, and where its declaration starts.
struct TextScan {
    std::vector<DocComment> comments;
    /// The first word outside comments, literals, directives and braces; -1: none.
    int32_t declaration = -1;
    /// Where the declaration as written begins: its first word, or an
    /// attribute's `[[`, a `~` or a `::` before it; -1: none.
    int32_t start = -1;
    /// Every brace pair; in a skeleton, the one that the "class end" tag
    /// closes is the unit's class (`own`), `namespace` and `extern "C"`
    /// blocks are spaces.
    std::vector<Brace> braces;
    int32_t own = -1;

    /// Whether a comment stands in braces other than the class's and
    /// spaces: another class's body, a function's.
    bool foreign(const DocComment& c) const {
        for (int32_t b = c.brace; b >= 0; b = braces[static_cast<std::size_t>(b)].parent)
            if (braces[static_cast<std::size_t>(b)].kind == Brace::block)
                return true;
        return false;
    }

    /// Whether `at` lies before the declaration (or there is none).
    bool before(uint32_t at) const {
        return declaration < 0 || at < static_cast<uint32_t>(declaration);
    }
};

/// The marker of a documentation line comment at `i`: 0 none, 1 "///" or "//!",
/// 2 the same followed by '<'. "////" rules are no documentation.
int lineMarker(const uint8_t* t, uint32_t n, uint32_t i) {
    if (i + 2 >= n || t[i] != '/' || t[i + 1] != '/')
        return 0;
    if (t[i + 2] == '/') {
        if (i + 3 < n && t[i + 3] == '/')
            return 0;
    } else if (t[i + 2] != '!') {
        return 0;
    }
    return i + 3 < n && t[i + 3] == '<' ? 2 : 1;
}

uint32_t lineEnd(const uint8_t* t, uint32_t n, uint32_t i) {
    if (i >= n)
        return i;
    const void* end = std::memchr(t + i, '\n', n - i);
    return end != nullptr ? static_cast<uint32_t>(static_cast<const uint8_t*>(end) - t) : n;
}

/// Past a preprocessor line starting at `i` (continued lines included).
uint32_t directiveEnd(const uint8_t* t, uint32_t n, uint32_t i) {
    while (i < n && t[i] != '\n') {
        if (t[i] == '\\' && i + 1 < n && t[i + 1] == '\n')
            ++i;
        else if (t[i] == '\\' && i + 2 < n && t[i + 1] == '\r' && t[i + 2] == '\n')
            i += 2;
        ++i;
    }
    return i;
}

/// Past the string or character literal opening at `i`; a literal ends at
/// its line's end at the latest.
uint32_t literalEnd(const uint8_t* t, uint32_t n, uint32_t i) {
    if (const uint32_t end = t[i] == '"' ? rawStringEnd(t, n, i) : 0; end != 0)
        return end;
    const uint8_t quote = t[i];
    for (++i; i < n && t[i] != quote && t[i] != '\n'; ++i)
        if (t[i] == '\\' && i + 1 < n)
            ++i;
    return i < n && t[i] == quote ? i + 1 : i;
}

/// A word of a text, looked at in place.
struct WordAt {
    const uint8_t* at = nullptr;
    uint32_t length = 0;
    bool is(const char* word) const {
        return std::strlen(word) == length && std::memcmp(at, word, length) == 0;
    }
};

/// The bytes that mean something inside braces of a member's text: line
/// ends (a directive may follow), braces, comments, literals and tags.
/// The last byte `c` of the `n` bytes at `t`, or null.
const void* lastOf(const uint8_t* t, uint8_t c, uint32_t n) {
#if defined(__GLIBC__)
    return memrchr(t, c, n);
#else
    while (n > 0)
        if (t[--n] == c)
            return t + n;
    return nullptr;
#endif
}

constexpr char bodyMarks[] = "\n{}/\"'$";
constexpr ByteTable bodyByte([](uint8_t c) {
    return c == '\n' || c == '{' || c == '}' || c == '/' || c == '"' || c == '\'' || c == '$';
});

/// Scans `text`: its comments of the common forms and its declaration's
/// start, and, for a skeleton (`whole`), its braces with their heads and
/// kinds; a member's braces are only counted (what their words say of them
/// is the skeleton's concern), and their insides passed over quickly.
void scanText(const Stream& text, TextScan& scan, bool whole) {
    const uint8_t* t = text.data;
    const uint32_t n = t != nullptr ? text.length : 0;
    uint32_t depth = 0;
    bool lineStart = true;
    // The open braces, and what the words before the next one say of it.
    int32_t inner = -1;
    WordAt lastWord;
    std::string spaceName;
    bool space = false;
    bool literalBefore = false;
    uint32_t head = 0;
    bool headTemplate = false;
    int angles = 0;
    constexpr char classEnd[] = "$class end$";
    // A member's scan is done once its declaration is found and no comment
    // of the common forms can follow: past the last "/**", "/*!", "///" or
    // "//!" of its text.
    uint32_t lastMark = 0;
    for (uint32_t k = whole ? 0 : n; k > 0 && lastMark == 0;) {
        const void* slash = lastOf(t, '/', k);
        if (slash == nullptr)
            break;
        k = static_cast<uint32_t>(static_cast<const uint8_t*>(slash) - t);
        const uint8_t* p = t + k;
        if (k + 2 < n && ((p[1] == '*' && (p[2] == '*' || p[2] == '!')) ||
                          (p[1] == '/' && (p[2] == '/' || p[2] == '!'))))
            lastMark = k + 1;
    }
    for (uint32_t i = 0; i < n;) {
        if (!whole && i >= lastMark && scan.declaration >= 0 && scan.start >= 0)
            break;
        if (!whole && (depth > 0 || (scan.declaration >= 0 && scan.start >= 0))) {
            // Inside braces, or once the declaration is found, only braces,
            // comments, literals and directives count for a member: a line's
            // indentation, then its bytes up to one that matters.
            if (lineStart) {
                while (i < n && isBlank(t[i]))
                    ++i;
                if (i >= n)
                    break;
                lineStart = t[i] == '#';
            }
            if (!lineStart) {
                i = static_cast<uint32_t>(firstOf(t, n, i, bodyMarks, bodyByte));
                if (i >= n)
                    break;
            }
        }
        const uint8_t c = t[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
            continue;
        }
        if (isBlank(c)) {
            ++i;
            continue;
        }
        if (c == '#' && lineStart) {
            i = directiveEnd(t, n, i);
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < n && t[i + 1] == '*') {
            uint32_t end = i + 2;
            while (end + 1 < n && !(t[end] == '*' && t[end + 1] == '/'))
                ++end;
            end = end + 1 < n ? end + 2 : n;
            // "/**/" is empty and "/***" starts a banner; "/*@" is the walk's own.
            const bool doc =
                i + 2 < n &&
                (t[i + 2] == '!' ||
                 (t[i + 2] == '*' && !(i + 3 < n && (t[i + 3] == '*' || t[i + 3] == '/'))));
            if (doc)
                scan.comments.push_back({i, end, true, i + 3 < n && t[i + 3] == '<', depth > 0, inner});
            i = end;
            continue;
        }
        if (c == '/' && i + 1 < n && t[i + 1] == '/') {
            const int marker = lineMarker(t, n, i);
            uint32_t end = lineEnd(t, n, i);
            if (marker != 0) {
                // The lines right below with the same marker belong to it.
                while (end < n) {
                    uint32_t next = end + 1;
                    while (next < n && (t[next] == ' ' || t[next] == '\t'))
                        ++next;
                    if (lineMarker(t, n, next) != marker)
                        break;
                    end = lineEnd(t, n, next);
                }
                scan.comments.push_back({i, end, false, marker == 2, depth > 0, inner});
            }
            i = end;
            continue;
        }
        // A quote right after a digit separates digits (1'000).
        if (c == '"' || (c == '\'' && !(i > 0 && t[i - 1] >= '0' && t[i - 1] <= '9'))) {
            i = literalEnd(t, n, i);
            literalBefore = lastWord.is("extern");
            continue;
        }
        if (scan.start < 0 && depth == 0 && (isWordCharacter(c) || c == '~' || c == '[' || c == ':'))
            scan.start = static_cast<int32_t>(i);
        if (isWordCharacter(c)) {
            if (scan.declaration < 0 && depth == 0) {
                scan.declaration = static_cast<int32_t>(i);
            }
            const uint32_t from = i;
            while (i < n && wordByte[t[i]] != 0)
                ++i;
            const WordAt word{t + from, i - from};
            if (space && lastWord.is("namespace"))
                spaceName.assign(reinterpret_cast<const char*>(word.at), word.length);
            if (word.is("namespace")) {
                space = true;
                spaceName.clear();
            }
            if (word.is("template") && angles == 0) {
                head = from;
                headTemplate = true;
            } else if ((word.is("class") || word.is("struct") || word.is("union")) && angles == 0) {
                if (!headTemplate)
                    head = from;
                headTemplate = false;
            }
            lastWord = word;
            literalBefore = false;
            continue;
        }
        if (c == '<' && headTemplate)
            ++angles;
        else if (c == '>' && angles > 0)
            --angles;
        if (c == '{' && !whole) {
            ++depth;
        } else if ((c == '}' || c == '$') && !whole) {
            if (c == '}' || (i + sizeof classEnd - 1 <= n &&
                             std::memcmp(t + i, classEnd, sizeof classEnd - 1) == 0)) {
                if (depth > 0)
                    --depth;
                if (c == '$')
                    i += sizeof classEnd - 2;
            }
        } else if (c == '{') {
            ++depth;
            const bool isSpace = space || literalBefore;
            scan.braces.push_back(Brace{isSpace ? Brace::space : Brace::block, i, inner, head,
                                        space ? spaceName : std::string()});
            inner = static_cast<int32_t>(scan.braces.size()) - 1;
        } else if (c == '}' || (c == '$' && i + sizeof classEnd - 1 <= n &&
                                std::memcmp(t + i, classEnd, sizeof classEnd - 1) == 0)) {
            if (depth > 0)
                --depth;
            if (inner >= 0) {
                Brace& b = scan.braces[static_cast<std::size_t>(inner)];
                if (c == '$' && b.kind == Brace::block && scan.own < 0) {
                    b.kind = Brace::own;
                    scan.own = inner;
                }
                b.close = i;
                inner = b.parent;
            }
            if (c == '$')
                i += sizeof classEnd - 2;
        }
        if (c == ';' || c == '{' || c == '}') {
            space = false;
            headTemplate = false;
            head = i + 1;
        }
        if (c != '"')
            literalBefore = false;
        ++i;
    }
}

/// `text` with each skeleton tag that stands for a `$` turned back into one.
std::string withDollars(const uint8_t* data, uint32_t n) {
    std::string out;
    out.reserve(n);
    const char* text = reinterpret_cast<const char*>(data);
    uint32_t from = 0;
    for (uint32_t i = 0; i < n;) {
        const void* found = std::memchr(data + i, '$', n - i);
        if (found == nullptr)
            break;
        i = static_cast<uint32_t>(static_cast<const uint8_t*>(found) - data);
        if (i + 2 < n && data[i + 1] == dollarTagName && data[i + 2] == '$') {
            // The tag's first '$' stays, its name and second '$' go.
            out.append(text + from, i + 1 - from);
            from = i + 3;
            i += 3;
        } else {
            ++i;
        }
    }
    out.append(text + from, n - from);
    return out;
}

/// The records of a comment of the common forms: its lines with the
/// decoration removed (the opening and closing marks, leading stars, the
/// slashes, `!` and `<`), read by the comment reader. False when the comment
/// gives no record (nothing in it, or only a member group's mark).
bool readComment(const char* raw, std::size_t size, const DocComment& c,
                 std::vector<CommentReader::Record>& records) {
    // The body: the comment less its opening mark and "*/".
    std::size_t b = 0;
    std::size_t e = size;
    if (c.block) {
        b = size < 3 ? size : 3; // "/**" or "/*!"
        if (c.end - c.start >= 5 && e - b >= 2 && raw[e - 2] == '*' && raw[e - 1] == '/')
            e -= 2;
        if (c.after && b < e && raw[b] == '<')
            ++b;
    }
    std::vector<std::string_view> lines;
    for (std::size_t from = b;;) {
        const void* found = from < e ? std::memchr(raw + from, '\n', e - from) : nullptr;
        const std::size_t next = found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - raw) : e;
        std::size_t to = next;
        if (to > from && raw[to - 1] == '\r')
            --to;
        std::size_t at = from;
        while (at < to && (raw[at] == ' ' || raw[at] == '\t'))
            ++at;
        if (at == to) {
            lines.emplace_back();
        } else if (!c.block) {
            at += 3; // "///" or "//!"
            if (c.after && at < to && raw[at] == '<')
                ++at;
            at = at < to ? at : to;
            lines.emplace_back(raw + at, to - at);
        } else if (!lines.empty() && raw[at] == '*') {
            while (at < to && raw[at] == '*')
                ++at;
            lines.emplace_back(raw + at, to - at);
        } else {
            lines.emplace_back(raw + from, to - from);
        }
        if (found == nullptr)
            break;
        from = next + 1;
    }
    if (c.block) {
        // A closing "**/" leaves stars behind.
        std::string_view& last = lines.back();
        while (!last.empty() && (last.back() == '*' || last.back() == ' ' || last.back() == '\t'))
            last.remove_suffix(1);
    }
    const std::size_t before = records.size();
    CommentReader::read(lines, records);
    return records.size() > before;
}

/// `readComment` of comment `c` of `text`, read in place; in a skeleton
/// (`skeleton`) each tag that stands for a `$` is read as one.
bool readCommentOf(const Stream& text, const DocComment& c, bool skeleton,
                   std::vector<CommentReader::Record>& records) {
    const uint8_t* data = text.data + c.start;
    const uint32_t n = c.end - c.start;
    if (skeleton && std::memchr(data, '$', n) != nullptr) {
        const std::string raw = withDollars(data, n);
        return readComment(raw.data(), raw.size(), c, records);
    }
    return readComment(reinterpret_cast<const char*>(data), n, c, records);
}

// ---------------------------------------------------------------------------
// One documentation file being written.

struct SignatureQueue {
    std::vector<Thunk*> list;
    std::size_t next = 0;
};

/// The source's definitions of one match key, in file order, and which of
/// them a member took; those before `next` are all taken.
struct DefinitionQueue {
    std::vector<Thunk*> list;
    std::vector<bool> taken;
    std::size_t next = 0;
};

/// A class of the header besides the unit's: its brace in the scan, name,
/// bases (as recorded: last component, no template arguments), head.
struct OtherClass {
    int32_t brace;
    std::string name;
    std::string bases;
    std::string templateHead;
    bool isStruct;
};

struct DocumentRun {
    BrowseFile* unit = nullptr;
    /// Every member of the header gets its records (`-m`).
    bool listMembers = false;
    /// Set for the member record the skeleton walk documents next.
    bool listNext = false;
    /// The header's member records by signature, in file order: each tag of
    /// a signature takes the next one.
    std::unordered_map<std::string_view, SignatureQueue> members;
    /// The source's member records by match key, once a definition is
    /// looked for.
    std::unordered_map<std::string, DefinitionQueue> definitions;
    bool definitionsIndexed = false;
    bool sourceTried = false;
    /// Comments of the common forms in the skeleton (`pendingText`) that
    /// stand right before the tag of the member documented next: its own.
    std::vector<DocComment>* pending = nullptr;
    const Thunk* pendingText = nullptr;
    /// The records of `\class` comments of the unit's class, written after
    /// the class records.
    Stream classDescription;
    /// Where the records of the first member begin in the walk's output
    /// (-1: none yet); the class description goes there.
    int64_t firstMember = -1;
    /// The header's members by name, once a `\copydoc` looks for one.
    std::unordered_map<std::string, Thunk*> byName;
    /// What the skeleton's scan finds.
    TextScan skeletonScan;
    /// The skeleton's other classes, and for each of its comments the one
    /// whose head it stands before (-1: none).
    std::vector<OtherClass> others;
    std::vector<int32_t> otherOwners;
};

DocumentRun* run = nullptr;

/// The last component of a qualified name, without template arguments or
/// parameters (`sf::Shape<T>::get(int)` is `get`).
std::string lastComponent(const std::string& name) {
    std::string n = name.substr(0, name.find('('));
    int depth = 0;
    std::string plain;
    for (char c : n) {
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        else if (depth == 0)
            plain += c;
    }
    const std::size_t scope = plain.rfind("::");
    return scope == std::string::npos ? plain : plain.substr(scope + 2);
}

const char* accessName(const Thunk& member) {
    if (member.memberKind == Thunk::friendFunction)
        return "friend";
    switch (member.access) {
    case Thunk::accessPublic:
        return "public";
    case Thunk::accessProtected:
        return "protected";
    default:
        return "private";
    }
}

DeclarationText::Shape shapeOf(uint16_t kind) {
    return kind == Thunk::dataMember   ? DeclarationText::data
           : kind == Thunk::nestedType ? DeclarationText::type
                                       : DeclarationText::function;
}

/// One text of the records of a comment: the description's paragraphs, and
/// each command's text after its name (for the value of an enumeration).
std::string flattened(const std::vector<CommentReader::Record>& records) {
    std::string text;
    for (const CommentReader::Record& r : records) {
        if (r.tag == CommentReader::briefTag)
            continue;
        if (!text.empty())
            text += "\n\n";
        if (r.tag != CommentReader::descriptionTag)
            text += r.tag + ": ";
        text += r.text;
    }
    return text;
}

/// The records a member's text gives besides its comments: its access (for
/// a listed member), declaration and name, written once, before the first
/// comment that is the member's own.
class MemberRecords {
public:
    MemberRecords(Thunk& text, const TextScan& found, Stream& file, bool declaredKind,
                  bool listedMember, const std::string& ownClass)
        : thunk(text), scan(found), out(file), member(declaredKind), listed(listedMember),
          className(ownClass) {}

    /// Writes the records unless done. `method`: the comment asking for them
    /// is tagged "Method" (a friend function gets a name only then, unless
    /// listed).
    void declare(bool method) {
        if (!member || declared)
            return;
        declared = true;
        if (listed)
            writeRecord(out, "Access", accessName(thunk));
        std::string declaration;
        if (scan.start >= 0)
            declaration = DeclarationText::read(thunk.data, thunk.length,
                                                static_cast<uint32_t>(scan.start),
                                                shapeOf(thunk.memberKind), className);
        writeRecord(out, "Declaration", Escaped{declaration});
        if (!(listed || thunk.memberKind != Thunk::friendFunction || method))
            return;
        // A destructor is named with its '~'; every name of a data member's
        // declaration (int width, height;) has a record.
        std::vector<std::string> names;
        if (thunk.memberKind == Thunk::dataMember) {
            names = DeclarationText::names(declaration);
            // union V { ... } value_; names its type too, as a nested type does.
            if (DeclarationText::definesType(declaration)) {
                const std::string type = DeclarationText::typeName(declaration);
                if (!type.empty())
                    names.insert(names.begin(), type);
            }
        }
        // A nested type may declare members after its body (union { } value_;);
        // an unnamed one has no name of its own.
        if (thunk.memberKind == Thunk::nestedType && scan.start >= 0) {
            names = DeclarationText::namesAfterBody(thunk.data, thunk.length,
                                                    static_cast<uint32_t>(scan.start));
            const std::string own = keyOf(thunk.memberName);
            if (!(own.empty() || own == "struct" || own == "union" || own == "class" || own == "enum"))
                names.insert(names.begin(), own);
        }
        // A destructor may follow an export macro (DLL_API ~List()).
        if (names.empty()) {
            const std::string own = keyOf(thunk.memberName);
            const bool destructor =
                (thunk.signature.length != 0 && thunk.signature.data[0] == '~') ||
                (isFunction(thunk.memberKind) && DeclarationText::functionName(declaration) == "~" + own);
            names.push_back((destructor ? "~" : "") + own);
        }
        for (const std::string& name : names)
            writeRecord(out, "Id", name);
    }


    /// A listed member without comments of its own still gets its records.
    void finish() {
        if (listed)
            declare(false);
    }

    bool isDeclared() const { return declared; }

private:
    Thunk& thunk;
    const TextScan& scan;
    Stream& out;
    const bool member;
    const bool listed;
    const std::string& className;
    bool declared = false;
};

/// Writes the record of a comment of the common forms in `text` (a skeleton
/// when `skeleton`), the records of the member it belongs to first. An
/// "after" comment that stands `before` the member's declaration is the
/// previous member's, and gets no declaration of this one.
void writeDocComment(const Thunk& text, const DocComment& c, bool skeleton, bool before,
                     MemberRecords& records, Stream& out);

/// Adds the text of comment `c` of `text` (a skeleton when `skeleton`) to
/// the value of an enumeration it documents: an "after" comment the value's
/// before it, another the next one's.
void addValueComment(const Thunk& text, const DocComment& c,
                     const std::vector<DeclarationText::Enumerator>& values,
                     std::vector<std::string>& texts, bool skeleton) {
    const auto next = std::lower_bound(
        values.begin(), values.end(), c.start,
        [](const DeclarationText::Enumerator& e, uint32_t at) { return e.at < at; });
    std::size_t k = static_cast<std::size_t>(next - values.begin());
    if (c.after)
        k = k == 0 ? values.size() : k - 1;
    if (k >= values.size())
        return;
    std::vector<CommentReader::Record> found;
    if (!readCommentOf(text, c, skeleton, found))
        return;
    std::string& t = texts[k];
    t += (t.empty() ? "" : "\n\n") + flattened(found);
}

/// The records of the values of an enumeration, each with its text.
void writeEnumerators(const std::vector<DeclarationText::Enumerator>& values,
                      const std::vector<std::string>& texts, Stream& out) {
    for (std::size_t k = 0; k < values.size(); ++k) {
        const DeclarationText::Enumerator& e = values[k];
        writeRecord(out, "Enumerator", Escaped{e.value.empty() ? e.name : e.name + " = " + e.value});
        // Every value has its text, empty when it has no comment, so that
        // a page can make each value a row of a table.
        writeRecord(out, "Enumerator Text", Escaped{texts[k]});
    }
}

/// The records of the comments of the common forms in a member's own text.
void ownComments(Thunk& member, std::vector<CommentReader::Record>& records) {
    TextScan scan;
    scanText(member, scan, false);
    for (const DocComment& c : scan.comments)
        if (!c.inBody)
            readCommentOf(member, c, false, records);
}

/// `records` with each `\copydoc` of a member of the header replaced by
/// that member's records (one level: copies in them are left out), and one
/// of anything else by a "see" record of the name.
void resolveCopies(std::vector<CommentReader::Record>& records) {
    if (std::none_of(records.begin(), records.end(), [](const CommentReader::Record& r) {
            return r.tag == CommentReader::copydocTag;
        }))
        return;
    std::vector<CommentReader::Record> out;
    for (const CommentReader::Record& r : records) {
        if (r.tag != CommentReader::copydocTag) {
            out.push_back(r);
            continue;
        }
        Thunk* source = nullptr;
        if (run != nullptr && run->unit->headerMembers != nullptr) {
            if (run->byName.empty()) {
                Iterator it(*run->unit->headerMembers);
                while (Thunk* m = kindCast<Thunk>(it.next()))
                    run->byName.emplace(keyOf(m->memberName), m);
            }
            auto found = run->byName.find(lastComponent(r.text));
            if (found != run->byName.end())
                source = found->second;
        }
        std::vector<CommentReader::Record> copied;
        if (source != nullptr)
            ownComments(*source, copied);
        bool any = false;
        for (const CommentReader::Record& k : copied)
            if (k.tag != CommentReader::copydocTag) {
                out.push_back(k);
                any = true;
            }
        if (!any)
            out.push_back(CommentReader::Record{"see", r.text});
    }
    records.swap(out);
}

void writeDocComment(const Thunk& text, const DocComment& c, bool skeleton, bool before,
                     MemberRecords& records, Stream& out) {
    std::vector<CommentReader::Record> found;
    if (!readCommentOf(text, c, skeleton, found))
        return;
    resolveCopies(found);
    if (found.empty())
        return;
    const std::string ownClass = run != nullptr ? keyOf(run->unit->className) : std::string();
    // A comment of the unit's class (\class) is its description, written
    // after the class records, up to a \class of another one; one that
    // relates a function to the class gives the function's declaration and
    // name first.
    std::vector<Stream*> targets(found.size(), &out);
    std::string relatedDeclaration;
    Stream* target = &out;
    // Whether a record names the unit's class (asked of \class and \relates).
    auto ownRecord = [&ownClass](const CommentReader::Record& r) {
        return !ownClass.empty() && lastComponent(r.text) == ownClass;
    };
    for (std::size_t k = 0; k < found.size(); ++k) {
        const CommentReader::Record& r = found[k];
        if (r.tag == CommentReader::classTag && skeleton && run != nullptr)
            target = ownRecord(r) ? &run->classDescription : &out;
        if (r.tag == CommentReader::relatesTag && skeleton && relatedDeclaration.empty() && ownRecord(r))
            relatedDeclaration = DeclarationText::read(text.data, text.length, c.end,
                                                       DeclarationText::function, ownClass);
        targets[k] = target;
    }
    bool declared = false;
    for (std::size_t k = 0; k < found.size(); ++k) {
        const CommentReader::Record& r = found[k];
        if ((r.tag == CommentReader::classTag || r.tag == CommentReader::relatesTag) && skeleton &&
            ownRecord(r))
            continue;
        if (!declared && targets[k] == &out) {
            declared = true;
            if (!relatedDeclaration.empty()) {
                if (run != nullptr && run->listMembers)
                    writeRecord(out, "Access", "related");
                writeRecord(out, "Declaration", Escaped{relatedDeclaration});
                writeRecord(out, "Id", DeclarationText::functionName(relatedDeclaration));
            } else if (!(c.after && before)) {
                records.declare(r.tag == "Method");
            }
        }
        writeRecord(*targets[k], r.tag.c_str(), Escaped{r.text});
    }
}

/// Whether "/*@" stands anywhere in the `n` bytes at `t` (the walk reads it
/// in literals and other comments too).
bool holdsCommentStart(const uint8_t* t, uint32_t n) {
    for (uint32_t i = 2; i < n; ++i) {
        const void* found = std::memchr(t + i, '@', n - i);
        if (found == nullptr)
            return false;
        i = static_cast<uint32_t>(static_cast<const uint8_t*>(found) - t);
        if (t[i - 1] == '*' && t[i - 2] == '/')
            return true;
    }
    return false;
}

/// How far the walk of a skeleton without "/*@" may pass from `from` with
/// nothing to act on: up to the next `$` of the `n` bytes at `t`, or `limit`
/// (a comment's start) if that comes first, stepped back to the end of a
/// blank, where the walk's reading of tokens passes too.
uint32_t quietEnd(const uint8_t* t, uint32_t n, uint32_t from, uint32_t limit) {
    limit = limit < n ? limit : n;
    if (from >= limit)
        return from;
    const void* dollar = std::memchr(t + from, '$', limit - from);
    uint32_t to = dollar != nullptr ? static_cast<uint32_t>(static_cast<const uint8_t*>(dollar) - t) : limit;
    while (to > from && !isBlank(t[to - 1]))
        --to;
    return to;
}

/// Whether only blanks and lines of macros in capitals (`LIB_DEPRECATED("x")`,
/// `Q_INVOKABLE`), which the parser leaves in the skeleton, stand in `text`
/// from `from` up to `to`: a comment before them is the next member's.
bool blanksOrMacrosBetween(const Stream& text, uint32_t from, uint32_t to) {
    const uint8_t* t = text.data;
    to = to < text.length ? to : text.length;
    while (from < to) {
        if (isBlank(t[from])) {
            ++from;
            continue;
        }
        const uint32_t word = from;
        while (from < to && ((t[from] >= 'A' && t[from] <= 'Z') || (t[from] >= '0' && t[from] <= '9') ||
                             t[from] == '_'))
            ++from;
        if (from - word < 2 || (from < to && isWordCharacter(t[from])))
            return false;
        uint32_t k = from;
        while (k < to && (t[k] == ' ' || t[k] == '\t'))
            ++k;
        if (k < to && t[k] == '(') {
            int depth = 0;
            for (; k < to; ++k) {
                if (t[k] == '"' || t[k] == '\'') {
                    k = literalEnd(t, to, k) - 1;
                } else if (t[k] == '(') {
                    ++depth;
                } else if (t[k] == ')' && --depth == 0) {
                    break;
                }
            }
            if (k >= to)
                return false;
            from = k + 1;
        }
    }
    return true;
}

/// Whether only blanks stand between `at` and a comment in `text`.
bool commentFollows(const Stream& text, uint32_t at) {
    while (at < text.length && isBlank(text.data[at]))
        ++at;
    return at + 1 < text.length && text.data[at] == '/' &&
           (text.data[at + 1] == '*' || text.data[at + 1] == '/');
}

/// The records of what the skeleton says of the unit's class beyond its
/// name: the namespaces around it, its template head, and whether it is
/// abstract; none of them for a plain class (the records of such a class are
/// those it always had).
void writeClassFacts(const Thunk& skeleton, const TextScan& scan, const std::string& className,
                     bool abstract, Stream& out) {
    if (scan.own >= 0) {
        const Brace& own = scan.braces[static_cast<std::size_t>(scan.own)];
        std::string space;
        for (int32_t b = own.parent; b >= 0; b = scan.braces[static_cast<std::size_t>(b)].parent) {
            const Brace& outer = scan.braces[static_cast<std::size_t>(b)];
            if (outer.kind == Brace::space && !outer.name.empty())
                space = outer.name + (space.empty() ? "" : "::" + space);
        }
        if (!space.empty())
            writeRecord(out, "Namespace", Escaped{space});
        std::string head = DeclarationText::read(skeleton.data, own.open + 1, own.head,
                                                 DeclarationText::type, className);
        if (head.compare(0, 8, "template") == 0) {
            std::size_t open = head.find('<');
            int depth = 0;
            std::size_t close = open;
            for (; close < head.size(); ++close) {
                if (head[close] == '<')
                    ++depth;
                else if (head[close] == '>' && --depth == 0)
                    break;
            }
            if (open != std::string::npos && close < head.size())
                writeRecord(out, "Template", Escaped{head.substr(0, close + 1)});
        }
    }
    if (abstract)
        writeRecord(out, "Abstract", "abstract");
}

/// The classes of the skeleton outside the unit's class, at namespace scope,
/// each with a body, in file order.
std::vector<OtherClass> otherClasses(const Thunk& skeleton, const TextScan& scan) {
    std::vector<OtherClass> found;
    for (std::size_t k = 0; k < scan.braces.size(); ++k) {
        const Brace& b = scan.braces[k];
        bool top = b.kind == Brace::block;
        for (int32_t p = b.parent; p >= 0 && top; p = scan.braces[static_cast<std::size_t>(p)].parent)
            top = scan.braces[static_cast<std::size_t>(p)].kind == Brace::space;
        if (!top || b.close == UINT32_MAX)
            continue;
        std::string head = DeclarationText::read(skeleton.data, b.open + 1, b.head,
                                                 DeclarationText::type, std::string());
        OtherClass c{static_cast<int32_t>(k), std::string(), std::string(), std::string(), false};
        if (head.compare(0, 8, "template") == 0) {
            int depth = 0;
            std::size_t i = head.find('<');
            for (; i != std::string::npos && i < head.size(); ++i)
                if (head[i] == '<')
                    ++depth;
                else if (head[i] == '>' && --depth == 0)
                    break;
            if (i == std::string::npos || i >= head.size())
                continue;
            c.templateHead = head.substr(0, i + 1);
            head.erase(0, head.find_first_not_of(' ', i + 1));
        }
        const std::size_t word = head.find(' ');
        const std::string keyword = head.substr(0, word);
        if (keyword != "class" && keyword != "struct" && keyword != "union")
            continue;
        c.isStruct = keyword != "class";
        // The name is the last word before the bases (export macros go before it).
        std::size_t colon = std::string::npos;
        for (std::size_t i = 0; i < head.size(); ++i)
            if (head[i] == ':' && (i + 1 >= head.size() || head[i + 1] != ':') && (i == 0 || head[i - 1] != ':')) {
                colon = i;
                break;
            }
        std::string named = head.substr(word == std::string::npos ? head.size() : word,
                                        colon == std::string::npos ? std::string::npos : colon - word);
        for (const char* tail : {" final", " final "})
            if (named.size() >= std::strlen(tail) && named.compare(named.size() - std::strlen(tail), std::strlen(tail), tail) == 0)
                named.erase(named.size() - std::strlen(tail));
        c.name = lastComponent(DeclarationText::names(named + ";").empty()
                                   ? std::string()
                                   : DeclarationText::names(named + ";").back());
        if (c.name.empty())
            continue;
        if (colon != std::string::npos) {
            for (const std::string& base : DeclarationText::names(head.substr(colon + 1) + ";")) {
                if (!c.bases.empty())
                    c.bases += ", ";
                c.bases += base;
            }
        }
        found.push_back(c);
    }
    return found;
}

/// For each comment of the scan, the index in `others` of the class whose
/// head it stands right before (only blanks and comments between), or -1.
std::vector<int32_t> headComments(const Thunk& skeleton, const TextScan& scan,
                                  const std::vector<OtherClass>& others) {
    std::unordered_map<uint32_t, int32_t> byHead;
    for (std::size_t k = 0; k < others.size(); ++k)
        byHead.emplace(scan.braces[static_cast<std::size_t>(others[k].brace)].head, static_cast<int32_t>(k));
    std::vector<int32_t> owner(scan.comments.size(), -1);
    if (byHead.empty())
        return owner;
    for (std::size_t k = scan.comments.size(); k-- > 0;) {
        uint32_t p = scan.comments[k].end;
        while (p < skeleton.length && isBlank(skeleton.data[p]))
            ++p;
        if (k + 1 < scan.comments.size() && scan.comments[k + 1].start == p) {
            owner[k] = owner[k + 1];
            continue;
        }
        auto found = byHead.find(p);
        if (found != byHead.end())
            owner[k] = found->second;
    }
    return owner;
}

/// The name of a member of another class, from its declaration.
std::vector<std::string> memberNames(const std::string& declaration, DeclarationText::Shape shape,
                                     const uint8_t* text, uint32_t n, uint32_t start) {
    if (shape == DeclarationText::function) {
        std::string name = DeclarationText::functionName(declaration);
        return name.empty() ? std::vector<std::string>() : std::vector<std::string>{name};
    }
    if (shape == DeclarationText::data)
        return DeclarationText::names(declaration);
    // A type: the word after its keyword, or the last of a typedef.
    std::vector<std::string> names = DeclarationText::namesAfterBody(text, n, start);
    std::string d = declaration;
    if (d.compare(0, 8, "typedef ") == 0 || d.compare(0, 6, "using ") == 0) {
        std::vector<std::string> last = DeclarationText::names(d.compare(0, 6, "using ") == 0
                                                                   ? d.substr(0, d.find('=')) + ";"
                                                                   : d);
        names.insert(names.begin(), last.begin(), last.end());
        return names;
    }
    const std::string name = DeclarationText::typeName(d);
    if (!name.empty())
        names.insert(names.begin(), name);
    return names;
}

/// The records of the comments `indexes` of the skeleton.
void writeComments(const Thunk& skeleton, const TextScan& scan, const std::vector<std::size_t>& indexes,
                   Stream& out) {
    for (std::size_t k : indexes) {
        const DocComment& c = scan.comments[k];
        std::vector<CommentReader::Record> found;
        if (!readCommentOf(skeleton, c, true, found))
            continue;
        resolveCopies(found);
        for (const CommentReader::Record& r : found)
            writeRecord(out, r.tag.c_str(), Escaped{r.text});
    }
}

/// A class section for each other class of the header: the five class
/// records, its namespaces and template head, the comments before its head,
/// and its members (every one with `listMembers`, else those with comments).
void writeOtherClasses(const Thunk& skeleton, const TextScan& scan,
                       const std::vector<OtherClass>& others, const std::vector<int32_t>& owners,
                       bool listMembers, const char* header, Stream& out) {
    if (others.empty())
        return;
    // The comments of each class, before its head and in its body, gathered
    // in one pass.
    std::vector<std::vector<std::size_t>> heads(others.size()), bodies(others.size()),
        nested(others.size());
    std::unordered_map<int32_t, std::size_t> byBrace;
    for (std::size_t k = 0; k < others.size(); ++k)
        byBrace.emplace(others[k].brace, k);
    for (std::size_t c = 0; c < scan.comments.size(); ++c) {
        if (owners[c] >= 0)
            heads[static_cast<std::size_t>(owners[c])].push_back(c);
        auto in = byBrace.find(scan.comments[c].brace);
        if (in != byBrace.end())
            bodies[in->second].push_back(c);
        // One brace deeper: a member's braces (an enumeration's).
        const int32_t b = scan.comments[c].brace;
        if (b >= 0 && in == byBrace.end()) {
            auto outer = byBrace.find(scan.braces[static_cast<std::size_t>(b)].parent);
            if (outer != byBrace.end())
                nested[outer->second].push_back(c);
        }
    }
    static const char* const accessNames[] = {"public", "protected", "private"};
    for (std::size_t k = 0; k < others.size(); ++k) {
        const OtherClass& other = others[k];
        const Brace& b = scan.braces[static_cast<std::size_t>(other.brace)];
        writeRecord(out, "Class", Escaped{other.name});
        if (other.bases.empty())
            writeRecord(out, "Super Classes", "None");
        else
            writeRecord(out, "Super Classes", Escaped{other.bases});
        writeRecord(out, "Sub Classes", "None");
        writeRecord(out, "Classes Used", "None");
        emit(out, documentIdLine);
        emit(out, header);
        out.putChar(recordEnd);
        std::string space;
        for (int32_t p = b.parent; p >= 0; p = scan.braces[static_cast<std::size_t>(p)].parent) {
            const Brace& outer = scan.braces[static_cast<std::size_t>(p)];
            if (!outer.name.empty())
                space = outer.name + (space.empty() ? "" : "::" + space);
        }
        if (!space.empty())
            writeRecord(out, "Namespace", Escaped{space});
        if (!other.templateHead.empty())
            writeRecord(out, "Template", Escaped{other.templateHead});
        writeComments(skeleton, scan, heads[k], out);

        // The comments directly in its body go to its members: an "after"
        // one to the member before it, another to the member after it.
        const std::vector<DeclarationText::Member> members = DeclarationText::members(
            skeleton.data, skeleton.length, b.open + 1, b.close, other.isStruct ? 0 : 2);
        std::vector<std::vector<std::size_t>> own(members.size());
        // The comments in the braces of a member (an enumeration's values').
        std::vector<std::vector<std::size_t>> inner(members.size());
        for (std::size_t c : nested[k]) {
            const uint32_t at = scan.comments[c].start;
            const auto in = std::upper_bound(
                members.begin(), members.end(), at,
                [](uint32_t p, const DeclarationText::Member& mm) { return p < mm.start; });
            if (in != members.begin() && at < (in - 1)->end)
                inner[static_cast<std::size_t>(in - 1 - members.begin())].push_back(c);
        }
        std::size_t m = 0;
        for (std::size_t c : bodies[k]) {
            const DocComment& comment = scan.comments[c];
            while (m < members.size() && members[m].end <= comment.start &&
                   !(comment.after && (m + 1 >= members.size() || members[m + 1].start > comment.start)))
                ++m;
            if (comment.after && m < members.size() && members[m].start > comment.start && m > 0)
                own[m - 1].push_back(c);
            else if (m < members.size())
                own[m].push_back(c);
        }
        for (std::size_t i = 0; i < members.size(); ++i) {
            const DeclarationText::Member& member = members[i];
            if (!listMembers && own[i].empty())
                continue;
            const std::string declaration =
                DeclarationText::read(skeleton.data, member.end, member.start, member.shape, other.name);
            if (listMembers)
                writeRecord(out, "Access", member.isFriend ? "friend" : accessNames[member.access]);
            writeRecord(out, "Declaration", Escaped{declaration});
            for (const std::string& name :
                 memberNames(declaration, member.shape, skeleton.data, member.end, member.start))
                if (!name.empty())
                    writeRecord(out, "Id", Escaped{name});
            writeComments(skeleton, scan, own[i], out);
            if (member.shape == DeclarationText::type) {
                const std::vector<DeclarationText::Enumerator> values =
                    DeclarationText::enumerators(skeleton.data, member.end, member.start);
                std::vector<std::string> texts(values.size());
                for (std::size_t c : inner[i])
                    addValueComment(skeleton, scan.comments[c], values, texts, true);
                writeEnumerators(values, texts, out);
            }
        }
    }
}

// Visited units of the subclass offer in progress (null when none is).
Set* offerVisited = nullptr;

// Nesting of `documentText`: 1 while the skeleton is walked.
int documentDepth = 0;
} // namespace

int BrowseFile::writeDocumentation(int listMembers) {
    setExtension("doc");
    File out(name.text());
    if (!out.open(File::fileCreate)) {
        reportOutputFailure(out);
        return 0;
    }
    docFile = &out;

    writeRecord(out, "Class", className);

    String bases;
    Iterator it(baseClasses);
    while (String* base = kindCast<String>(it.next())) {
        if (bases.length != 0)
            bases.append(", ");
        bases.append(*base);
    }
    writeRecord(out, "Super Classes", bases.length != 0 ? bases.text() : "None");

    String subs;
    if (subclassList() != nullptr) {
        Iterator walk(*subClasses);
        while (BrowseFile* unit = kindCast<BrowseFile>(walk.next())) {
            if (subs.length != 0)
                subs.append(", ");
            subs.append(unit->className);
        }
    }
    writeRecord(out, "Sub Classes", subClasses == nullptr ? "None" : subs.text());

    emit(out, "$Classes Used$");
    if (writeUsedClasses(headerIncludes) == 0 && writeUsedClasses(sourceIncludes) == 0)
        emit(out, "None");
    out.putChar(recordEnd);

    emit(out, documentIdLine);
    setExtension(headerExtension());
    emit(out, headerFileName().c_str());
    out.putChar(recordEnd);

    if (headerSkeleton != nullptr) {
        DocumentRun state;
        state.unit = this;
        state.listMembers = listMembers != 0;
        scanText(*headerSkeleton, state.skeletonScan, true);
        state.others = otherClasses(*headerSkeleton, state.skeletonScan);
        state.otherOwners = headComments(*headerSkeleton, state.skeletonScan, state.others);
        if (headerMembers != nullptr) {
            Iterator members(*headerMembers);
            while (Thunk* member = kindCast<Thunk>(members.next()))
                state.members[viewOf(member->signature)].list.push_back(member);
        }
        // The walk's records wait until the class's own facts and
        // description, which it finds, are written.
        Stream body;
        docFile = &body;
        DocumentRun* outer = run;
        run = &state;
        documentText(*headerSkeleton);
        run = outer;
        docFile = &out;
        writeClassFacts(*headerSkeleton, state.skeletonScan, keyOf(className),
                        (flags & abstractClass) != 0, out);
        const uint32_t split = state.firstMember >= 0 ? static_cast<uint32_t>(state.firstMember)
                                                      : body.length;
        if (split != 0)
            out.write(body.data, split);
        out.append(state.classDescription);
        if (body.length > split)
            out.write(body.data + split, body.length - split);
        writeOtherClasses(*headerSkeleton, state.skeletonScan, state.others, state.otherOwners,
                          listMembers != 0, baseName(), out);
    }
    docFile = nullptr;
    // A file that lost data is not left in place of the old one.
    if (!out.close()) {
        reportOutputFailure(out);
        return 0;
    }
    return 1;
}

uint32_t BrowseFile::writeUsedClasses(OrdCollect& includes) {
    if (environment == nullptr)
        return 0;
    uint32_t written = 0;
    Iterator it(includes);
    while (String* include = kindCast<String>(it.next())) {
        BrowseFile* unit = environment->unitForFile(include->text());
        if (unit == nullptr || unit == this || baseClasses.find(unit->className) != nullptr)
            continue;
        if (docFile != nullptr) {
            if (written != 0)
                emit(*docFile, ", ");
            emit(*docFile, unit->className);
        }
        ++written;
    }
    return written;
}

void BrowseFile::documentText(Thunk& thunk) {
    if (docFile == nullptr)
        return;
    // The record's text, read as the record reads it with comments kept.
    const uint32_t walkedLength = thunk.data != nullptr ? thunk.length : 0;
    TextWalk walk(thunk.data, walkedLength);

    ++documentDepth;
    const bool skeleton = documentDepth == 1;
    DocumentRun* current = run != nullptr && run->unit == this ? run : nullptr;
    const bool listed = current != nullptr && current->listNext;
    if (current != nullptr)
        current->listNext = false;
    if (!skeleton && current != nullptr && current->firstMember < 0)
        current->firstMember = docFile->length;
    // The skeleton's scan is the run's, which the class records read too.
    TextScan ownScan;
    const bool scanned = skeleton && current != nullptr && &thunk == headerSkeleton;
    if (!scanned)
        scanText(thunk, ownScan, skeleton);
    const TextScan& scan = scanned ? current->skeletonScan : ownScan;
    // Comments before another class's head are that class's section's (a
    // skeleton's only).
    std::vector<int32_t> ownOwners;
    if (skeleton && !scanned)
        ownOwners = headComments(thunk, scan, otherClasses(thunk, scan));
    const std::vector<int32_t>& otherOwned = scanned ? current->otherOwners : ownOwners;
    const std::string ownClass = keyOf(className);
    MemberRecords records(thunk, scan, *docFile, !skeleton && isDeclared(thunk.memberKind), listed,
                          ownClass);
    // An enumeration's values take the comments inside its braces.
    std::vector<DeclarationText::Enumerator> values;
    std::vector<std::string> valueTexts;
    if (!skeleton && thunk.memberKind == Thunk::nestedType && scan.start >= 0) {
        values = DeclarationText::enumerators(thunk.data, thunk.length,
                                              static_cast<uint32_t>(scan.start));
        valueTexts.resize(values.size());
    }
    auto valueComment = [&](const DocComment& c) {
        addValueComment(thunk, c, values, valueTexts, false);
    };
    // Comments of the skeleton that only blanks part from a member's tag
    // wait for the tag: if it is a member's, they are the member's.
    std::vector<DocComment> pending;
    // Where the tag that pending comments wait for stands, plus one (0: not
    // yet decided, 1: none).
    uint32_t pendingTag = 0;
    auto flushPending = [&]() {
        for (const DocComment& c : pending)
            writeDocComment(thunk, c, true, true, records, *docFile);
        pending.clear();
        pendingTag = 0;
    };
    if (current != nullptr && current->pending != nullptr && !skeleton) {
        for (const DocComment& c : *current->pending)
            writeDocComment(*current->pendingText, c, true, true, records, *docFile);
        current->pending->clear();
        current->pending = nullptr;
    }
    std::size_t nextComment = 0;
    Stream comment;
    // A member's text without "/*@" gives the walk nothing but the comments
    // of the scan, which it takes in order.
    const bool walks = skeleton || holdsCommentStart(thunk.data, walkedLength);
    if (!walks) {
        for (const DocComment& c : scan.comments) {
            if (c.inBody && !values.empty())
                valueComment(c);
            else if (!c.inBody)
                writeDocComment(thunk, c, false, scan.before(c.start), records, *docFile);
        }
    }
    // In a skeleton without "/*@" only its tags and comments act: while no
    // comment waits for a tag, the tokens before the next of them are passed.
    const bool quiet = skeleton && !holdsCommentStart(thunk.data, walkedLength);
    while (walks) {
        if (quiet && (pending.empty() || (pendingTag > 1 && walk.tell() < pendingTag))) {
            const uint32_t limit =
                nextComment < scan.comments.size() ? scan.comments[nextComment].start : walkedLength;
            walk.seek(quietEnd(thunk.data, walkedLength, walk.tell(), limit));
        }
        int type = walk.nextToken();
        // The comments of the common forms up to this token, which the token
        // walk would take apart; a token inside one is the comment's.
        const uint32_t at = type == tokenEnd ? thunk.length : walk.tokenAt();
        if (nextComment < scan.comments.size() && scan.comments[nextComment].start <= at) {
            uint32_t resume = walk.tell();
            bool inside = false;
            while (nextComment < scan.comments.size() && scan.comments[nextComment].start <= at) {
                const DocComment& c = scan.comments[nextComment++];
                if (skeleton && (scan.foreign(c) || otherOwned[nextComment - 1] >= 0)) {
                    // Another class's comments, or a function body's, are
                    // none of this class's.
                } else if (skeleton && !c.after) {
                    pending.push_back(c);
                    pendingTag = 0;
                } else if (!skeleton && c.inBody && !values.empty()) {
                    valueComment(c);
                } else if (skeleton || !c.inBody) {
                    // A comment in a member's braces documents nothing of it.
                    flushPending();
                    writeDocComment(thunk, c, skeleton, scan.before(c.start), records, *docFile);
                }
                if (at < c.end) {
                    inside = true;
                    resume = c.end;
                }
            }
            walk.seek(resume);
            if (inside)
                continue;
        }
        if (!pending.empty()) {
            // The comments wait for the next tag across blanks and lines of
            // macros (decided once, where they end).
            if (pendingTag == 0) {
                const uint32_t from = pending.back().end;
                const void* dollar = type == TextWalk::tag || at >= thunk.length
                                         ? nullptr
                                         : std::memchr(thunk.data + at, '$', thunk.length - at);
                const uint32_t tag = type == TextWalk::tag ? at
                                     : dollar != nullptr
                                         ? static_cast<uint32_t>(static_cast<const uint8_t*>(dollar) - thunk.data)
                                         : UINT32_MAX;
                pendingTag = tag != UINT32_MAX && blanksOrMacrosBetween(thunk, from, tag) ? tag + 1 : 1;
            }
            const bool waits =
                pendingTag > 1 && (type == TextWalk::tag ? at == pendingTag - 1 : at < pendingTag - 1);
            if (!waits || type == tokenEnd)
                flushPending();
        }
        if (type == tokenEnd)
            break;
        if (type == TextWalk::commentStart) {
            const uint32_t commentStart = at;
            comment.clear();
            comment.seek(0);
            bool method = false;
            int next = walk.nextToken();
            if (next == tokenIdent) {
                method = walk.tokenIs("Method");
                comment.putChar('$');
                comment.write(walk.tokenText(), walk.tokenLength());
                comment.putChar('$');
            } else if (next == TextWalk::commentEnd) {
                walk.backToTag(); // an empty comment still ends here
            }
            int c = walk.getChar();
            if (c >= 0 && c != ' ')
                walk.ungetChar(c);

            // The comment's text up to its end, as an echo of the reading.
            const int last = walk.readEchoed(comment);
            comment.putChar(recordEnd);
            comment.truncate();

            // A comment that another one follows before the member's
            // declaration stands for itself, as it would in the skeleton.
            const uint32_t after = walk.tell() + (last == TextWalk::commentEnd ? 2 : 0);
            if (!(scan.before(commentStart) && commentFollows(thunk, after)))
                records.declare(method);
            if (skeleton)
                emit(*docFile, withDollars(comment.data, comment.length));
            else
                emit(*docFile, comment);
            continue;
        }
        // Tags are the skeleton's: a dollar span in a member's own text is
        // text (following it could walk members in a circle).
        if (type == TextWalk::tag && skeleton) {
            uint32_t start = walk.tell();
            int closed = walk.skipTo('$');
            uint32_t end = walk.tell();
            if (closed && end > start)
                --end;
            // A `$` of the file's own text is no member.
            Thunk* member = nullptr;
            if (!(end == start + 1 && thunk.data[start] == dollarTagName)) {
                String tagName(end - start + 1);
                tagName.copyIn(0, thunk.data + start, end - start);
                tagName.length = end - start;
                tagName.data[tagName.length] = 0;
                member = findMember(tagName);
            }
            if (member == nullptr) {
                flushPending();
                continue;
            }
            if (current != nullptr) {
                current->listNext = current->listMembers;
                current->pending = &pending;
                current->pendingText = &thunk;
            }
            documentText(*member);
            flushPending(); // when the member took none
            if (isFunction(member->memberKind) && member->hasBody == 0) {
                Thunk* definition = findDefinition(*member);
                if (definition != nullptr)
                    documentText(*definition);
            }
        }
    }
    records.finish();
    if (!values.empty()) {
        bool commented = false;
        for (const std::string& text : valueTexts)
            commented = commented || !text.empty();
        if (commented)
            records.declare(false);
        if (records.isDeclared())
            writeEnumerators(values, valueTexts, *docFile);
    }
    --documentDepth;
    // The record is left as the walk has always left it.
    thunk.setStreams(nullptr, nullptr);
    thunk.seek(0);
}

Thunk* BrowseFile::findMember(const String& text) {
    if (headerMembers == nullptr)
        return nullptr;
    if (run != nullptr && run->unit == this) {
        auto found = run->members.find(viewOf(text));
        if (found == run->members.end())
            return nullptr;
        SignatureQueue& queue = found->second;
        return queue.next < queue.list.size() ? queue.list[queue.next++] : nullptr;
    }
    Iterator it(*headerMembers);
    while (Thunk* member = kindCast<Thunk>(it.next()))
        if (member->signature.isEqual(text))
            return member;
    return nullptr;
}

Thunk* BrowseFile::findDefinition(Thunk& member) {
    if (!isFunction(member.memberKind) || member.hasBody != 0)
        return nullptr;
    DocumentRun* current = run != nullptr && run->unit == this ? run : nullptr;
    if (sourceMembers == nullptr && (current == nullptr || !current->sourceTried)) {
        if (current != nullptr)
            current->sourceTried = true;
        parseSource();
    }
    if (sourceMembers == nullptr)
        return nullptr;
    if (current == nullptr) {
        Iterator it(*sourceMembers);
        while (Thunk* other = kindCast<Thunk>(it.next()))
            if (Thunk::signaturesMatch(member, *other))
                return other;
        return nullptr;
    }
    // Matching signatures name the same function: the candidates are the
    // definitions of that name and match key, and each goes to one member
    // only, the first in file order that matches.
    if (!current->definitionsIndexed) {
        current->definitionsIndexed = true;
        Iterator it(*sourceMembers);
        while (Thunk* other = kindCast<Thunk>(it.next())) {
            DefinitionQueue& queue = current->definitions[Thunk::matchKey(*other)];
            queue.list.push_back(other);
            queue.taken.push_back(false);
        }
    }
    auto found = current->definitions.find(Thunk::matchKey(member));
    if (found == current->definitions.end())
        return nullptr;
    DefinitionQueue& queue = found->second;
    while (queue.next < queue.list.size() && queue.taken[queue.next])
        ++queue.next;
    for (std::size_t k = queue.next; k < queue.list.size(); ++k)
        if (!queue.taken[k] && Thunk::signaturesMatch(member, *queue.list[k])) {
            queue.taken[k] = true;
            return queue.list[k];
        }
    return nullptr;
}

int BrowseFile::collectSubclass(BrowseFile* candidate, uint32_t& counter) {
    if (candidate == nullptr || candidate == this)
        return 0;
    // An environment's links come first, as they did when it was loaded.
    subclassList();
    // Each unit is met once per offer, so the walk ends on any link graph
    // (a damaged environment can link a unit under itself).
    if (offerVisited != nullptr && offerVisited->add(this) == nullptr)
        return 0;
    if (candidate->baseClasses.find(className) != nullptr) {
        if (subClasses == nullptr)
            subClasses = new OrdCollect();
        subClasses->add(candidate);
        ++counter;
        return 1;
    }
    if (subClasses == nullptr)
        return 0;
    Set* outer = offerVisited;
    Set visited;
    if (outer == nullptr) {
        offerVisited = &visited;
        visited.add(this);
    }
    Iterator it(*subClasses);
    while (BrowseFile* unit = kindCast<BrowseFile>(it.next()))
        unit->collectSubclass(candidate, counter);
    offerVisited = outer;
    return 0;
}
