// The class unit: its registration, object protocol and lifetime.
#include "unit/BrowseFile.h"

#include "unit/Thunk.h"
#include "reading/FoldedReader.h"
#include "object/Memory.h"
#include "environment/BrowseApp.h"
#include "reading/TokenTables.h"
#include "reading/UnitFiles.h"

#include <cstring>
#include <vector>

// Keeps one class unit: the header and source read for it, the names cut from them, and the lists
// of bases, includes and friends. Raw text and names live in a side holder that is allocated on
// first need and dropped once nothing is left in it. Equality, hash and order all rest on the
// class name. Teardown runs through releaseParse, which destroys the records of a file before the
// text and names kept for them.
ZQ_DEFINE_CLASS(BrowseFile, File)

namespace {
// Takes the pointer by reference and nulls it, so a second release of the same member does
// nothing.
template <class T> void destroyPointer(T*& object) {
    if (object != nullptr)
        object->destroy();
    object = nullptr;
}

template <class T> void destroyWithElements(T*& collection) {
    if (collection != nullptr)
        collection->destroyDeep();
    collection = nullptr;
}
} // namespace

BrowseFile::BrowseFile() : File() {
    flags = static_cast<uint16_t>(flags & ~(hasPrivate | hasProtected | hasPublic));
    // No window until one of the unit's files is opened: an environment
    // keeps many units that are never read.
    resize(0);
    buildTokenTables();
}

// Index 0 is the header's side, 1 the source's. The bytes and name blocks are owned here; the scan
// is only borrowed and is never deleted.
struct BrowseFile::ParsedTexts {
    uint8_t* bytes[2] = {nullptr, nullptr};
    const FoldedReader* scan = nullptr;
    /// Blocks of names and signatures, for the header's and the source's
    /// records; the last block of each is filled up to `used`.
    std::vector<uint8_t*> names[2];
    uint32_t used[2] = {0, 0};
    uint32_t room[2] = {0, 0};

    // Ends the life of every pointer keepName gave out for this side.
    void releaseNames(int source) {
        for (uint8_t* block : names[source])
            reallocate(block, 0);
        names[source].clear();
        used[source] = room[source] = 0;
    }
    // A scan in progress counts as content, so releaseText leaves the holder in place while one is
    // set.
    bool empty() const {
        return bytes[0] == nullptr && bytes[1] == nullptr && scan == nullptr && names[0].empty() &&
               names[1].empty();
    }
};

namespace {
// The room a block of names holds: many of them, few blocks.
constexpr uint32_t nameBlock = 64u << 10;
} // namespace

// Copies the name behind the last one in the side's current block and adds a zero byte. Blocks
// never move or grow, so earlier results stay valid until releaseText.
const uint8_t* BrowseFile::keepName(int source, const char* text, uint32_t n) {
    if (texts == nullptr)
        texts = new ParsedTexts();
    const int k = source != 0;
    // The zero byte needs room too: with 65530 of 65536 bytes used, a name of 5 still fits, while
    // one of 6 starts a new block. A name too long for a standard block gets one of exactly its
    // own size.
    if (texts->names[k].empty() || texts->room[k] - texts->used[k] < n + 1) {
        const uint32_t size = n + 1 > nameBlock ? n + 1 : nameBlock;
        texts->names[k].push_back(static_cast<uint8_t*>(reallocate(nullptr, size)));
        texts->used[k] = 0;
        texts->room[k] = size;
    }
    uint8_t* at = texts->names[k].back() + texts->used[k];
    if (n != 0)
        std::memcpy(at, text, n);
    at[n] = 0;
    texts->used[k] += n + 1;
    return at;
}

BrowseFile::~BrowseFile() {
    releaseParse(1);
    if (texts != nullptr) {
        texts->releaseNames(0);
        texts->releaseNames(1);
        delete texts;
    }
}

// Takes ownership of the bytes and frees the side's previous text; its names stay.
void BrowseFile::keepText(int source, uint8_t* bytes) {
    if (texts == nullptr)
        texts = new ParsedTexts();
    reallocate(texts->bytes[source != 0], 0);
    texts->bytes[source != 0] = bytes;
}

void BrowseFile::releaseText(int source) {
    if (texts == nullptr)
        return;
    reallocate(texts->bytes[source != 0], 0);
    texts->bytes[source != 0] = nullptr;
    texts->releaseNames(source != 0);
    if (texts->empty()) {
        delete texts;
        texts = nullptr;
    }
}

// Compares buffer addresses, not contents.
int BrowseFile::readsSource(const FoldedReader& scan) const {
    return texts != nullptr && scan.text() == texts->bytes[1] ? 1 : 0;
}

const FoldedReader* BrowseFile::scanning() const {
    return texts != nullptr ? texts->scan : nullptr;
}

void BrowseFile::setScanning(const FoldedReader* scan) {
    if (texts == nullptr) {
        if (scan == nullptr)
            return;
        texts = new ParsedTexts();
    }
    texts->scan = scan;
}

int BrowseFile::isEqual(const Object& other) const {
    const BrowseFile* that = kindCast<BrowseFile>(&other);
    return that != nullptr && className.isEqual(that->className) ? 1 : 0;
}

uint32_t BrowseFile::hash() const {
    return className.hash();
}

// An object that is no unit is compared with the class name itself, whereas isEqual answers 0 for
// it.
int16_t BrowseFile::compare(const Object& other) const {
    const BrowseFile* that = kindCast<BrowseFile>(&other);
    return that != nullptr ? className.compare(that->className) : className.compare(other);
}

// Links are made on first request, and only for a unit that has an environment; otherwise the list
// may be null.
OrdCollect* BrowseFile::subclassList() {
    if (environment != nullptr && !subclassesLinked)
        environment->linkSubclasses(*this);
    return subClasses;
}

int BrowseFile::destroy() {
    delete this;
    return 1;
}

void BrowseFile::releaseParse(int withClassData) {
    destroyWithElements(sourceMembers);
    destroyPointer(sourceSkeleton);
    releaseText(1);
    destroyWithElements(headerMembers);
    destroyPointer(headerSkeleton);
    releaseText(0);
    if (withClassData) {
        headerIncludes.destroyAll();
        sourceIncludes.destroyAll();
        // The private and virtual sets share these strings: empty them first.
        if (privateBases != nullptr)
            privateBases->removeAll();
        if (virtualBases != nullptr)
            virtualBases->removeAll();
        baseClasses.destroyAll();
        destroyPointer(subClasses);
    }
    destroyPointer(memberPool);
    destroyWithElements(friendNames);
    destroyPointer(privateBases);
    destroyPointer(virtualBases);
    close();
}

std::string BrowseFile::headerFileName() {
    if (headerFile.length != 0)
        return headerFile.text();
    return UnitFiles::configuredName(name.text(), UnitFiles::header);
}

// Uses the recorded extension only when namedFiles is set and there is one: a unit "copy" recorded
// as "list.hpp" gives "copy.hpp". Otherwise the configured extension applies.
std::string BrowseFile::restoredName(int source) {
    const UnitFiles::Kind kind = source ? UnitFiles::source : UnitFiles::header;
    String& recorded = source ? sourceFile : headerFile;
    const std::string extension = UnitFiles::extensionOf(recorded.text());
    if ((flags & namedFiles) == 0 || extension.empty())
        return UnitFiles::configuredName(name.text(), kind);
    // The unit's own base name, so that an archive copied under another
    // name restores under that name, with the extension of its file.
    File file(baseName());
    file.setExtension(extension.c_str());
    return file.baseName();
}
