// Splitting text into tokens.
#ifndef ZQ_STREAMS_TOKENSTREAM_H
#define ZQ_STREAMS_TOKENSTREAM_H

#include "streams/TagStream.h"

class Tokens;

extern Class* TokenStreamCls;

/// The shared set of all six classes with no keywords, made the first time a
/// `TokenStream` is cleared.
extern Tokens* defaultTokens;

/// A `TagStream` that reads tokens by the set in `tokens` (not owned). The
/// token text is kept in `tag` (at most `longestToken` characters);
/// `tagInPos` and `tagOutPos` hold where the token began.
class TokenStream : public TagStream {
    ZQ_CLASS(TokenStream)
public:
    /// The room `tag` starts with: 49 characters and a NUL.
    static constexpr uint32_t tokenRoom = 50;

    Tokens* tokens = nullptr;
    /// The most characters of a word kept in `tag`: the rest of a longer one
    /// is read and dropped. 49 unless a reader that needs whole names sets
    /// more (runs of punctuation are always read 49 at a time).
    uint32_t longestToken = 49;

    TokenStream();
    ~TokenStream() override;

    void copyTo(Object& dest) const override;
    void readFrom(Archiver& archiver) override;
    void storeOn(Archiver& archiver) override;
    int destroy() override;
    /// Puts `defaultTokens` back, detaches the streams, empties the buffer.
    void clear() override;

    /// Reads the next token; answers its type (0 at the end of the input).
    virtual int nextToken();

    /// The runs of bytes that `takeRun` is asked for.
    enum RunKind : int {
        skippedRun = 0, ///< bytes that begin no token of `tokens` (above 127, or 0 in `charTable`)
        wordRun = 1,    ///< letters, digits and '_'
    };

protected:
    /// Reads at once the bytes at the input that `kind` accepts, up to the
    /// first one it does not, exactly as `getChar` would read them one by one
    /// (echo included); with `copy`, no more than `room`, which go to `copy`
    /// as well. Answers how many were read; it may stop early (at the end of
    /// a buffer), and 0 means nothing was taken: the caller reads on with
    /// `getChar`. This stream has no such shortcut and always answers 0.
    virtual uint32_t takeRun(RunKind kind, uint8_t* copy, uint32_t room);
    /// `c = getChar(); ungetChar(c); return c;` done at once, for a next byte
    /// that this pair reads and gives back whole; -2, with nothing done, when
    /// that cannot be told (and always for this stream): the caller then
    /// reads on with `getChar`.
    virtual int readAndGiveBack();
};

#endif
