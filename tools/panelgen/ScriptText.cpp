// Decoding, comment removal and line joining of resource scripts.
#include "ScriptText.h"

#include "streams/Stream.h"

#include <cstring>

namespace {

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

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool isWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Comments and preprocessor lines of `text` blanked, line ends kept.
std::string uncommented(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t n = text.size();
    bool lineStart = true;
    for (size_t i = 0; i < n;) {
        char c = text[i];
        if (lineStart && c == '#') {
            // The directive and the lines it continues with a backslash.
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
            continue;
        }
        if (c == '"') {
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
            for (i += 2; i < n && !(text[i] == '*' && i + 1 < n && text[i + 1] == '/'); ++i)
                out += text[i] == '\n' ? '\n' : ' ';
            if (i < n) {
                out += "  ";
                i += 2;
            }
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') {
                out += ' ';
                ++i;
            }
            continue;
        }
        out += c;
        if (c == '\n')
            lineStart = true;
        else if (!isBlank(c))
            lineStart = false;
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

// Whether `line` begins (after blanks) with a vertical bar or the word NOT.
bool continues(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (i < line.size() && line[i] == '|')
        return true;
    return line.compare(i, 3, "NOT") == 0 && (i + 3 == line.size() || !isWordChar(line[i + 3]));
}

} // namespace

int ScriptText::decode(const std::string& bytes, std::string& text) {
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
    std::string plain = uncommented(text);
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
        if ((tail == ',' || tail == '|' || tail == '\\' || continues(next)) && tail != 0) {
            // Drop a carriage return before the joined line end.
            if (!out.empty() && out.back() == '\r')
                out.back() = ' ';
            out += ' ';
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

int ScriptText::load(Stream& script, Stream& into) {
    std::string bytes;
    char buffer[4096];
    script.seek(0);
    for (;;) {
        int32_t got = script.read(buffer, sizeof buffer);
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    std::string text;
    std::string prepared;
    into.seek(0);
    into.truncate();
    if (!decode(bytes, text))
        return 0;
    clean(text, prepared);
    if (!prepared.empty())
        into.write(prepared.data(), static_cast<uint32_t>(prepared.size()));
    into.truncate();
    into.seek(0);
    return 1;
}
