// The tokens of the documentation walk over a record's text, read in place.
#ifndef ZQ_CLVAULT_DOCUMENTATION_TEXTWALK_H
#define ZQ_CLVAULT_DOCUMENTATION_TEXTWALK_H

#include <cstdint>
#include <vector>

class Stream;

/// Reads the bytes of a skeleton's or a member's text as the record's own
/// tokenizer reads them with comments kept (`skipComments` off, no streams
/// set) and the walk's token set: words, "(", ")", "$", ";", "{", and the
/// keywords "::", "/*@" and "*/". Every step has the results and positions
/// of the record's reader (a run of punctuation gives its longest token and
/// is read again after it; the byte 5 that ends a word or a run is passed
/// over, 0xFF given back), without the calls per byte.
class TextWalk {
public:
    /// The token codes (`tokenEnd` and `tokenIdent` besides).
    enum : int {
        scope = 115,        ///< "::"
        commentStart = 98,  ///< "/*@"
        commentEnd = 101,   ///< "*/"
        tag = '$',
        open = '(',
        close = ')',
        semicolon = ';',
        brace = '{',
    };

    /// Reads the `size` bytes at `text`, which outlive the walk.
    TextWalk(const uint8_t* text, uint32_t size) : in(text), n(size) {}

    /// The next token; `tokenEnd` at the end.
    int nextToken();
    /// Where the last token began, and its text (a word's whole).
    uint32_t tokenAt() const { return start; }
    const uint8_t* tokenText() const { return in + start; }
    uint32_t tokenLength() const { return length; }
    /// Whether the last token's text is `text`.
    bool tokenIs(const char* text) const;

    uint32_t tell() const { return at; }
    /// Seeks to `p` (the end at most).
    void seek(uint32_t p) { at = p < n ? p : n; }
    /// Seeks back to where the last token began.
    void backToTag() { at = start; }
    int getChar() { return at < n ? in[at++] : -1; }
    /// Gives back the character just read (the byte 5 stays read).
    void ungetChar(int c);
    /// `Thunk::skipTo`: past the next `c` that no backslash escapes; 0 when
    /// the text ends first.
    int skipTo(int c);

    /// Reads tokens up to the next "*/" (left unread) or the end, as the
    /// record's reader echoing into `echo` reads them, and appends to `echo`
    /// what the echo holds then: the bytes read, but a 0xFF that ended a word
    /// or a run (read and given back, it leaves the echo and stays read).
    /// Answers `commentEnd` or `tokenEnd`.
    int readEchoed(Stream& echo);

private:
    /// `nextToken` itself; while echoing, each 0xFF withdrawn from the echo
    /// goes into `dropped`.
    int next(bool echoing);
    /// The byte ending a word or a run just read, at `at` (a byte 5 or 0xFF:
    /// read, then given back).
    void endAfter(bool echoing);

    const uint8_t* in;
    uint32_t n;
    uint32_t at = 0;
    uint32_t start = 0;
    uint32_t length = 0;
    /// While echoing: where a 0xFF was read and withdrawn, and whether the
    /// last word or run withdrew one.
    std::vector<uint32_t> dropped;
};

#endif
