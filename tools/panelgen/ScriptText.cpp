// Decoding, comment removal and line joining of resource scripts.
#include "ScriptText.h"

#include "MacroTable.h"
#include "ScriptChars.h"

#include "streams/File.h"
#include "streams/Stream.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Expects a code point of at most 0x10FFFF that is not a surrogate, which `decode` ensures. The
// first byte carries the length mark and the top bits, each later byte six more bits: 0xE9 gives
// 0xC3 0xA9.
void putUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Where a quoted text that opens at `open` ends when a backslash escapes
// the character after it (\" a quote) and a backslash at the end of a line
// continues the text on the next: the closing quote, or npos when the line
// ends first. Two quotes in a row stand for one and do not close.
size_t escapedEnd(const std::string& text, size_t open) {
    size_t n = text.size();
    for (size_t j = open + 1; j < n;) {
        char c = text[j];
        if (c == '\\' && j + 1 < n) {
            j += text[j + 1] == '\r' && j + 2 < n && text[j + 2] == '\n' ? 3 : 2;
        } else if (c == '"') {
            if (j + 1 < n && text[j + 1] == '"')
                j += 2;
            else
                return j;
        } else if (c == '\n') {
            return std::string::npos;
        } else {
            ++j;
        }
    }
    return std::string::npos;
}

// Whether every quoted text of the line that begins at `i` (outside any
// text) closes on it when read with escapes: only then are backslash
// escapes taken, so that "C:\" stays a text that ends in a backslash.
bool escapesClose(const std::string& text, size_t i) {
    size_t n = text.size();
    while (i < n && text[i] != '\n') {
        char c = text[i];
        if (c == '"') {
            size_t close = escapedEnd(text, i);
            if (close == std::string::npos)
                return false;
            i = close + 1;
        } else if (c == '/' && i + 1 < n && (text[i + 1] == '/' || text[i + 1] == '*')) {
            return true;
        } else if (c == '\\' && i + 1 < n) {
            i += 2;
        } else {
            ++i;
        }
    }
    return true;
}

// Copies the quoted text from `open` to `close` (its quotes), read with
// escapes, to `out`: an escaped quote becomes two quotes, which the reader
// takes for one, and keeps the length.
void copyEscaped(const std::string& text, size_t open, size_t close, std::string& out) {
    for (size_t j = open; j <= close; ++j) {
        if (text[j] == '\\' && j + 1 < close && text[j + 1] == '"') {
            out += "\"\"";
            ++j;
        } else if (text[j] == '\\' && j + 1 < close) {
            out += text[j];
            out += text[++j];
        } else {
            out += text[j];
        }
    }
}

// The text of a directive as the macro table takes it: continuation lines
// joined by their line feeds, comments removed, escaped quotes of texts as
// on the other lines.
std::string directiveText(const std::string& raw) {
    std::string out;
    size_t n = raw.size();
    bool escapes = escapesClose(raw, 0);
    for (size_t i = 0; i < n; ++i) {
        char c = raw[i];
        if (c == '\\' && i + 1 < n && raw[i + 1] == '\n') {
            out += '\n';
            ++i;
        } else if (c == '\\' && i + 2 < n && raw[i + 1] == '\r' && raw[i + 2] == '\n') {
            out += '\n';
            i += 2;
        } else if (c == '"' && escapes && escapedEnd(raw, i) != std::string::npos) {
            size_t close = escapedEnd(raw, i);
            copyEscaped(raw, i, close, out);
            i = close;
        } else if (c == '"') {
            size_t close = raw.find('"', i + 1);
            size_t end = close == std::string::npos ? n : close + 1;
            out.append(raw, i, end - i);
            i = end - 1;
        } else if (c == '/' && i + 1 < n && raw[i + 1] == '/') {
            break;
        } else if (c == '/' && i + 1 < n && raw[i + 1] == '*') {
            size_t close = raw.find("*/", i + 2);
            if (close == std::string::npos)
                break;
            out += ' ';
            i = close + 1;
        } else {
            out += c;
        }
    }
    return out;
}

// Comments and preprocessor lines of `text` blanked, line ends kept; each
// directive is put into `directives` (when given) with its position. A
// backslash-escaped quote of a text is written as two quotes (the same
// length), which the reader takes for one; the conditional-symbol suffix
// that dialog editors append to names ($(NAME) right after a word) is
// blanked.
std::string uncommented(const std::string& text,
                        std::vector<std::pair<uint32_t, std::string>>* directives = nullptr) {
    std::string out;
    out.reserve(text.size());
    size_t n = text.size();
    bool lineStart = true;
    bool escapes = escapesClose(text, 0);
    for (size_t i = 0; i < n;) {
        char c = text[i];
        if (lineStart && c == '#') {
            // The directive and the lines it continues with a backslash.
            size_t start = i;
            while (i < n && text[i] != '\n') {
                if (text[i] == '\\' && i + 1 < n && text[i + 1] == '\n') {
                    out += ' ';
                    out += '\n';
                    i += 2;
                    continue;
                }
                out += ' ';
                ++i;
            }
            if (directives != nullptr)
                directives->emplace_back(static_cast<uint32_t>(start),
                                         directiveText(text.substr(start, i - start)));
            continue;
        }
        if (c == '"') {
            size_t close = escapes ? escapedEnd(text, i) : std::string::npos;
            if (close != std::string::npos) {
                copyEscaped(text, i, close, out);
                i = close + 1;
                lineStart = false;
                continue;
            }
            // A quoted text ends at the next quote or at the line's end.
            out += c;
            for (++i; i < n && text[i] != '\n'; ++i) {
                out += text[i];
                if (text[i] == '"') {
                    ++i;
                    break;
                }
            }
            lineStart = false;
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            out += "  ";
            bool spanned = false;
            for (i += 2; i < n && !(text[i] == '*' && i + 1 < n && text[i + 1] == '/'); ++i) {
                spanned = spanned || text[i] == '\n';
                out += text[i] == '\n' ? '\n' : ' ';
            }
            if (i < n) {
                out += "  ";
                i += 2;
            }
            if (spanned)
                escapes = escapesClose(text, i);
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') {
                out += ' ';
                ++i;
            }
            continue;
        }
        if (c == '$' && i > 0 && isWordChar(text[i - 1]) && i + 1 < n && text[i + 1] == '(') {
            size_t j = i + 2;
            while (j < n && isWordChar(text[j]))
                ++j;
            if (j < n && text[j] == ')' && j > i + 2) {
                out.append(j + 1 - i, ' ');
                i = j + 1;
                continue;
            }
        }
        out += c;
        if (c == '\n') {
            lineStart = true;
            escapes = escapesClose(text, i + 1);
        } else if (!isBlank(c)) {
            lineStart = false;
        }
        ++i;
    }
    return out;
}

// The last character of `line` that is not blank, or 0.
char lastVisible(const std::string& line) {
    for (size_t i = line.size(); i > 0; --i)
        if (!isBlank(line[i - 1]))
            return line[i - 1];
    return 0;
}

// Whether `line` ends with the word NOT, which takes the flags of the style
// on the next line away.
bool endsWithNot(const std::string& line) {
    size_t end = line.size();
    while (end > 0 && isBlank(line[end - 1]))
        --end;
    return end >= 3 && line.compare(end - 3, 3, "NOT") == 0 &&
           (end == 3 || !isWordChar(line[end - 4]));
}

// Whether `line` begins (after blanks) with a vertical bar, a comma or the
// word NOT.
bool continues(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (i < line.size() && (line[i] == '|' || line[i] == ','))
        return true;
    return line.compare(i, 3, "NOT") == 0 && (i + 3 == line.size() || !isWordChar(line[i + 3]));
}

// Whether `line` begins with a word or number followed by a comma: the id
// of a statement whose text stands alone on the line before.
bool beginsWithId(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    size_t start = i;
    while (i < line.size() && isWordChar(line[i]))
        ++i;
    if (i == start)
        return false;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    return i < line.size() && line[i] == ',';
}

// Normalises a header name to a path: backslashes become slashes, "."
// components go and ".." takes the component before it away.
std::string headerPath(const std::string& directory, const std::string& name) {
    std::string joined = name;
    for (char& c : joined)
        if (c == '\\')
            c = '/';
    if (joined.empty() || joined[0] != '/')
        joined = directory + joined;
    std::vector<std::string> parts;
    bool absolute = !joined.empty() && joined[0] == '/';
    size_t i = 0;
    while (i <= joined.size()) {
        size_t slash = joined.find('/', i);
        if (slash == std::string::npos)
            slash = joined.size();
        std::string part = joined.substr(i, slash - i);
        i = slash + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (!(part == ".." && absolute))
            parts.push_back(part);
    }
    std::string path = absolute ? "/" : "";
    for (size_t k = 0; k < parts.size(); ++k)
        path += (k == 0 ? "" : "/") + parts[k];
    return path;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The headers a script includes with quotes, read for their directives.
// Each is read once; the nesting and the number of headers are bounded, so
// that headers that include each other end.
class HeaderReader {
public:
    HeaderReader(MacroTable& table, const std::string& scriptPath)
        : macros(table), script(scriptPath) {
        read.insert(headerPath("", scriptPath));
    }

    // Records the directives of `text`, found in a file of `directory`:
    // all of them at `at` when `at` is given (a header's), else each at
    // its own position (the script's).
    void note(const std::vector<std::pair<uint32_t, std::string>>& directives,
              const std::string& directory, const uint32_t* at, unsigned depth) {
        for (const auto& directive : directives) {
            uint32_t position = at != nullptr ? *at : directive.first;
            std::string name;
            if (macros.noteDirective(position, directive.second, name))
                include(headerPath(directory, name), position, depth + 1);
        }
    }

private:
    static constexpr unsigned deepest = 16;
    static constexpr unsigned mostHeaders = 256;

    void include(const std::string& path, uint32_t at, unsigned depth) {
        if (!read.insert(path).second)
            return;
        if (depth > deepest || read.size() > mostHeaders) {
            if (!warned && !macros.quiet)
                std::printf("warning: %s: `%s' is not read: too many headers, or nested too "
                            "deeply\n",
                            script.c_str(), path.c_str());
            warned = true;
            return;
        }
        std::string bytes;
        // A header that is not there (or no regular file) is passed over.
        if (!ScriptText::readFile(path.c_str(), bytes))
            return;
        std::string text;
        if (!ScriptText::decode(bytes, text))
            return;
        std::vector<std::pair<uint32_t, std::string>> directives;
        uncommented(text, &directives);
        note(directives, directoryOf(path), &at, depth);
    }

    MacroTable& macros;
    std::string script;
    std::unordered_set<std::string> read;
    bool warned = false;
};

} // namespace

namespace {
// A carriage return that ends a line alone (old Macintosh files, a file
// edited on several systems) becomes a line feed, so that its lines are
// lines; positions stay as they were.
void lineFeeds(std::string& text) {
    for (size_t i = text.find('\r'); i != std::string::npos; i = text.find('\r', i + 1))
        if (i + 1 == text.size() || text[i + 1] != '\n')
            text[i] = '\n';
}
} // namespace

int ScriptText::decode(const std::string& bytes, std::string& text) {
    int decoded = decodeBytes(bytes, text);
    if (decoded)
        lineFeeds(text);
    return decoded;
}

int ScriptText::decodeBytes(const std::string& bytes, std::string& text) {
    text.clear();
    size_t n = bytes.size();
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    bool little = n >= 2 && b[0] == 0xFF && b[1] == 0xFE;
    bool big = n >= 2 && b[0] == 0xFE && b[1] == 0xFF;
    if (!little && !big) {
        size_t start = n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
        if (std::memchr(b + start, 0, n - start) != nullptr)
            return 0;
        text.assign(bytes, start, std::string::npos);
        return 1;
    }
    if (n % 2 != 0)
        return 0;
    text.reserve(n / 2);
    auto unit = [&](size_t i) -> uint32_t {
        return little ? static_cast<uint32_t>(b[i] | (b[i + 1] << 8))
                      : static_cast<uint32_t>((b[i] << 8) | b[i + 1]);
    };
    for (size_t i = 2; i < n; i += 2) {
        uint32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < n) {
            uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                putUtf8(text, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        if (c == 0) {
            text.clear();
            return 0;
        }
        putUtf8(text, c >= 0xD800 && c < 0xE000 ? '?' : c);
    }
    return 1;
}

void ScriptText::clean(const std::string& text, std::string& out) {
    joinLines(uncommented(text), out);
}

void ScriptText::joinLines(const std::string& plain, std::string& out) {
    out.clear();
    out.reserve(plain.size());
    // Line by line; a joined statement is written as one line followed by
    // the line ends it swallowed.
    size_t owed = 0;
    size_t start = 0;
    std::string line;
    while (start < plain.size()) {
        size_t end = plain.find('\n', start);
        bool last = end == std::string::npos;
        line.assign(plain, start, last ? std::string::npos : end - start);
        start = last ? plain.size() : end + 1;
        char tail = lastVisible(line);
        if (tail == '\\' && !last) {
            // A backslash at the end splices the next line to this one.
            line[line.find_last_of('\\')] = ' ';
        }
        out += line;
        if (last)
            break;
        std::string next;
        size_t nextEnd = plain.find('\n', start);
        next.assign(plain, start,
                    nextEnd == std::string::npos ? std::string::npos : nextEnd - start);
        // A text alone at the end of its line, its id on the next: the line
        // end stands for the comma between them.
        bool textThenId = tail == '"' && beginsWithId(next);
        bool joined = tail == ',' || tail == '|' || tail == '\\' || endsWithNot(line) ||
                      continues(next) || textThenId;
        if (joined && tail != 0) {
            // Drop a carriage return before the joined line end.
            if (!out.empty() && out.back() == '\r')
                out.back() = ' ';
            out += textThenId ? ',' : ' ';
            ++owed;
            continue;
        }
        out += '\n';
        for (; owed > 0; --owed)
            out += '\n';
    }
    for (; owed > 0; --owed)
        out += '\n';
}

void ScriptText::readAll(Stream& stream, std::string& bytes) {
    char buffer[8192];
    stream.seek(0);
    for (;;) {
        int32_t got = stream.read(buffer, sizeof buffer);
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

int ScriptText::readFile(const char* name, std::string& bytes) {
    File file(name);
    if (!file.open(File::fileRead))
        return 0;
    readAll(file, bytes);
    file.close();
    return 1;
}

int ScriptText::load(Stream& script, Stream& into, MacroTable* macros, const char* path) {
    std::string bytes;
    readAll(script, bytes);
    std::string text;
    std::string prepared;
    into.seek(0);
    into.truncate();
    if (!decode(bytes, text))
        return 0;
    if (macros != nullptr) {
        macros->allowance = (uint64_t{1} << 20) + 16 * uint64_t{text.size()};
        std::vector<std::pair<uint32_t, std::string>> directives;
        prepared = uncommented(text, &directives);
        std::string name = path != nullptr ? path : "";
        HeaderReader(*macros, name).note(directives, directoryOf(name), nullptr, 0);
        text.swap(prepared);
        joinLines(text, prepared);
    } else {
        clean(text, prepared);
    }
    if (!prepared.empty())
        into.write(prepared.data(), static_cast<uint32_t>(prepared.size()));
    into.truncate();
    into.seek(0);
    return 1;
}
