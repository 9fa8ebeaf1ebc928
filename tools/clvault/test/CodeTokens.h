// The token sequence of C++ text, for comparing a restored file with the
// file that was archived: whitespace does not count, comments do.
#ifndef ZQ_CLVAULT_TEST_CODETOKENS_H
#define ZQ_CLVAULT_TEST_CODETOKENS_H

#include <string>
#include <vector>

/// Words (identifiers and numbers), string and character literals, comments
/// and single punctuation characters, in order. Blanks and line ends only
/// separate; inside a comment they are dropped, so a comment compares by its
/// visible characters.
inline std::vector<std::string> codeTokens(const std::string& text) {
    std::vector<std::string> out;
    auto word = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    };
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    };
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const char c = text[i];
        if (blank(c)) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        if (word(c)) {
            while (end < n && word(text[end]))
                ++end;
        } else if (c == '/' && i + 1 < n && (text[i + 1] == '/' || text[i + 1] == '*')) {
            const bool line = text[i + 1] == '/';
            end = line ? text.find('\n', i) : text.find("*/", i + 2);
            end = end == std::string::npos ? n : (line ? end : end + 2);
            std::string comment;
            for (std::size_t k = i; k < end; ++k)
                if (!blank(text[k]))
                    comment += text[k];
            out.push_back(comment);
            i = end;
            continue;
        } else if (c == '"' || c == '\'') {
            while (end < n && text[end] != c && text[end] != '\n')
                end += text[end] == '\\' ? 2 : 1;
            end = end < n ? end + 1 : n;
        }
        out.push_back(text.substr(i, end - i));
        i = end;
    }
    return out;
}

/// "" when `a` and `b` hold the same tokens; else where they part, with the
/// next few tokens of each.
inline std::string tokenDifference(const std::string& a, const std::string& b) {
    std::vector<std::string> x = codeTokens(a);
    std::vector<std::string> y = codeTokens(b);
    std::size_t i = 0;
    while (i < x.size() && i < y.size() && x[i] == y[i])
        ++i;
    if (i == x.size() && i == y.size())
        return "";
    auto around = [i](const std::vector<std::string>& t) {
        std::string s;
        for (std::size_t k = i; k < t.size() && k < i + 6; ++k)
            s += " " + t[k];
        return s.empty() ? std::string(" <end>") : s;
    };
    return "token " + std::to_string(i) + ":" + around(x) + " |" + around(y);
}

#endif
