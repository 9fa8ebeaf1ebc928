// A stream that reads through one stream and writes through another.
#ifndef ZQ_STREAMS_TOFROMSTREAM_H
#define ZQ_STREAMS_TOFROMSTREAM_H

#include "streams/Stream.h"

extern Class* ToFromStreamCls;

/// Reads through `from` and writes through `to` (null: the own buffer).
/// Every character read is echoed to the output unless input and output are
/// the same. Neither stream is owned.
class ToFromStream : public Stream {
    ZQ_CLASS(ToFromStream)
public:
    Stream* from = nullptr;
    Stream* to = nullptr;

    ToFromStream();
    ToFromStream(Stream* fromStream, Stream* toStream);
    ToFromStream(const ToFromStream&) = delete;
    ToFromStream& operator=(const ToFromStream&) = delete;
    ~ToFromStream() override;

    /// Sets both streams; this object itself counts as null.
    void setStreams(Stream* fromStream, Stream* toStream);

    void copyTo(Object& dest) const override;
    void readFrom(Archiver& archiver) override;
    void storeOn(Archiver& archiver) override;
    int destroy() override;
    /// Empties the own buffer, detaches both streams, seeks them to 0.
    void clear() override;
    int32_t read(void* buf, uint32_t n) override;
    int32_t write(const void* buf, uint32_t n) override;
    int peekChar() override;
    int getChar() override;
    int putChar(int c) override;
    void ungetChar(int c) override;

protected:
    /// The input side and the output side (the own buffer when unset).
    Stream& input() { return from != nullptr ? *from : *this; }
    Stream& output() { return to != nullptr ? *to : *this; }
};

#endif
