// Documentation comments read into records, command by command.
#include "documentation/CommentReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

namespace {
/// What a command does to the comment.
enum class Kind : uint8_t {
    section,   ///< a record under the command's name
    param,     ///< the same, its "[in]" moved after the parameter's name
    brief,     ///< marks the description's own text (brief, short)
    details,   ///< the description goes on in a new paragraph
    code,      ///< a code block up to its end command
    skip,      ///< a block for another output, left out up to its end command
    item,      ///< a list item
    codeWord,  ///< the next word as a code span
    plainWord, ///< the next word as it is
    ref,       ///< the next word, or the quoted text after it
    dropWord,  ///< the command and the word after it give nothing
    drop,      ///< the command gives nothing
    dropLine,  ///< the command and the rest of its line give nothing
    lineBreak,
    formula,   ///< an inline formula up to its end command, as a code span
    className, ///< the comment describes the class named next
    relates,   ///< the comment's function belongs to the class named next
    copydoc,   ///< the records of the member named next
};

struct Command {
    const char* name;
    Kind kind;
    /// The command that ends a code block, a skipped block or a formula.
    const char* end;
};

// Looked up by binary search in a copy sorted by name once.
constexpr Command commandTable[] = {
    {"a", Kind::plainWord, nullptr},
    {"addtogroup", Kind::dropLine, nullptr},
    {"anchor", Kind::dropWord, nullptr},
    {"arg", Kind::item, nullptr},
    {"attention", Kind::section, nullptr},
    {"author", Kind::section, nullptr},
    {"authors", Kind::section, nullptr},
    {"b", Kind::plainWord, nullptr},
    {"brief", Kind::brief, nullptr},
    {"bug", Kind::section, nullptr},
    {"c", Kind::codeWord, nullptr},
    {"callergraph", Kind::drop, nullptr},
    {"callgraph", Kind::drop, nullptr},
    {"cite", Kind::plainWord, nullptr},
    {"class", Kind::className, nullptr},
    {"code", Kind::code, "endcode"},
    {"cond", Kind::dropWord, nullptr},
    {"copybrief", Kind::copydoc, nullptr},
    {"copydetails", Kind::copydoc, nullptr},
    {"copydoc", Kind::copydoc, nullptr},
    {"copyright", Kind::section, nullptr},
    {"date", Kind::section, nullptr},
    {"def", Kind::dropLine, nullptr},
    {"defgroup", Kind::dropLine, nullptr},
    {"deprecated", Kind::section, nullptr},
    {"details", Kind::details, nullptr},
    {"dir", Kind::dropLine, nullptr},
    {"docbookonly", Kind::skip, "enddocbookonly"},
    {"dontinclude", Kind::dropLine, nullptr},
    {"dot", Kind::skip, "enddot"},
    {"e", Kind::plainWord, nullptr},
    {"else", Kind::drop, nullptr},
    {"elseif", Kind::dropWord, nullptr},
    {"em", Kind::plainWord, nullptr},
    {"emoji", Kind::plainWord, nullptr},
    {"endcond", Kind::drop, nullptr},
    {"endif", Kind::drop, nullptr},
    {"endinternal", Kind::drop, nullptr},
    {"endlink", Kind::drop, nullptr},
    {"enum", Kind::dropLine, nullptr},
    {"example", Kind::dropLine, nullptr},
    {"exception", Kind::section, nullptr},
    {"f$", Kind::formula, "f$"},
    {"f(", Kind::formula, "f)"},
    {"f[", Kind::code, "f]"},
    {"f{", Kind::code, "f}"},
    {"file", Kind::dropLine, nullptr},
    {"fn", Kind::dropLine, nullptr},
    {"headerfile", Kind::dropLine, nullptr},
    {"hidecallergraph", Kind::drop, nullptr},
    {"hidecallgraph", Kind::drop, nullptr},
    {"hideinitializer", Kind::drop, nullptr},
    {"htmlonly", Kind::skip, "endhtmlonly"},
    {"if", Kind::dropWord, nullptr},
    {"ifnot", Kind::dropWord, nullptr},
    {"image", Kind::dropLine, nullptr},
    {"include", Kind::dropLine, nullptr},
    {"ingroup", Kind::dropLine, nullptr},
    {"interface", Kind::className, nullptr},
    {"internal", Kind::drop, nullptr},
    {"invariant", Kind::section, nullptr},
    {"latexonly", Kind::skip, "endlatexonly"},
    {"li", Kind::item, nullptr},
    {"link", Kind::dropWord, nullptr},
    {"manonly", Kind::skip, "endmanonly"},
    {"memberof", Kind::relates, nullptr},
    {"msc", Kind::skip, "endmsc"},
    {"n", Kind::lineBreak, nullptr},
    {"namespace", Kind::dropLine, nullptr},
    {"nosubgrouping", Kind::drop, nullptr},
    {"note", Kind::section, nullptr},
    {"overload", Kind::dropLine, nullptr},
    {"p", Kind::codeWord, nullptr},
    {"par", Kind::section, nullptr},
    {"param", Kind::param, nullptr},
    {"post", Kind::section, nullptr},
    {"pre", Kind::section, nullptr},
    {"private", Kind::drop, nullptr},
    {"privatesection", Kind::drop, nullptr},
    {"property", Kind::dropLine, nullptr},
    {"protected", Kind::drop, nullptr},
    {"protectedsection", Kind::drop, nullptr},
    {"public", Kind::drop, nullptr},
    {"publicsection", Kind::drop, nullptr},
    {"pure", Kind::drop, nullptr},
    {"ref", Kind::ref, nullptr},
    {"related", Kind::relates, nullptr},
    {"relatedalso", Kind::relates, nullptr},
    {"relates", Kind::relates, nullptr},
    {"relatesalso", Kind::relates, nullptr},
    {"remark", Kind::section, nullptr},
    {"remarks", Kind::section, nullptr},
    {"result", Kind::section, nullptr},
    {"return", Kind::section, nullptr},
    {"returns", Kind::section, nullptr},
    {"retval", Kind::section, nullptr},
    {"rtfonly", Kind::skip, "endrtfonly"},
    {"sa", Kind::section, nullptr},
    {"see", Kind::section, nullptr},
    {"short", Kind::brief, nullptr},
    {"showinitializer", Kind::drop, nullptr},
    {"since", Kind::section, nullptr},
    {"snippet", Kind::dropLine, nullptr},
    {"startuml", Kind::skip, "enduml"},
    {"static", Kind::drop, nullptr},
    {"struct", Kind::className, nullptr},
    {"test", Kind::section, nullptr},
    {"throw", Kind::section, nullptr},
    {"throws", Kind::section, nullptr},
    {"todo", Kind::section, nullptr},
    {"tparam", Kind::section, nullptr},
    {"typedef", Kind::dropLine, nullptr},
    {"union", Kind::className, nullptr},
    {"var", Kind::dropLine, nullptr},
    {"verbatim", Kind::code, "endverbatim"},
    {"version", Kind::section, nullptr},
    {"warning", Kind::section, nullptr},
    {"weakgroup", Kind::dropLine, nullptr},
    {"xmlonly", Kind::skip, "endxmlonly"},
    {"{", Kind::drop, nullptr},
    {"}", Kind::drop, nullptr},
};

const Command* findCommand(const std::string& name) {
    static const std::vector<Command> sorted = [] {
        std::vector<Command> table(std::begin(commandTable), std::end(commandTable));
        std::sort(table.begin(), table.end(),
                  [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
        return table;
    }();
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), name,
                                     [](const Command& c, const std::string& n) {
                                         return std::strcmp(c.name, n.c_str()) < 0;
                                     });
    return at != sorted.end() && name == at->name ? &*at : nullptr;
}

bool isBlankChar(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

/// Whether `s` holds only blanks from `from` up to `to`.
bool blankRange(std::string_view s, std::size_t from, std::size_t to) {
    for (; from < to; ++from)
        if (!isBlankChar(s[from]))
            return false;
    return true;
}

/// The characters that may mean something in running text: code spans,
/// commands and escapes, "%word" and HTML.
struct TextMarks {
    bool value[256] = {};
    constexpr TextMarks() {
        for (const char c : {'`', '\\', '@', '%', '<'})
            value[static_cast<uint8_t>(c)] = true;
    }
    bool operator[](char c) const { return value[static_cast<uint8_t>(c)]; }
};
constexpr TextMarks textMark;

std::string_view trimmed(std::string_view s) {
    std::size_t from = 0;
    while (from < s.size() && isBlankChar(s[from]))
        ++from;
    std::size_t to = s.size();
    while (to > from && isBlankChar(s[to - 1]))
        --to;
    return s.substr(from, to - from);
}

/// One block of a record's text.
struct Block {
    enum Type : uint8_t { paragraph, item, numbered, code } type;
    std::string text;
    /// A list item's depth: 0 at the outside, 1 inside another item, ...
    uint32_t level = 0;
};

struct Pending {
    std::string tag;
    std::vector<Block> blocks;
    /// A command's record that a blank line ended: text after it is a
    /// description again.
    bool closed = false;
};

class Reader {
public:
    void line(std::string_view raw);
    void finish(std::vector<CommentReader::Record>& records);

private:
    Pending& target();
    void startRecord(const std::string& tag);
    void closeRecord() {
        if (current >= 0)
            pending[static_cast<std::size_t>(current)].closed = true;
        blockOpen = false;
    }
    /// `indent`: where the item's marker stands on its line (-1: an item of
    /// a command or of HTML, at the depth of the list it is in).
    void startItem(bool numberedItem, int indent = -1);
    void endBlock() { blockOpen = false; }
    void flush();
    void startCode(const char* endWord, const std::string& language, bool kept);
    /// Reads `text` from `i` on as running text; answers false when a code
    /// block began (the rest of the line is then code).
    void text(std::string_view t, std::size_t i);
    void codeLine(std::string_view raw);
    void closeCode();
    bool command(std::string_view t, std::size_t& i, bool lineHead);
    bool html(std::string_view t, std::size_t& i);
    static std::string nextWord(std::string_view t, std::size_t& i, std::string* punctuation);

    std::vector<Pending> pending;
    int current = -1;
    bool blockOpen = false;
    /// The first piece of a line goes after a line break.
    bool lineStart = true;
    /// Inline text of the line not yet appended.
    std::string piece;
    /// Lists written in HTML: whether the innermost one is numbered.
    std::vector<bool> htmlLists;
    /// The indentation of the items of the lists open around the line.
    std::vector<int> itemIndents;

    bool inCode = false;
    bool keepCode = true;
    std::string codeEnd; ///< the end command, or the fence of a fenced block
    bool fenced = false;
    std::string codeLanguage;
    std::vector<std::string> codeLines;
};

Pending& Reader::target() {
    if (current < 0 || pending[static_cast<std::size_t>(current)].closed) {
        pending.push_back(Pending{CommentReader::descriptionTag, {}, false});
        current = static_cast<int>(pending.size()) - 1;
        blockOpen = false;
    }
    return pending[static_cast<std::size_t>(current)];
}

void Reader::startRecord(const std::string& tag) {
    flush();
    pending.push_back(Pending{tag, {}, false});
    current = static_cast<int>(pending.size()) - 1;
    blockOpen = false;
}

void Reader::startItem(bool numberedItem, int indent) {
    flush();
    Pending& p = target();
    // An item indented further than the one before it is inside it.
    uint32_t level = 0;
    if (indent >= 0) {
        while (!itemIndents.empty() && indent < itemIndents.back())
            itemIndents.pop_back();
        // Lists nest eight deep at most, whatever the indentation says.
        if (itemIndents.empty() || (indent > itemIndents.back() && itemIndents.size() < 9))
            itemIndents.push_back(indent);
        level = static_cast<uint32_t>(itemIndents.size() - 1);
    }
    p.blocks.push_back(Block{numberedItem ? Block::numbered : Block::item, std::string(), level});
    blockOpen = true;
    lineStart = false;
}

void Reader::flush() {
    // The piece less its blanks at both ends, taken where it stands.
    std::size_t from = 0;
    std::size_t to = piece.size();
    while (from < to && isBlankChar(piece[from]))
        ++from;
    while (to > from && isBlankChar(piece[to - 1]))
        --to;
    if (from == to) {
        piece.clear();
        return;
    }
    Pending& p = target();
    if (!blockOpen || p.blocks.empty()) {
        p.blocks.push_back(Block{Block::paragraph, piece.substr(from, to - from)});
        blockOpen = true;
    } else {
        Block& b = p.blocks.back();
        if (!b.text.empty())
            b.text += lineStart && b.type == Block::paragraph ? '\n' : ' ';
        b.text.append(piece, from, to - from);
    }
    piece.clear();
    lineStart = false;
}

void Reader::startCode(const char* endWord, const std::string& language, bool kept) {
    flush();
    inCode = true;
    keepCode = kept;
    codeEnd = endWord;
    codeLanguage = language;
    codeLines.clear();
}

void Reader::closeCode() {
    inCode = false;
    if (!keepCode)
        return;
    // The lines lose the indentation they share, and empty lines at the ends.
    std::size_t first = 0;
    std::size_t count = codeLines.size();
    while (first < count && trimmed(codeLines[first]).empty())
        ++first;
    while (count > first && trimmed(codeLines[count - 1]).empty())
        --count;
    std::size_t indent = std::string::npos;
    for (std::size_t k = first; k < count; ++k) {
        const std::string& l = codeLines[k];
        std::size_t at = l.find_first_not_of(" \t");
        if (at != std::string::npos && at < indent)
            indent = at;
    }
    std::string text = "```" + codeLanguage;
    for (std::size_t k = first; k < count; ++k) {
        std::string l = codeLines[k];
        l.erase(0, std::min(indent, l.size()));
        while (!l.empty() && isBlankChar(l.back()))
            l.pop_back();
        text += '\n';
        text += l;
    }
    text += "\n```";
    Pending& p = target();
    p.blocks.push_back(Block{Block::code, text});
    blockOpen = false;
}

void Reader::codeLine(std::string_view raw) {
    if (fenced) {
        std::string_view t = trimmed(raw);
        if (t.compare(0, codeEnd.size(), codeEnd) == 0) {
            closeCode();
            return;
        }
        codeLines.emplace_back(raw);
        return;
    }
    // The end command may stand anywhere on the line; text after it is text.
    if (codeEnd == "</pre>") {
        std::size_t at = raw.find("</pre>");
        if (at == std::string::npos) {
            codeLines.emplace_back(raw);
            return;
        }
        std::string_view before = raw.substr(0, at);
        if (!trimmed(before).empty())
            codeLines.emplace_back(before);
        closeCode();
        lineStart = true;
        text(raw, at + 6);
        return;
    }
    for (std::size_t i = 0; i + 1 + codeEnd.size() <= raw.size(); ++i) {
        if ((raw[i] == '\\' || raw[i] == '@') && raw.compare(i + 1, codeEnd.size(), codeEnd) == 0 &&
            (i + 1 + codeEnd.size() >= raw.size() || !isWordChar(raw[i + 1 + codeEnd.size()]) ||
             !isWordChar(codeEnd.back()))) {
            std::string_view before = raw.substr(0, i);
            if (!trimmed(before).empty())
                codeLines.emplace_back(before);
            closeCode();
            lineStart = true;
            text(raw, i + 1 + codeEnd.size());
            return;
        }
    }
    codeLines.emplace_back(raw);
}

std::string Reader::nextWord(std::string_view t, std::size_t& i, std::string* punctuation) {
    while (i < t.size() && isBlankChar(t[i]))
        ++i;
    std::size_t from = i;
    while (i < t.size() && !isBlankChar(t[i]))
        ++i;
    std::string word(t.substr(from, i - from));
    if (punctuation != nullptr) {
        // "\c size." is the span `size` and a full stop.
        std::size_t keep = word.size();
        while (keep > 0 && std::strchr(".,;:!?)'\"", word[keep - 1]) != nullptr)
            --keep;
        if (keep == 0)
            keep = word.size();
        *punctuation = word.substr(keep);
        word.erase(keep);
    }
    return word;
}

bool Reader::command(std::string_view t, std::size_t& i, bool lineHead) {
    // t[i] is '\\' or '@'.
    std::size_t j = i + 1;
    std::string name;
    if (j < t.size() && (t[j] == '{' || t[j] == '}')) {
        name = t[j];
        ++j;
    } else if (j + 1 < t.size() && t[j] == 'f' && std::strchr("$()[]{}", t[j + 1]) != nullptr) {
        name = t.substr(j, 2);
        j += 2;
    } else {
        while (j < t.size() && isWordChar(t[j]))
            ++j;
        name = t.substr(i + 1, j - i - 1);
    }
    if (name.empty())
        return false;
    const Command* c = findCommand(name);
    if (c == nullptr) {
        // An unknown word begins a record only at the head of a line.
        const bool letter = (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z');
        if (!lineHead || !letter)
            return false;
        startRecord(name);
        i = j;
        return true;
    }
    std::string punctuation;
    switch (c->kind) {
    case Kind::section:
        startRecord(name);
        break;
    case Kind::param: {
        startRecord(name);
        std::string direction;
        if (j < t.size() && t[j] == '[') {
            std::size_t close = t.find(']', j);
            if (close != std::string::npos) {
                direction = t.substr(j, close + 1 - j);
                j = close + 1;
            }
        }
        std::string parameter = nextWord(t, j, nullptr);
        while (j < t.size() && isBlankChar(t[j]))
            ++j;
        piece = parameter;
        if (!direction.empty())
            piece += " " + direction;
        piece += ' ';
        break;
    }
    case Kind::brief:
    case Kind::details:
        flush();
        if (current >= 0 && pending[static_cast<std::size_t>(current)].tag != CommentReader::descriptionTag)
            closeRecord();
        target();
        endBlock();
        break;
    case Kind::code:
    case Kind::skip: {
        std::string language = name[0] == 'f' ? "math" : "";
        if (j < t.size() && t[j] == '{' && name == "code") {
            std::size_t close = t.find('}', j);
            if (close != std::string::npos) {
                language = t.substr(j + 1, close - j - 1);
                if (!language.empty() && language[0] == '.')
                    language.erase(0, 1);
                j = close + 1;
            }
        }
        startCode(c->end, language, c->kind == Kind::code);
        fenced = false;
        i = j;
        // The rest of the line is code, up to the end command if it stands there.
        codeLine(t.substr(j));
        i = t.size();
        return true;
    }
    case Kind::item:
        startItem(!htmlLists.empty() && htmlLists.back());
        break;
    case Kind::codeWord: {
        std::string word = nextWord(t, j, &punctuation);
        if (!word.empty())
            piece += "`" + word + "`" + punctuation;
        break;
    }
    case Kind::plainWord:
        break;
    case Kind::ref: {
        std::string word = nextWord(t, j, &punctuation);
        std::size_t k = j;
        while (k < t.size() && isBlankChar(t[k]))
            ++k;
        if (punctuation.empty() && k < t.size() && t[k] == '"') {
            std::size_t close = t.find('"', k + 1);
            if (close != std::string::npos) {
                piece += t.substr(k + 1, close - k - 1);
                j = close + 1;
                break;
            }
        }
        piece += word + punctuation;
        break;
    }
    case Kind::dropWord:
        nextWord(t, j, nullptr);
        break;
    case Kind::drop:
        break;
    case Kind::dropLine:
        j = t.size();
        break;
    case Kind::lineBreak:
        piece += '\n';
        break;
    case Kind::formula: {
        std::string end = std::string("\\") + c->end;
        std::size_t close = t.find(end, j);
        if (close == std::string::npos) {
            end[0] = '@';
            close = t.find(end, j);
        }
        std::string formula(trimmed(t.substr(j, close == std::string::npos ? std::string::npos : close - j)));
        piece += "`" + formula + "`";
        j = close == std::string::npos ? t.size() : close + end.size();
        break;
    }
    case Kind::className:
    case Kind::relates:
    case Kind::copydoc: {
        std::string word = nextWord(t, j, nullptr);
        const char* tag = c->kind == Kind::className ? CommentReader::classTag
                          : c->kind == Kind::relates ? CommentReader::relatesTag
                                                     : CommentReader::copydocTag;
        startRecord(tag);
        piece = word;
        flush();
        closeRecord();
        // A class command may name its header files after the class.
        if (c->kind == Kind::className)
            j = t.size();
        break;
    }
    }
    // A command that leaves no text leaves one blank between its neighbours.
    if (piece.empty() || isBlankChar(piece.back()))
        while (j < t.size() && isBlankChar(t[j]))
            ++j;
    i = j;
    return true;
}

bool Reader::html(std::string_view t, std::size_t& i) {
    std::size_t close = t.find('>', i);
    if (close == std::string::npos || close - i > 10)
        return false;
    std::string tag;
    for (std::size_t k = i + 1; k < close; ++k)
        if (t[k] != ' ')
            tag += static_cast<char>(t[k] >= 'A' && t[k] <= 'Z' ? t[k] - 'A' + 'a' : t[k]);
    if (!tag.empty() && tag.back() == '/')
        tag.pop_back();
    if (tag == "li") {
        startItem(!htmlLists.empty() && htmlLists.back());
    } else if (tag == "ul" || tag == "ol") {
        flush();
        endBlock();
        htmlLists.push_back(tag == "ol");
    } else if (tag == "/ul" || tag == "/ol") {
        flush();
        endBlock();
        if (!htmlLists.empty())
            htmlLists.pop_back();
    } else if (tag == "/li" || tag == "p" || tag == "/p") {
        flush();
        endBlock();
    } else if (tag == "br") {
        piece += '\n';
    } else if (tag == "tt" || tag == "/tt" || tag == "code" || tag == "/code") {
        piece += '`';
    } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "em" ||
               tag == "/em" || tag == "strong" || tag == "/strong") {
    } else if (tag == "pre") {
        startCode("</pre>", "", true);
        fenced = false;
        codeLine(t.substr(close + 1));
        i = t.size();
        return true;
    } else {
        return false;
    }
    i = close + 1;
    return true;
}

void Reader::text(std::string_view t, std::size_t i) {
    const std::size_t head = i;
    while (i < t.size()) {
        // Plain characters go into the piece a run at a time.
        std::size_t plain = i;
        while (plain < t.size() && !textMark[t[plain]])
            ++plain;
        if (plain != i) {
            piece.append(t, i, plain - i);
            i = plain;
            continue;
        }
        const char c = t[i];
        if (c == '`') {
            std::size_t close = t.find('`', i + 1);
            if (close != std::string::npos) {
                piece += t.substr(i, close + 1 - i);
                i = close + 1;
                continue;
            }
        }
        // A command follows a blank or an opening mark (so "c:\\dir" and
        // "a@b.org" hold none); an end command may follow a word.
        if ((c == '\\' || c == '@') && i + 1 < t.size() &&
            (i == 0 || std::strchr(" \t([{,;", t[i - 1]) != nullptr ||
             (isWordChar(t[i - 1]) && t.compare(i + 1, 3, "end") == 0))) {
            const bool lineHead = blankRange(t, head, i) && blankRange(piece, 0, piece.size());
            std::size_t at = i;
            if (command(t, at, lineHead)) {
                i = at;
                if (inCode)
                    return;
                continue;
            }
            if (!isWordChar(t[i + 1])) {
                // An escape: the backslash and its character stay together.
                piece += t.substr(i, 2);
                i += 2;
                continue;
            }
        }
        // "%word" keeps a word from being taken for a link: the word alone.
        if (c == '%' && i + 1 < t.size() && isWordChar(t[i + 1]) && (i == 0 || !isWordChar(t[i - 1]))) {
            ++i;
            continue;
        }
        if (c == '<') {
            std::size_t at = i;
            if (html(t, at)) {
                i = at;
                if (inCode)
                    return;
                continue;
            }
        }
        piece += c;
        ++i;
    }
    flush();
}

/// The length of a list item's marker at the head of `t` (with the blank
/// after it), 0 when there is none; `numbered` says which kind.
std::size_t itemMarker(std::string_view t, bool& numbered) {
    numbered = false;
    if (t.size() >= 2 && (t[0] == '-' || t[0] == '*' || t[0] == '+') && t[1] == ' ')
        return 2;
    if (t.size() >= 3 && t[0] == '-' && t[1] == '#' && t[2] == ' ') {
        numbered = true;
        return 3;
    }
    std::size_t k = 0;
    while (k < t.size() && k < 3 && t[k] >= '0' && t[k] <= '9')
        ++k;
    if (k > 0 && k + 1 < t.size() && t[k] == '.' && t[k + 1] == ' ') {
        numbered = true;
        return k + 2;
    }
    return 0;
}

void Reader::line(std::string_view raw) {
    if (inCode) {
        codeLine(raw);
        return;
    }
    std::string_view t = trimmed(raw);
    lineStart = true;
    if (t.empty()) {
        flush();
        itemIndents.clear();
        if (current >= 0 && pending[static_cast<std::size_t>(current)].tag != CommentReader::descriptionTag)
            closeRecord();
        endBlock();
        return;
    }
    if ((t[0] == '`' || t[0] == '~') && (t.compare(0, 3, "```") == 0 || t.compare(0, 3, "~~~") == 0)) {
        std::size_t fence = t.find_first_not_of(t[0]);
        startCode("", std::string(trimmed(t.substr(fence == std::string::npos ? t.size() : fence))), true);
        codeEnd = t.substr(0, fence == std::string::npos ? t.size() : fence);
        fenced = true;
        return;
    }
    bool numbered = false;
    std::size_t marker = itemMarker(t, numbered);
    if (marker != 0) {
        startItem(numbered, static_cast<int>(raw.find_first_not_of(" \t")));
        t.remove_prefix(marker);
    }
    text(t, 0);
}

void Reader::finish(std::vector<CommentReader::Record>& records) {
    flush();
    if (inCode)
        closeCode();
    const std::size_t first = records.size();
    for (const Pending& p : pending) {
        std::string text;
        for (std::size_t k = 0; k < p.blocks.size(); ++k) {
            const Block& b = p.blocks[k];
            if (b.type != Block::code && b.text.empty())
                continue;
            if (!text.empty()) {
                const bool isItem = b.type == Block::item || b.type == Block::numbered;
                const Block& prev = p.blocks[k - 1];
                const bool prevItem = prev.type == Block::item || prev.type == Block::numbered;
                // Items of one list, or of lists inside each other, are lines.
                const bool list = isItem && k > 0 && prevItem && (prev.type == b.type || prev.level != b.level);
                text += list ? "\n" : "\n\n";
            }
            if (b.type == Block::item || b.type == Block::numbered)
                text += std::string(2 * b.level, ' ');
            if (b.type == Block::item)
                text += "- ";
            else if (b.type == Block::numbered)
                text += "1. ";
            text += b.text;
        }
        if (text.empty() && p.tag == CommentReader::descriptionTag)
            continue;
        records.push_back(CommentReader::Record{p.tag, std::move(text)});
    }
    // A description of more than its first paragraph gets a brief of it.
    if (records.size() > first && !pending.empty() && pending[0].tag == CommentReader::descriptionTag &&
        records[first].tag == CommentReader::descriptionTag && pending[0].blocks.size() > 1 &&
        pending[0].blocks[0].type == Block::paragraph)
        records.insert(records.begin() + static_cast<std::ptrdiff_t>(first),
                       CommentReader::Record{CommentReader::briefTag, pending[0].blocks[0].text});
}
} // namespace

void CommentReader::read(const std::vector<std::string>& lines, std::vector<Record>& records) {
    read(std::vector<std::string_view>(lines.begin(), lines.end()), records);
}

void CommentReader::read(const std::vector<std::string_view>& lines, std::vector<Record>& records) {
    Reader reader;
    for (std::string_view l : lines)
        reader.line(l);
    reader.finish(records);
}
