// Tags in text: finding them and filling templates from a dictionary.
#ifndef ZQ_STREAMS_TAGSTREAM_H
#define ZQ_STREAMS_TAGSTREAM_H

#include "streams/ToFromStream.h"

#include <cstdint>

class Dictionary;

extern Class* TagStreamCls;

/// A `ToFromStream` that recognises tags: a name between `openDelim` and
/// `closeDelim` ("$" both by default), as in "$Class$".
class TagStream : public ToFromStream {
    ZQ_CLASS(TagStream)
public:
    /// Flags of `replaceTags` and `writeText`.
    enum : unsigned {
        tagBefore = 0x01,      ///< write the tag (delimited) before the value
        tagAfter = 0x02,       ///< write the tag (delimited) after the value
        tagDelimit = 0x08,     ///< enclose the value in the delimiters
        tagDropUnknown = 0x10, ///< delete tags that are not in the dictionary
        tagNewline = 0x20,     ///< follow the value by a line end
        tagEatNewline = 0x40,  ///< delete a line end right after a known tag
        tagValue = 0x80,       ///< write the value in place of the tag
        tagOnce = 0x100,       ///< replace each tag only once
    };

    char openDelim = '$';
    char closeDelim = '$';
    /// The name of the last tag found (in a `TokenStream`: the last token).
    String tag;
    int32_t tagOutPos = 0;
    int32_t tagInPos = 0;

    TagStream();
    ~TagStream() override;

    void copyTo(Object& dest) const override;
    void readFrom(Archiver& archiver) override;
    void storeOn(Archiver& archiver) override;
    int destroy() override;
    /// The `ToFromStream` clear, then both delimiters back to "$".
    void clear() override;

    /// Copies input to output up to and including the next tag; answers
    /// `tag` holding its name, or null at the end of the input.
    String* findTag();
    /// Writes `text` (delimited under 0x08, followed by "\r\n" under 0x20).
    /// Null writes nothing.
    void writeText(unsigned tagFlags, String* text);
    void writeText(unsigned tagFlags, const char* text);
    /// Seeks the output and the input back to where the last tag began.
    void backToTag();
    /// Copies the whole input to the output, replacing each tag whose name
    /// is a key of `dictionary` by the value (an object answering `text`
    /// and `size`) as `tagFlags` says.
    void replaceTags(unsigned tagFlags, Dictionary& dictionary);
    /// `replaceTags` with a dictionary holding the one pair `key`, `value`.
    void replaceTag(unsigned tagFlags, Object* key, Object* value);
    void replaceTag(unsigned tagFlags, Object* keyAndValue);
    void replaceTag(unsigned tagFlags);
};

#endif
