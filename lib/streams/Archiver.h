// Writing object graphs to a file and reading them back.
#ifndef ZQ_STREAMS_ARCHIVER_H
#define ZQ_STREAMS_ARCHIVER_H

#include "streams/File.h"

#include <cstdint>
#include <cstring>

class AddressTable;
class Container;
class OrdCollect;

extern Class* ArchiverCls;

/// A `File` of object records: each class is written by name the first time
/// and by number after; each object once, and by number when it occurs again.
/// Binary or text encoding (the `textArchive` flag). Reading creates objects
/// through the registry and never trusts the file: a damaged record makes
/// `readObject` answer null, and a read fails as a whole. A record is
/// damaged when it is cut short, names what does not exist, or holds counts,
/// lengths, widths or positions that exceed what the archive still holds or
/// contradict each other; readers report what they find with `markDamaged`.
/// Everything one failed read created is destroyed, and a destination given
/// to it is emptied. All records read through one set of reading tables may
/// claim, together, no more elements than the archive has bytes, so reading
/// an archive costs memory and time linear in its size.
///
/// Ownership when reading: every object that `readObject` creates stays
/// listed in the reading table until the tables are dropped (`close`, a
/// store, the destructor). A caller that keeps what it read owns it as the
/// classes say; a caller that gives up on a damaged archive calls
/// `destroyReadObjects`, which destroys each created object exactly once,
/// however the archive shared or looped them. Objects that take ownership of
/// something they read (a `Dictionary` its associations) claim it with
/// `adopt` first, so that it is destroyed by its owner and not twice.
class Archiver : public File {
    ZQ_CLASS(Archiver)
public:
    /// Storing: the 1-based numbers of the classes and objects stored, by
    /// their addresses.
    AddressTable* storeClasses = nullptr;
    AddressTable* storeObjects = nullptr;
    /// Reading: the class descriptors (`Class*` elements, `readClassCount` of
    /// them) and the objects, in order of first occurrence, numbered from 0.
    Container* readClasses = nullptr;
    OrdCollect* readObjects = nullptr;
    /// Classes and objects entered while storing.
    uint32_t classCount = 0;
    uint32_t objectCount = 0;
    uint32_t readClassCount = 0;
    /// Steps that readers may still spend checking what they read (a `Set`
    /// follows its elements to see that hashing them ends). Set when the
    /// reading tables are made, in proportion to the size of the archive, so
    /// that checking costs time linear in the archive however it shares
    /// objects.
    uint64_t checkSteps = 0;
    /// Archive bytes that the element counts of the records still to be read
    /// may claim (see `acceptElements`); set with the reading tables to the
    /// size of the archive.
    uint64_t claimBudget = 0;

    /// Records nested deeper than this (objects read while reading the
    /// fields of others) make `readObject` answer null.
    static constexpr uint32_t maxDepth = 1000;

    /// A memory archive (no file name), binary encoding, no tables.
    Archiver();
    /// The same with the file name set; open it with `fileCreate` to write
    /// a new archive or `fileRead` to read one.
    explicit Archiver(const char* fileName);
    /// Drops both directions' tables (not the objects read), then closes.
    ~Archiver() override;

    int destroy() override;
    /// Drops both directions' tables and restarts the numbering, then closes
    /// the file. The objects read stay with the caller.
    int close() override;

    /// Writes one record for `object` (null allowed) and, through its
    /// `storeOn`, everything it refers to that is not in the archive yet.
    /// Returns 1, or 0 once a write to the file has failed since it was
    /// opened (`close` then reports the output lost as well).
    int storeObject(Object* object);
    /// Reads one record: into `destination` when given, else into a new
    /// object made by the record's class. Answers the object (for a back
    /// reference, the earlier object, which need not be `destination`), or
    /// null for a null record, the end of the archive or a damaged record: an
    /// unknown class, a class or object number that does not exist, a missing
    /// "o" (reported as "Archiver expected an object definition"), a
    /// destination of another class than the record's or one that this
    /// reading already filled, records nested deeper than `maxDepth`, or
    /// anything damaged inside the record's fields. When a record read from
    /// outside any other record is damaged, every object created for it is
    /// destroyed and dropped from the reading tables, and `destination` is
    /// emptied (a collection forgets its elements, a dictionary destroys its
    /// associations, a container is cleared, an association or iterator
    /// forgets what it pointed to); `damaged` then answers 1.
    Object* readObject(Object* destination);
    /// 1 when the last read from outside any record met a damaged record (its
    /// null is then no end of a list).
    int damaged() const;
    /// For readers of fields: what was read is damaged, and the record being
    /// read, with everything around it, fails.
    void markDamaged();

    /// Writes a 32-bit number.
    void storeLong(int32_t value);
    /// Reads a 32-bit number into `value`; 1 when one was read, else 0 and
    /// `value` is 0.
    int readLong(int32_t& value);
    void storeDouble(double value);
    /// As `readLong`, for a floating-point number.
    int readDouble(double& value);
    void storeChar(char value);
    /// As `readLong`, for one character.
    int readChar(char& value);
    /// Writes the first `n` elements of `container` (at most its capacity).
    void storeElements(Container& container, uint32_t n);
    /// Reads `n` elements into `container`, growing it to `n` when smaller.
    /// In the binary encoding a `Stream`'s length becomes the number of bytes
    /// read. Callers check `n` with `acceptElements` first.
    void readElements(Container& container, uint32_t n);
    /// 1 when `count` elements of `elementWidth` bytes can still be in the
    /// archive: both non-negative, `elementWidth` at most 65535, and no more
    /// than what remains to be read in the encoding in force nor, inside a
    /// record, than what is left of `claimBudget`, which the claim then uses
    /// up. Otherwise 0, and the read is damaged. Readers check every stored count with it before
    /// they allocate.
    int acceptElements(int32_t count, int32_t elementWidth);

    /// Claims an object that this reading created, for an object that takes
    /// ownership of what it read: 1 when `object` was created by the reads
    /// since the tables were made and nobody adopted it yet (it is then no
    /// longer destroyed by `destroyReadObjects`); 0 otherwise (a destination,
    /// an object adopted already, or one that was not read here), and the
    /// caller must then make its own copy or leave the object alone. Called
    /// while a record is read (from a `readFrom`), it claims only what the
    /// read in progress created: what an earlier read answered is its
    /// caller's.
    int adopt(Object* object);
    /// Destroys every object that the reads since the tables were made
    /// created and nobody adopted, each once, then drops the reading tables.
    /// Destinations are not touched. Everything those reads answered is
    /// invalid afterwards: for a caller that gives up on what it read.
    void destroyReadObjects();

    /// Where the bytes of a memory archive go a block at a time: `take`
    /// gets `n` bytes (the archive's next ones) and answers 0 when it
    /// refuses them.
    using Drain = int (*)(void* context, const uint8_t* bytes, uint32_t n);
    /// For a growable memory archive being stored into: once its buffer
    /// holds `block` bytes, they go to `take` and the buffer starts over
    /// (its tables stay), so that an archive of any size is made in a
    /// buffer of about `block` bytes. `endDrain` hands on the rest.
    void drainTo(Drain take, void* context, uint32_t block);
    /// Hands the bytes not drained yet to the drain and stops draining;
    /// answers 0 when the drain refused a block since `drainTo`.
    int endDrain();
    /// The bytes handed to the drain since `drainTo`.
    uint64_t drained() const { return drainedBytes; }

private:
    AddressTable* readIndex = nullptr; // object address -> index in readObjects + 1
    Container* readMarks = nullptr;   // one ownership mark per read object
    uint32_t depth = 0;
    bool readDamaged = false;
    uint32_t readStart = 0; // first table entry of the read in progress
    Drain drain = nullptr;
    void* drainContext = nullptr;
    uint32_t drainBlock = 0;
    uint64_t drainedBytes = 0;
    bool drainRefused = false;

    /// Hands the buffer's bytes to the drain and empties the buffer.
    void drainBuffer();

    /// Writes `n` bytes at the position (a memory archive with room takes
    /// them directly) and one byte.
    /// Writes `n` bytes: into the room a memory archive has at once, else as
    /// `putBytesSlowly` does.
    void putBytes(const void* bytes, uint32_t n) {
        if (handle < 0 && (flags & growable) != 0 && (flags & accessMask) != 2 && position == length &&
            n != 0 && n < 0x40000000 && position < 0x40000000 && uint64_t(position) + n < capacity &&
            (drain == nullptr || uint64_t(length) + n <= drainBlock)) {
            std::memcpy(data + position, bytes, n);
            position += n;
            length = position;
            return;
        }
        putBytesSlowly(bytes, n);
    }
    void putBytesSlowly(const void* bytes, uint32_t n);
    void putByte(uint8_t c);
    /// `read`, taking bytes the window holds already directly.
    int32_t getBytes(void* bytes, uint32_t n);
    void dropTables();
    void makeStoreTables();
    void makeReadTables();
    void enterRead(Object* object, uint8_t mark);
    Object* readRecord(Object* destination);
    void discardReadsFrom(uint32_t first, Object* destination);
    int32_t readTextLine(char* buf, uint32_t max);
    uint64_t remaining();
};

#endif
