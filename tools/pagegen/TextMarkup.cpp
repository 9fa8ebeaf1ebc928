// Blocks and code spans of the texts of documentation files.
#include "TextMarkup.h"

#include <algorithm>

namespace {
/// The length of a list item's marker at the head of `line`, 0 when none.
std::size_t itemMarker(const std::string& line, bool& numbered) {
    numbered = false;
    if (line.size() >= 2 && (line[0] == '-' || line[0] == '*' || line[0] == '+') && line[1] == ' ')
        return 2;
    std::size_t k = 0;
    // At most three digits count, so "12. x" has a marker of 4 characters, while "2024. x" is
    // plain text.
    while (k < line.size() && k < 3 && line[k] >= '0' && line[k] <= '9')
        ++k;
    if (k > 0 && k + 1 < line.size() && line[k] == '.' && line[k + 1] == ' ') {
        numbered = true;
        return k + 2;
    }
    return 0;
}
} // namespace

// One pass over the lines with two states: inside a code block lines are copied as they are;
// outside, `open` says whether a line without a marker continues the last block.
std::vector<TextMarkup::Block> TextMarkup::blocks(const char* text, uint32_t n) {
    std::vector<Block> out;
    bool open = false; // the last block takes more lines
    bool inCode = false;
    bool firstCodeLine = false;
    for (uint32_t from = 0; from <= n;) {
        uint32_t end = from;
        while (end < n && text[end] != '\n')
            ++end;
        std::string line(text + from, end - from);
        // Lines that end in CR LF must read like those that end in LF, or an empty line would not
        // look blank.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        from = end + 1;
        if (inCode) {
            if (line.compare(0, 3, "```") == 0) {
                inCode = false;
                open = false;
            } else {
                Block& b = out.back();
                // The flag, not an empty `b.text`, tells the first line: a code block that begins
                // with a blank line keeps it as a leading line feed.
                if (!firstCodeLine)
                    b.text += '\n';
                b.text += line;
                firstCodeLine = false;
            }
            // Leaving here, before the loop condition, also keeps `from` from wrapping to 0 when n
            // is the largest uint32_t.
            if (end >= n)
                break;
            continue;
        }
        if (line.compare(0, 3, "```") == 0) {
            // The line has at least three characters, so compare(3, ...) stays in range even for a
            // bare fence.
            out.push_back(Block{line.compare(3, 4, "math") == 0 ? Block::math : Block::code, "", 0});
            inCode = true;
            firstCodeLine = true;
        } else if (line.find_first_not_of(" \t") == std::string::npos) {
            open = false;
        } else {
            bool numbered = false;
            const std::size_t indent = line.find_first_not_of(' ');
            std::size_t marker = itemMarker(line.substr(indent), numbered);
            if (marker != 0) {
                // Lists nest at most `deepestList` deep: a hostile text cannot
                // nest them without bound.
                const uint32_t level = static_cast<uint32_t>(std::min<std::size_t>(indent / 2, deepestList));
                out.push_back(Block{numbered ? Block::numbered : Block::item,
                                    line.substr(indent + marker), level});
                open = true;
            } else if (open) {
                Block& b = out.back();
                b.text += b.type == Block::paragraph ? "\n" : " ";
                b.text += line;
            } else {
                out.push_back(Block{Block::paragraph, line, 0});
                open = true;
            }
        }
        if (end >= n)
            break;
    }
    return out;
}

std::vector<TextMarkup::Span> TextMarkup::spans(const std::string& text) {
    std::vector<Span> out;
    // Everything before `copied` is already in `out`. For "a `b` c", i = 2 and close = 4 give "a "
    // and the code "b"; copied = 5 leaves " c" for the end.
    std::size_t copied = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '`')
            continue;
        std::size_t close = text.find('`', i + 1);
        // A backquote without a partner is plain text: the rest from `copied` on, backquote
        // included, is added after the loop.
        if (close == std::string::npos)
            break;
        if (i > copied)
            out.push_back(Span{false, text.substr(copied, i - copied)});
        out.push_back(Span{true, text.substr(i + 1, close - i - 1)});
        copied = close + 1;
        i = close;
    }
    if (copied < text.size())
        out.push_back(Span{false, text.substr(copied)});
    return out;
}
