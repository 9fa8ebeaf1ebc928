// The object archive: records, numbering, and the two encodings.
#include "streams/Archiver.h"

#include "containers/Assoc.h"
#include "containers/Container.h"
#include "containers/Iterator.h"
#include "containers/OrdCollect.h"
#include "streams/AddressTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

ZQ_DEFINE_CLASS(Archiver, File)

namespace {
// Ownership marks of the objects in the reading table.
enum : uint8_t {
    markCreated = 1, // made by the factory; destroyReadObjects destroys it
    markAdopted = 2, // made by the factory, then claimed by its owner
    markGiven = 3,   // a destination: the caller's, never destroyed here
};

constexpr uint32_t widthLimit = 0xFFFF;

// The 1-based number `table` holds for `address`, or 0.
intptr_t numberOf(const AddressTable& table, const void* address) {
    return table.find(address);
}

// An entry left by a read that failed (number 0) takes the new number.
void enterNumber(AddressTable& table, const void* address, intptr_t number) {
    table.put(address, number);
}

void putWord(uint8_t* to, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        to[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t getWord(const uint8_t* from) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(from[i]) << (8 * i);
    return v;
}

// Characters written as themselves in the text encoding: letters, digits,
// punctuation other than the backslash, and the space.
bool plainChar(uint8_t c) { return c >= 0x20 && c < 0x7F && c != '\\'; }
} // namespace

Archiver::Archiver() : File() {}

Archiver::Archiver(const char* fileName) : File(fileName) {}

Archiver::~Archiver() { dropTables(); }

int Archiver::destroy() {
    delete this;
    return 1;
}

int Archiver::close() {
    dropTables();
    drain = nullptr;
    drainContext = nullptr;
    return File::close();
}

void Archiver::dropTables() {
    // The store tables own their associations; the reading tables only list
    // objects that now belong to the caller.
    Object* tables[] = {readClasses, readObjects, readMarks};
    for (Object* t : tables)
        if (t != nullptr)
            t->destroy();
    delete storeClasses;
    delete storeObjects;
    delete readIndex;
    storeClasses = storeObjects = readIndex = nullptr;
    readClasses = readMarks = nullptr;
    readObjects = nullptr;
    classCount = objectCount = readClassCount = 0;
    checkSteps = 0;
    claimBudget = 0;
    depth = 0;
    readStart = 0;
}

void Archiver::makeStoreTables() {
    dropTables();
    storeClasses = new (std::nothrow) AddressTable();
    storeObjects = new (std::nothrow) AddressTable();
}

void Archiver::makeReadTables() {
    dropTables();
    readClasses = new (std::nothrow) Container(50, sizeof(Class*));
    readObjects = new (std::nothrow) OrdCollect(200);
    readIndex = new (std::nothrow) AddressTable();
    readMarks = new (std::nothrow) Container(200, 1);
    checkSteps = (uint64_t(1) << 20) + 16 * uint64_t(size());
    claimBudget = size();
}

int Archiver::storeObject(Object* object) {
    if (storeObjects == nullptr || storeClasses == nullptr)
        makeStoreTables();
    if (object == nullptr) {
        putByte('0');
        return writeLost ? 0 : 1;
    }
    putByte((flags & textArchive) != 0 ? 'A' : 'B');
    if (storeObjects == nullptr || storeClasses == nullptr)
        return writeLost ? 0 : 1;
    if (intptr_t k = numberOf(*storeObjects, object); k != 0) {
        putByte('O');
        storeLong(static_cast<int32_t>(k - 1));
        return writeLost ? 0 : 1;
    }
    // Entered before its fields are written, so that a reference back to it
    // from inside them is written as a number.
    enterNumber(*storeObjects, object, ++objectCount);
    Class* cls = object->isA();
    if (intptr_t k = numberOf(*storeClasses, cls); k != 0) {
        putByte('C');
        storeLong(static_cast<int32_t>(k - 1));
    } else {
        enterNumber(*storeClasses, cls, ++classCount);
        putByte('c');
        putLine(cls != nullptr && cls->name != nullptr ? cls->name : "");
    }
    putByte('o');
    object->storeOn(*this);
    return writeLost ? 0 : 1;
}

void Archiver::enterRead(Object* object, uint8_t mark) {
    uint32_t index = readObjects->count();
    readObjects->add(object);
    if (readMarks->capacity <= index)
        readMarks->grow();
    readMarks->putElement(index, &mark);
    enterNumber(*readIndex, object, static_cast<intptr_t>(index) + 1);
}

Object* Archiver::readObject(Object* destination) {
    if (readObjects == nullptr || readClasses == nullptr || readIndex == nullptr ||
        readMarks == nullptr)
        makeReadTables();
    if (readObjects == nullptr || readClasses == nullptr || readIndex == nullptr ||
        readMarks == nullptr)
        return nullptr;
    if (depth != 0) {
        // Inside a record: once something is damaged, nothing more is read.
        if (readDamaged)
            return nullptr;
        if (depth >= maxDepth) {
            readDamaged = true;
            return nullptr;
        }
        return readRecord(destination);
    }
    readDamaged = false;
    uint32_t first = readObjects->count();
    readStart = first;
    Object* object = readRecord(destination);
    if (!readDamaged)
        return object;
    discardReadsFrom(first, destination);
    return nullptr;
}

int Archiver::damaged() const {
    return readDamaged ? 1 : 0;
}

void Archiver::markDamaged() {
    readDamaged = true;
}

Object* Archiver::readRecord(Object* destination) {
    Class* cls = nullptr;
    bool begun = false; // an encoding mark was read: a record follows
    while (cls == nullptr) {
        int32_t k = 0;
        int tag = getChar();
        switch (tag) {
        case 'A':
            flags |= textArchive;
            begun = true;
            break;
        case 'B':
            flags &= static_cast<uint16_t>(~textArchive);
            begun = true;
            break;
        case 'O':
            if (!readLong(k) || k < 0 || static_cast<uint32_t>(k) >= readObjects->count()) {
                readDamaged = true;
                return nullptr;
            }
            return readObjects->at(k);
        case 'c': {
            char className[51];
            getLine(className, 50);
            cls = findClass(className);
            if (cls == nullptr) {
                readDamaged = true;
                return nullptr;
            }
            if (readClasses->capacity <= readClassCount)
                readClasses->grow();
            readClasses->putElement(readClassCount++, &cls);
            break;
        }
        case 'C':
            if (!readLong(k) || k < 0 || static_cast<uint32_t>(k) >= readClassCount) {
                readDamaged = true;
                return nullptr;
            }
            readClasses->getElement(static_cast<uint32_t>(k), &cls);
            if (cls == nullptr) {
                readDamaged = true;
                return nullptr;
            }
            break;
        case '0':
            return nullptr;
        default:
            // The end of the archive ends a list of records; inside a record,
            // or as any other character, it is damage.
            if (tag >= 0 || depth != 0 || begun)
                readDamaged = true;
            return nullptr;
        }
    }
    if (getChar() != 'o') {
        error("Archiver expected an object definition");
        readDamaged = true;
        return nullptr;
    }

    Object* object = destination;
    uint8_t mark = markGiven;
    if (destination != nullptr) {
        // The record's fields are in its class's form: only an object of
        // that very class can take them, and only once.
        if (destination->isA() != cls || numberOf(*readIndex, destination) != 0) {
            readDamaged = true;
            return nullptr;
        }
    } else {
        // A class that makes no objects reads as null; the archive is not
        // damaged for it.
        object = cls->factory != nullptr ? cls->factory() : nullptr;
        if (object == nullptr)
            return nullptr;
        mark = markCreated;
    }
    enterRead(object, mark);
    ++depth;
    object->readFrom(*this);
    --depth;
    return object;
}

void Archiver::discardReadsFrom(uint32_t first, Object* destination) {
    // The caller's destination, when this read filled it, lets go of
    // everything it was given first, so that it points at nothing destroyed
    // below.
    if (destination != nullptr && first < readObjects->count() &&
        readObjects->at(static_cast<int32_t>(first)) == destination) {
        if (Collection* c = kindCast<Collection>(destination))
            c->removeAll();
        else if (Container* k = kindCast<Container>(destination))
            k->clear();
        else if (Assoc* a = kindCast<Assoc>(destination))
            a->key = a->value = nullptr;
        else if (Iterator* i = kindCast<Iterator>(destination)) {
            i->current = nullptr;
            i->collection = nullptr;
        }
    }
    uint32_t n = readObjects->count();
    for (uint32_t i = first; i < n && i < readMarks->capacity; ++i) {
        Object* object = readObjects->at(static_cast<int32_t>(i));
        if (object != nullptr && readMarks->data[i] == markCreated) {
            readMarks->data[i] = 0;
            object->destroy();
        }
    }
    // No later back reference may reach them; their addresses (only
    // numbers now) keep entries numbered 0, which count as none.
    for (uint32_t i = n; i > first; --i) {
        Object* object = readObjects->removeAt(static_cast<int32_t>(i - 1));
        if (numberOf(*readIndex, object) != 0)
            enterNumber(*readIndex, object, 0);
        if (i - 1 < readMarks->capacity)
            readMarks->data[i - 1] = 0;
    }
}

int Archiver::adopt(Object* object) {
    if (object == nullptr || readIndex == nullptr || readMarks == nullptr)
        return 0;
    intptr_t k = numberOf(*readIndex, object);
    if (k <= 0 || static_cast<uint32_t>(k) > readMarks->capacity)
        return 0;
    uint32_t index = static_cast<uint32_t>(k - 1);
    // Inside a record, what an earlier read answered is its caller's
    // already: a failed read would destroy it with its adopter.
    if (readMarks->data[index] != markCreated || (depth != 0 && index < readStart))
        return 0;
    readMarks->data[index] = markAdopted;
    return 1;
}

void Archiver::destroyReadObjects() {
    if (readObjects != nullptr && readMarks != nullptr) {
        uint32_t n = readObjects->count();
        for (uint32_t i = 0; i < n && i < readMarks->capacity; ++i) {
            Object* object = readObjects->at(static_cast<int32_t>(i));
            if (object != nullptr && readMarks->data[i] == markCreated) {
                readMarks->data[i] = 0;
                object->destroy();
            }
        }
    }
    // Keep the flags and the file; only the reading tables go.
    if (readObjects != nullptr || readIndex != nullptr)
        dropTables();
}

// Writing ------------------------------------------------------------------

void Archiver::drainTo(Drain take, void* context, uint32_t block) {
    drain = take;
    drainContext = context;
    drainBlock = block;
    drainedBytes = 0;
    drainRefused = false;
}

void Archiver::drainBuffer() {
    if (length != 0 && !drainRefused && drain(drainContext, data, length) == 0)
        drainRefused = true;
    drainedBytes += length;
    length = position = 0;
}

int Archiver::endDrain() {
    if (drain != nullptr)
        drainBuffer();
    drain = nullptr;
    drainContext = nullptr;
    return drainRefused ? 0 : 1;
}

void Archiver::putBytesSlowly(const void* bytes, uint32_t n) {
    // A growable memory archive takes the bytes as Stream::write would, but
    // grows by doubling, not to the exact size; anything else goes through
    // write.
    if (handle < 0 && (flags & accessMask) != 2 && (flags & growable) != 0 && n != 0 &&
        n < 0x40000000 && position < 0x40000000) {
        // Draining, the buffer's bytes go on before it would pass its block,
        // and a block of that size or more goes on without a copy.
        if (drain != nullptr && position == length && uint64_t(length) + n > drainBlock) {
            drainBuffer();
            if (n >= drainBlock) {
                if (!drainRefused && drain(drainContext, static_cast<const uint8_t*>(bytes), n) == 0)
                    drainRefused = true;
                drainedBytes += n;
                return;
            }
        }
        if (n >= capacity || position >= capacity - n) {
            uint64_t room = 2 * uint64_t(capacity);
            if (room < uint64_t(position) + n + 1)
                room = uint64_t(position) + n + 1;
            resizeUncleared(static_cast<uint32_t>(room));
        }
        std::memcpy(data + position, bytes, n);
        position += n;
        if (position > length)
            length = position;
        return;
    }
    write(bytes, n);
}

void Archiver::putByte(uint8_t c) {
    putBytes(&c, 1);
}

int32_t Archiver::getBytes(void* bytes, uint32_t n) {
    // Bytes the window holds are taken from it as File::read takes them;
    // anything else goes through read.
    if (n != 0 && (flags & accessMask) != 4 && position <= length && n <= length - position) {
        std::memcpy(bytes, data + position, n);
        position += n;
        return static_cast<int32_t>(n);
    }
    return read(bytes, n);
}

// Numbers -----------------------------------------------------------------

void Archiver::storeLong(int32_t value) {
    if ((flags & textArchive) != 0) {
        char buf[24];
        int n = std::snprintf(buf, sizeof buf, "%ld\r\n", static_cast<long>(value));
        if (n > 0)
            write(buf, static_cast<uint32_t>(n));
        return;
    }
    uint8_t bytes[4];
    putWord(bytes, static_cast<uint32_t>(value));
    putBytes(bytes, 4);
}

// Reads a text-encoded value: a line of at most `max` characters, without
// its line end. Answers the number of characters left, or -1 at the end of
// the archive; a line that the end cuts short damages the read.
int32_t Archiver::readTextLine(char* buf, uint32_t max) {
    uint32_t n = readLine(buf, max);
    if (n > max)
        n = max;
    buf[n] = 0;
    if (n == 0) {
        readDamaged = true;
        return -1;
    }
    if (n < max && buf[n - 1] != '\n')
        readDamaged = true;
    while (n > 0 && (buf[n - 1] == '\n' || buf[n - 1] == '\r'))
        buf[--n] = 0;
    return static_cast<int32_t>(n);
}

int Archiver::readLong(int32_t& value) {
    value = 0;
    if ((flags & textArchive) != 0) {
        char buf[21];
        if (readTextLine(buf, 20) < 0)
            return 0;
        // strtoll saturates instead of overflowing; the result wraps to 32 bits.
        long long v = std::strtoll(buf, nullptr, 10);
        value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(v)));
        return 1;
    }
    uint8_t bytes[4];
    if (getBytes(bytes, 4) != 4) {
        readDamaged = true;
        return 0;
    }
    value = static_cast<int32_t>(getWord(bytes));
    return 1;
}

void Archiver::storeDouble(double value) {
    if ((flags & textArchive) != 0) {
        char buf[40];
        int n = std::snprintf(buf, sizeof buf, "%g\r\n", value);
        if (n > 0)
            write(buf, static_cast<uint32_t>(n));
        return;
    }
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    uint8_t bytes[8];
    putWord(bytes, static_cast<uint32_t>(bits));
    putWord(bytes + 4, static_cast<uint32_t>(bits >> 32));
    write(bytes, 8);
}

int Archiver::readDouble(double& value) {
    value = 0.0;
    if ((flags & textArchive) != 0) {
        char buf[31];
        if (readTextLine(buf, 30) < 0)
            return 0;
        value = std::strtod(buf, nullptr);
        return 1;
    }
    uint8_t bytes[8];
    if (getBytes(bytes, 8) != 8) {
        readDamaged = true;
        return 0;
    }
    uint64_t bits = getWord(bytes) | static_cast<uint64_t>(getWord(bytes + 4)) << 32;
    std::memcpy(&value, &bits, sizeof value);
    return 1;
}

// Characters --------------------------------------------------------------

void Archiver::storeChar(char value) {
    uint8_t c = static_cast<uint8_t>(value);
    if ((flags & textArchive) == 0 || plainChar(c)) {
        putByte(c);
        return;
    }
    // Backslash and three octal digits; the first digit carries the top two
    // bits plus 4 for bytes 128-255.
    unsigned top = c >> 6;
    char escape[4] = {'\\', static_cast<char>('0' + (top >= 2 ? top + 4 : top)),
                      static_cast<char>('0' + ((c >> 3) & 7)), static_cast<char>('0' + (c & 7))};
    write(escape, 4);
}

int Archiver::readChar(char& value) {
    value = 0;
    int c = getChar();
    if (c < 0) {
        readDamaged = true;
        return 0;
    }
    if ((flags & textArchive) == 0 || c != '\\') {
        value = static_cast<char>(c);
        return 1;
    }
    int d[3];
    for (int& digit : d)
        if ((digit = getChar()) < 0) {
            readDamaged = true;
            return 0;
        }
    value = static_cast<char>(((d[0] & 3) << 6) | ((d[1] & 7) << 3) | (d[2] & 7));
    return 1;
}

// Element blocks ----------------------------------------------------------

void Archiver::storeElements(Container& container, uint32_t n) {
    if (n > container.capacity)
        n = container.capacity;
    if (container.data == nullptr || n == 0 || container.width == 0)
        return;
    uint64_t bytes = static_cast<uint64_t>(n) * container.width;
    if ((flags & textArchive) == 0) {
        putBytes(container.data, static_cast<uint32_t>(bytes));
    } else if (container.width % 4 != 0) {
        for (uint64_t i = 0; i < bytes; ++i)
            storeChar(static_cast<char>(container.data[i]));
    } else {
        for (uint64_t i = 0; i < bytes; i += 4)
            storeLong(static_cast<int32_t>(getWord(container.data + i)));
    }
}

void Archiver::readElements(Container& container, uint32_t n) {
    uint64_t bytes = static_cast<uint64_t>(n) * container.width;
    if (bytes == 0)
        return;
    if (bytes > UINT32_MAX) {
        readDamaged = true;
        return;
    }
    if (container.capacity < n)
        container.resize(n);
    if (container.data == nullptr) {
        readDamaged = true;
        return;
    }
    if ((flags & textArchive) == 0) {
        int32_t got = getBytes(container.data, static_cast<uint32_t>(bytes));
        if (got < 0 || static_cast<uint64_t>(got) != bytes)
            readDamaged = true;
        if (Stream* stream = kindCast<Stream>(&container)) {
            stream->length = got > 0 ? static_cast<uint32_t>(got) : 0;
            if (stream->position > stream->length)
                stream->position = stream->length;
        }
    } else if (container.width % 4 != 0) {
        for (uint64_t i = 0; i < bytes; ++i) {
            char c = 0;
            if (!readChar(c))
                return;
            container.data[i] = static_cast<uint8_t>(c);
        }
    } else {
        for (uint64_t i = 0; i < bytes; i += 4) {
            int32_t word = 0;
            if (!readLong(word))
                return;
            putWord(container.data + i, static_cast<uint32_t>(word));
        }
    }
}

uint64_t Archiver::remaining() {
    int64_t end = size();
    int64_t at = tell();
    return at >= 0 && end > at ? static_cast<uint64_t>(end - at) : 0;
}

int Archiver::acceptElements(int32_t count, int32_t elementWidth) {
    if (count < 0 || elementWidth < 0 || static_cast<uint32_t>(elementWidth) > widthLimit) {
        readDamaged = true;
        return 0;
    }
    uint64_t bytes = static_cast<uint64_t>(count) * static_cast<uint32_t>(elementWidth);
    // In the text encoding every byte takes at least one character, and a
    // block of 32-bit words at least one line end per word.
    uint64_t least = (flags & textArchive) != 0 && elementWidth % 4 == 0 ? bytes / 4 : bytes;
    // Claims of records nested in one another overlap in the file, but in a
    // sound archive each claimed byte (an element, the first byte of a
    // slot's record) is a different one, so all claims together stay within
    // the archive: a budget shared by every record read bounds the nesting.
    // A check made outside any record claims nothing.
    bool claiming = depth != 0;
    if (least > remaining() || (claiming && least > claimBudget)) {
        readDamaged = true;
        return 0;
    }
    if (claiming)
        claimBudget -= least;
    return 1;
}
