// The blocks and code spans that the texts of documentation files mark.
#ifndef ZQ_PAGEGEN_TEXTMARKUP_H
#define ZQ_PAGEGEN_TEXTMARKUP_H

#include <cstdint>
#include <string>
#include <vector>

/// Reads the plain markers that clvault writes into the texts of comment
/// records: paragraphs apart by an empty line, a list item a line after
/// "- " (a numbered one after "1."; two blanks before it per list it is
/// inside), a code block between two lines "```"
/// (a formula when the first is "```math"), and code spans between
/// backquotes. Any text reads as blocks: a text without markers is one
/// paragraph.
class TextMarkup {
public:
    struct Block {
        enum Type : uint8_t { paragraph, item, numbered, code, math } type;
        /// The text: a paragraph's lines joined by line feeds, an item's
        /// text after its marker, a code block's lines without the fences.
        std::string text;
        /// A list item's depth: two blanks before its marker per list it is in.
        uint32_t level = 0;
    };
    struct Span {
        bool code;
        std::string text;
    };

    /// Items nested deeper than this count at this depth.
    static constexpr uint32_t deepestList = 8;

    /// The blocks of `n` bytes of `text`, in order.
    static std::vector<Block> blocks(const char* text, uint32_t n);
    /// The pieces of running text: plain text and code spans, in order.
    static std::vector<Span> spans(const std::string& text);
};

#endif
