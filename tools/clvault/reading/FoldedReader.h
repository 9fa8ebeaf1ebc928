// Reading a header's or source's bytes, or a record's text, as a member
// record's folding reader reads them, without the record.
#ifndef ZQ_CLVAULT_READING_FOLDEDREADER_H
#define ZQ_CLVAULT_READING_FOLDEDREADER_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Thunk;
class Tokens;

/// Reads the bytes of a text in place, as a `Thunk` with `skipComments` set
/// reads them: comments fold into `Thunk::commentMark`, preprocessor lines
/// into `Thunk::directiveMark`, literals are dropped, and tokens come by a
/// `Tokens` set as `TokenStream::nextToken` makes them. Every step has the
/// results, positions and state of the record's reader, so a scanner written
/// against a record reads the same with this one.
///
/// A reader made to keep a skeleton stands for a skeleton record reading a
/// file through `from` into its own buffer: every byte read is kept, and the
/// output side (its position, length and bytes) is the record's. The bytes
/// kept are not copied as they are read: the skeleton is the bytes written
/// (tags and what came before them) followed by a run of the text read
/// since, which is copied only when something is written after it, and
/// which `takeText` hands over without a copy when it is cut off at the end.
/// A reader that keeps nothing reads the text as a record reads its own: the
/// input and the output are the text itself.
class FoldedReader {
public:
    /// Reads the `n` bytes at `text`, which outlive the reader; with `keep`,
    /// keeping a skeleton of what it reads.
    FoldedReader(const uint8_t* text, uint32_t n, bool keep);
    FoldedReader(const FoldedReader&) = delete;
    FoldedReader& operator=(const FoldedReader&) = delete;
    ~FoldedReader();

    /// The token set in use (not owned); `prepare`d by its owner.
    Tokens* tokens = nullptr;
    /// Where the last token began in the output and in the input.
    int32_t tagOutPos = 0;
    int32_t tagInPos = 0;
    /// The length of the comment or line the last marker stood for.
    uint32_t commentLength = 0;

    /// The next token and its type, as `TokenStream::nextToken` gives it
    /// (words are kept whole); 0 at the end.
    int nextToken();

    /// One token of `recording`'s set, as a record of the text would read
    /// it: its type, its start in the input, the length of its text, where
    /// the reading stood after it, and for '{' where its closing brace
    /// stands (`notSkipped`: not known, `unclosed`: none).
    struct Recorded {
        int code;
        uint32_t at;
        uint32_t length;
        uint32_t end;
        uint32_t match;
        /// The text is the bytes of the input from `at` on, none dropped.
        bool whole;
    };
    enum : uint32_t { notSkipped = 0xFFFFFFFFu, unclosed = 0xFFFFFFFEu };
    /// While `recording` is set, `nextToken` reads the tokens of that set
    /// and of `tokens` in one pass and answers those of `tokens`, keeping the
    /// others in `recorded`: every token of `recording`'s set in the input
    /// from `coveredFrom` to `recordedThrough` (a brace's block, skipped by
    /// `skipBalanced` right after it, counts as read), as a record holding
    /// that text alone reads them. For sets where `recordable` holds.
    Tokens* recording = nullptr;
    std::vector<Recorded> recorded;
    uint32_t coveredFrom = 0;
    uint32_t recordedThrough = 0;
    /// Whether one pass can read the tokens of `wanted` and of `kept`: every
    /// character of `wanted` from '!' up (the first printable) begins a token
    /// of `kept` too, its punctuation keywords are `kept`'s, and `kept` reads
    /// no control characters and no line ends.
    static bool recordable(const Tokens& wanted, const Tokens& kept);
    /// The text of the last token.
    const uint8_t* tokenText() const { return word.empty() ? in + textAt : wordBytes(); }
    uint32_t tokenLength() const { return textLength; }
    /// Whether the last token's text is `text`.
    bool tokenIs(const char* text) const;

    /// The folding reader's next character (0-255, a marker, or -1).
    int getChar() {
        // Every character the reader folds or drops is below '0'.
        if (at < n && in[at] >= '0') {
            const uint8_t c = in[at++];
            if (keep)
                keepByte(c);
            lastFolded = false;
            return c;
        }
        return foldedChar();
    }
    /// `Thunk::ungetChar`.
    void ungetChar(int c);
    /// `Thunk::skipTo` and `Thunk::skipBalanced`.
    int skipTo(int c);
    int skipBalanced(int open, int close);
    /// Seeks the output and the input back to where the last token began.
    void backToTag();

    /// The output side: its position, its length and its bytes (of the text
    /// itself when nothing is kept).
    int32_t tell() const { return static_cast<int32_t>(keep ? out : at); }
    uint32_t length() const { return keep ? outLength : n; }
    uint8_t byteAt(uint32_t p) const;
    /// The input side's position.
    int32_t inputTell() const { return static_cast<int32_t>(at); }
    /// Seeks the output (cut to its length), or the input (cut to the text).
    void seek(int32_t p);
    void seekInput(int32_t p);
    /// The output's length becomes the position, or `n`; the position
    /// follows when it lies beyond.
    void truncate() { setLength(static_cast<int32_t>(out)); }
    void setLength(int32_t n);
    /// Writes `text` at the output's position.
    void put(const char* text);
    void put(const uint8_t* bytes, uint32_t count);
    /// Writes `name` as a tag (`$name$`) and remembers where it stands.
    void writeTag(const char* name);

    /// The kept bytes from `from` to the end, which leave the skeleton (its
    /// position follows when it lies beyond), as `Thunk::split` cuts them.
    /// When they all come from the text read, `text` points at them there
    /// (no copy is made); otherwise they are copied into `copy`.
    struct Cut {
        const uint8_t* text = nullptr;
        uint32_t length = 0;
        /// The offset of the first byte in the text read, -1 for a copy.
        int32_t inputAt = -1;
    };
    Cut takeText(int32_t from, std::string& copy);

    /// The skeleton as the record's buffer would hold it, with the dollar
    /// signs of its text escaped (`Thunk::escapeDollars`), into `skeleton`'s
    /// own text, positioned at 0. The reader keeps nothing afterwards.
    void finish(Thunk& skeleton);

    /// The bytes read.
    const uint8_t* text() const { return in; }
    uint32_t textSize() const { return n; }

private:
    const uint8_t* wordBytes() const { return reinterpret_cast<const uint8_t*>(word.data()); }
    /// `getChar` past its common case.
    int foldedChar();
    /// The code of the last token's text in `set`.
    int lookUp(Tokens& set) const;
    /// Makes `tables` those of the set in use (and of the set recorded).
    void prepareTables();
    /// A token of a common shape read at once (with `other`, recorded too);
    /// `notQuick` when the general path must read it.
    enum : int { notQuick = -1 };
    int quickToken(Tokens& set, Tokens* other);
    /// The plain reader: the next byte of the input, kept as read.
    int rawChar() {
        if (at >= n)
            return -1;
        const uint8_t c = in[at++];
        if (keep)
            keepByte(c);
        return c;
    }
    /// Keeps the byte just read at the output's position.
    void keepByte(uint8_t c) {
        if (out >= written && (outLength > written ? at - 1 - runFrom == out - written : out == written)) {
            if (outLength == written)
                runFrom = at - 1;
            if (++out > outLength)
                outLength = out;
            return;
        }
        keepSlowly(c);
    }
    void keepSlowly(uint8_t c);
    /// Takes the next `k` bytes of the input (all returned as they are) at
    /// once, keeping them.
    void take(uint32_t k) {
        if (keep && !(out >= written && (outLength > written ? at - runFrom == out - written
                                                               : out == written))) {
            takeSlowly(k);
            return;
        }
        if (keep) {
            if (outLength == written)
                runFrom = at;
            out += k;
            if (out > outLength)
                outLength = out;
        }
        at += k;
    }
    void takeSlowly(uint32_t k);
    /// Copies the run read since the last write into the written bytes.
    void settle();
    /// Writes `count` bytes at the output's position.
    void writeBytes(const uint8_t* bytes, uint32_t count);
    /// `ToFromStream::ungetChar` of a character just read.
    void unread(int c);
    /// The input, and the copy when it ends with the byte, one byte back.
    void stepBack();
    /// `Thunk::giveBack`.
    void giveBack(int c);
    /// The peek of `TokenStream::nextToken` ('-' before a number); with
    /// `asRecord`, as a record reading its own text peeks.
    int peekChar(bool asRecord = false);
    /// `nextToken` while recording.
    int nextPair();
    /// The comment a run or word swallowed, as the next token of `set` (0
    /// when it reads none there).
    int swallowedComment(Tokens& set);
    /// What `set` answers for the character `c` below '!', just read.
    int markerType(Tokens& set, int c);
    /// `skipBalanced` itself.
    int skipBlock(int open, int close);
    /// Adds the character `ch`, read at `inAt` and kept at `outAt`, to the
    /// token's text; `cutText` cuts the text to `k` characters.
    void addChar(int ch, uint32_t inAt, uint32_t outAt);
    void cutText(uint32_t k);
    /// Makes the character `c` just read the start of a token.
    void startText(int c);
    /// Takes the bytes that `table` passes over, then reads a character.
    int skipToStart(const uint8_t* table);
    /// Gives back the character that ended a run or a word.
    void giveBackEnd(int d);
    /// Reads the rest of a run of punctuation begun by the token's first
    /// character; answers its length.
    uint32_t readRun();
    /// Reads the rest of a word begun by the token's first character.
    void readWord(bool floats);
    /// The longest prefix of the token text (up to `run`) that looks up in
    /// `set`, and its code.
    uint32_t acceptedIn(Tokens& set, uint32_t run, int& code);
    /// The next byte when reading it and giving it back would change
    /// nothing but the reader's state (which it then has), else -2.
    int readAndGiveBack() {
        if (at >= n)
            return -2;
        const uint8_t b = in[at];
        if (b == 0xFF || b == 5 || !returnedAs[b])
            return -2;
        lastFolded = false;
        if (b < 32)
            commentLength = 1;
        return b;
    }
    /// Reads on after the opening quote of a raw string literal.
    bool readRawString();
    /// `opensRawString` of the output's bytes before the quote at `quote`.
    bool rawStringAt(uint32_t quote) const;
    /// Takes the bytes at the input from which `table` takes each (1, or 2
    /// for a control character), updating the state as the folding reader
    /// would for each; answers how many.
    uint32_t takeReturned(const uint8_t* table);
    /// Takes the bytes at the input that `accept` takes (no more than
    /// `most`), as the plain reader would one by one; answers how many.
    template <class Accept> uint32_t takePlain(Accept accept, uint32_t most = UINT32_MAX);

    const uint8_t* in;
    uint32_t n;
    /// The input's position.
    uint32_t at = 0;
    /// Whether a skeleton is kept.
    bool keep;
    /// The output: its position and length; the first `written` bytes are
    /// those in `kept`, the rest the run of the input from `runFrom`.
    uint32_t out = 0;
    uint32_t outLength = 0;
    uint32_t written = 0;
    uint32_t runFrom = 0;
    uint8_t* kept = nullptr;
    uint32_t keptRoom = 0;
    /// Where `writeTag` wrote tags: start and end (the closing delimiter).
    std::vector<std::pair<uint32_t, uint32_t>> tags;
    /// The last character returned was a marker for folded text.
    bool lastFolded = false;
    /// The last token's text: `textLength` bytes at `textAt` of the input,
    /// or in `word` when it is not one run of the input.
    uint32_t textAt = 0;
    uint32_t textLength = 0;
    std::string word;
    /// Where the characters of a token collected in `word` stood in the
    /// input and the output (a word read over dropped text).
    std::vector<std::pair<uint32_t, uint32_t>> wordAt;
    /// The comment marker a run or word just read was ended by and never
    /// gave back: where it stood.
    bool swallowed = false;
    int32_t swallowedIn = 0;
    int32_t swallowedOut = 0;
    /// The tables `nextToken` reads by, derived from the sets in use.
    struct Tables;
    const Tables* tables = nullptr;
    /// `returnedAsIs`, kept here for the inline paths.
    static const uint8_t* const returnedAs;
};

#endif
