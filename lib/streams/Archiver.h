// Writing object graphs to a file and reading them back.
#ifndef ZQ_STREAMS_ARCHIVER_H
#define ZQ_STREAMS_ARCHIVER_H

#include "streams/File.h"

#include <cstdint>

class Container;
class Dictionary;
class OrdCollect;

extern Class* ArchiverCls;

/// A `File` of object records: each class is written by name the first time
/// and by number after; each object once, and by number when it occurs again.
/// Binary or text encoding (the `textArchive` flag). Reading creates objects
/// through the registry and never trusts the file: a damaged record makes
/// `readObject` answer null.
class Archiver : public File {
    ZQ_CLASS(Archiver)
public:
    /// Storing: addresses of classes and objects to their 1-based numbers.
    Dictionary* storeClasses = nullptr;
    Dictionary* storeObjects = nullptr;
    /// Reading: classes and objects in order of first occurrence.
    OrdCollect* readClasses = nullptr;
    OrdCollect* readObjects = nullptr;
    uint32_t classCount = 0;
    uint32_t objectCount = 0;

    Archiver();
    explicit Archiver(const char* fileName);
    ~Archiver() override;

    int destroy() override;
    /// Drops both directions' tables, then closes the file.
    void close() override;

    /// Writes one record for `object` (null allowed); returns 1.
    int storeObject(Object* object);
    /// Reads one record: into `destination` when given (the record must be of
    /// its class), else into a new object. Answers the object, or null for a
    /// null record, the end of the archive or a damaged record.
    Object* readObject(Object* destination);

    void storeLong(int32_t value);
    /// 1 when a number was read into `value` (left 0 otherwise).
    int readLong(int32_t& value);
    void storeDouble(double value);
    int readDouble(double& value);
    void storeChar(char value);
    int readChar(char& value);
    /// Writes the first `n` elements of `container`.
    void storeElements(Container& container, uint32_t n);
    /// Reads `n` elements into `container` (sized by the caller).
    void readElements(Container& container, uint32_t n);
    /// 1 when `count` elements of `width` bytes can still be in the archive
    /// (both non-negative, and no more than what remains to be read); the
    /// readers check every stored count with it before allocating.
    int acceptElements(int32_t count, int32_t width);
};

#endif
