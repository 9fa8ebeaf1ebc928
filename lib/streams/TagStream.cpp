// Tags: finding them while copying input to output, and filling templates.
#include "streams/TagStream.h"

#include "containers/Dictionary.h"
#include "streams/Archiver.h"

#include <cstring>
#include <new>

// Finds delimited names while echoing the input to the output, and builds a copy of the input with
// known names replaced. The search echoes the tag as well, so findTag records where its opening
// delimiter fell on both sides, and replaceTags seeks the output back there to write over the
// echo. These positions fit only the streams attached when the tag was found.
ZQ_DEFINE_CLASS(TagStream, ToFromStream)

TagStream::TagStream() : ToFromStream() {}

TagStream::~TagStream() = default;

void TagStream::copyTo(Object& dest) const {
    ToFromStream::copyTo(dest);
    TagStream* other = kindCast<TagStream>(&dest);
    if (other == nullptr || other == this)
        return;
    // The positions of the last tag are not copied; `dest` keeps its own.
    other->tag.put(tag);
    other->openDelim = openDelim;
    other->closeDelim = closeDelim;
}

// Reads in the order storeOn writes: both delimiters, then the base part. The positions return to
// 0 because the base read detaches both streams.
void TagStream::readFrom(Archiver& archiver) {
    char open = '$';
    char close = '$';
    archiver.readChar(open);
    archiver.readChar(close);
    openDelim = open;
    closeDelim = close;
    tagInPos = 0;
    tagOutPos = 0;
    ToFromStream::readFrom(archiver);
}

void TagStream::storeOn(Archiver& archiver) {
    archiver.storeChar(openDelim);
    archiver.storeChar(closeDelim);
    ToFromStream::storeOn(archiver);
}

int TagStream::destroy() {
    delete this;
    return 1;
}

void TagStream::clear() {
    ToFromStream::clear();
    openDelim = '$';
    closeDelim = '$';
}

// A tag left unclosed still counts, with the rest of the input as its name. For "a$B$c" and an
// empty output, `tag` becomes "B", both positions are 1 and the input stands at 4.
String* TagStream::findTag() {
    // Characters arrive as non-negative codes, so a delimiter above 127 must not be compared as a
    // negative char.
    const int open = static_cast<unsigned char>(openDelim);
    const int close = static_cast<unsigned char>(closeDelim);
    int c;
    do
        c = getChar();
    while (c != -1 && c != open);
    tagInPos = input().tell() - 1;
    tagOutPos = output().tell() - 1;
    if (c == -1)
        return nullptr;
    // Collected apart from `tag` so that a long name grows by halves.
    Stream name;
    while ((c = getChar()) != -1 && c != close)
        name.Stream::putChar(c);
    tag.put(name);
    return &tag;
}

void TagStream::writeText(unsigned tagFlags, String* text) {
    if (text == nullptr)
        return;
    if (tagFlags & tagDelimit)
        putChar(static_cast<unsigned char>(openDelim));
    // Read through `data` at each step: the text may be the output itself.
    uint32_t n = text->length;
    for (uint32_t i = 0; i < n; ++i)
        putChar(text->data[i]);
    if (tagFlags & tagDelimit)
        putChar(static_cast<unsigned char>(closeDelim));
    if (tagFlags & tagNewline)
        output().putLine(nullptr);
}

void TagStream::writeText(unsigned tagFlags, const char* text) {
    if (text == nullptr)
        return;
    if (tagFlags & tagDelimit)
        putChar(static_cast<unsigned char>(openDelim));
    for (const char* p = text; *p != 0; ++p)
        putChar(static_cast<unsigned char>(*p));
    if (tagFlags & tagDelimit)
        putChar(static_cast<unsigned char>(closeDelim));
    if (tagFlags & tagNewline)
        output().putLine(nullptr);
}

// Needs a tag found before; after findTag answers null the positions mark none.
void TagStream::backToTag() {
    output().seek(tagOutPos);
    input().seek(tagInPos);
}

void TagStream::replaceTags(unsigned tagFlags, Dictionary& dictionary) {
    if (tagFlags & (tagBefore | tagAfter))
        tagFlags |= tagValue;
    Stream* savedTo = to;
    Stream* temporary = nullptr;
    if (from == to) {
        // Reading and writing one stream: collect the result apart.
        temporary = new (std::nothrow) Stream();
        // Nothing has been moved or written yet, so both streams stay as they were.
        if (temporary == nullptr)
            return;
        setStreams(from, temporary);
    }
    input().seek(0);
    output().seek(0);
    while (findTag() != nullptr) {
        String* value = kindCast<String>(dictionary.at(&tag));
        if (value == nullptr) {
            // The tag is already echoed: keeping it takes no work, and seeking back lets later
            // output overwrite it.
            if (tagFlags & tagDropUnknown)
                output().seek(tagOutPos);
            continue;
        }
        // When `tagValue` is not set, nothing is written here and the known tag disappears.
        output().seek(tagOutPos);
        unsigned lineEnd = 0;
        if (tagFlags & (tagBefore | tagAfter | tagEatNewline)) {
            int c = peekChar();
            if (c == '\r' || c == '\n') {
                getChar();
                // A carriage return takes its line feed along, nothing else.
                if (c == '\r' && peekChar() == '\n')
                    getChar();
                // The line end moves behind the rewritten tag: under `tagBefore`, "$A$\nx" with
                // value "v" gives "$A$", a line end, then "vx".
                if (!(tagFlags & tagEatNewline))
                    lineEnd = tagNewline;
            }
            output().seek(tagOutPos);
        }
        if (tagFlags & tagBefore)
            writeText(lineEnd | tagDelimit, &tag);
        if (tagFlags & tagValue)
            writeText(tagFlags, value);
        if (tagFlags & tagAfter)
            writeText(lineEnd | tagDelimit, &tag);
        // This changes the caller's dictionary; later tags of that name count as unknown, so
        // `tagDropUnknown` deletes them.
        if (tagFlags & tagOnce)
            dictionary.removeKey(&tag);
    }
    // A replacement shorter than its tag leaves old bytes behind the end.
    output().truncate();
    // Must precede the copy back: when the target is this object, its write would otherwise still
    // go to `temporary`.
    setStreams(from, savedTo);
    input().seek(0);
    output().seek(0);
    if (temporary == nullptr)
        return;
    Stream& target = savedTo != nullptr ? *savedTo : *this;
    target.seek(0);
    target.setLength(0);
    if (temporary->length != 0)
        target.write(temporary->data, temporary->length);
    // A stream that setLength does not shorten (a file) is cut here.
    target.truncate();
    temporary->destroy();
    input().seek(0);
    output().seek(0);
}

void TagStream::replaceTag(unsigned tagFlags, Object* key, Object* value) {
    Dictionary single;
    single.atPut(key, value);
    replaceTags(tagFlags, single);
}

// The name serves as its own value, so under `tagValue` "$A$" becomes "A".
void TagStream::replaceTag(unsigned tagFlags, Object* keyAndValue) {
    replaceTag(tagFlags, keyAndValue, keyAndValue);
}

void TagStream::replaceTag(unsigned tagFlags) {
    replaceTag(tagFlags, nullptr, nullptr);
}
