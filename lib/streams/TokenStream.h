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
/// token text is kept in `tag` (at most 49 characters); `tagInPos` and
/// `tagOutPos` hold where the token began.
class TokenStream : public TagStream {
    ZQ_CLASS(TokenStream)
public:
    Tokens* tokens = nullptr;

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
};

#endif
