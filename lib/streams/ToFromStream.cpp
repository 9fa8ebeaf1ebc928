// Reading through one stream while echoing into another.
#include "streams/ToFromStream.h"

#include "streams/Archiver.h"

ZQ_DEFINE_CLASS(ToFromStream, Stream)

ToFromStream::ToFromStream() : Stream() {
    ToFromStream::clear();
}

ToFromStream::ToFromStream(Stream* fromStream, Stream* toStream) : Stream() {
    setStreams(fromStream, toStream);
}

ToFromStream::~ToFromStream() = default;

void ToFromStream::setStreams(Stream* fromStream, Stream* toStream) {
    from = fromStream == this ? nullptr : fromStream;
    to = toStream == this ? nullptr : toStream;
}

void ToFromStream::copyTo(Object& dest) const {
    Stream::copyTo(dest);
    if (ToFromStream* other = kindCast<ToFromStream>(&dest); other != nullptr && other != this)
        other->setStreams(from, to);
}

void ToFromStream::readFrom(Archiver& archiver) {
    Stream::readFrom(archiver);
    from = nullptr;
    to = nullptr;
}

// The streams are the caller's: only the own buffer is stored.
void ToFromStream::storeOn(Archiver& archiver) {
    Stream::storeOn(archiver);
}

int ToFromStream::destroy() {
    delete this;
    return 1;
}

void ToFromStream::clear() {
    Stream::clear();
    setStreams(nullptr, nullptr);
    Stream::seek(0);
}

int32_t ToFromStream::read(void* buf, uint32_t n) {
    int32_t got = from != nullptr ? from->read(buf, n) : Stream::read(buf, n);
    if (got > 0 && from != to)
        return write(buf, static_cast<uint32_t>(got));
    return got;
}

int32_t ToFromStream::write(const void* buf, uint32_t n) {
    return to != nullptr ? to->write(buf, n) : Stream::write(buf, n);
}

int ToFromStream::peekChar() {
    if (from != nullptr)
        return from->peekChar();
    // Looked at directly: going through getChar would echo the character.
    return position < length ? data[position] : -1;
}

int ToFromStream::getChar() {
    int c = from != nullptr ? from->getChar() : Stream::getChar();
    if (c != -1 && from != to)
        putChar(c);
    return c;
}

int ToFromStream::putChar(int c) {
    if (to != nullptr)
        return to->putChar(c);
    // The echo of every character read comes here: room in the own buffer
    // takes it directly, growing is left to the stream.
    ownStorage();
    if (position < capacity) {
        data[position++] = static_cast<uint8_t>(c);
        if (position > length)
            length = position;
        return 1;
    }
    return Stream::putChar(c);
}

void ToFromStream::ungetChar(int c) {
    if (from != nullptr)
        from->ungetChar(c);
    else
        Stream::ungetChar(c);
    // Withdraw the echo, which only exists when input and output differ.
    if (from == to)
        return;
    if (to != nullptr) {
        to->ungetChar(c);
        return;
    }
    uint32_t before = position;
    Stream::ungetChar(c);
    // The withdrawn echo was the last byte of the copy: the copy ends before it.
    if (position + 1 == before && before == length)
        length = position;
}
