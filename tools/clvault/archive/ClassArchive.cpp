// Class archive files and the unit record: writing a unit's parse results to
// its ".arc" file, reading them back whole or not at all, and unloading.
#include "unit/BrowseFile.h"

#include "reading/ReadWindow.h"
#include "reading/UnitFiles.h"
#include "unit/Thunk.h"
#include "archive/WriteFailure.h"
#include "containers/Dictionary.h"
#include "containers/IntAssoc.h"
#include "containers/Iterator.h"
#include "streams/AddressAssoc.h"
#include "streams/Archiver.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <optional>

namespace {

constexpr uint16_t archivedBits = BrowseFile::abstractClass | BrowseFile::hasPrivate |
                                  BrowseFile::hasProtected | BrowseFile::hasPublic |
                                  BrowseFile::exactForm | BrowseFile::namedFiles |
                                  BrowseFile::withoutSource;

/// `object` as a `T` when it is of class `T` itself: an archive item of a
/// subclass (a `Dictionary` where a `Set` belongs) is as wrong as any other.
template <class T> T* exactCast(Object* object) {
    T* t = kindCast<T>(object);
    return t != nullptr && t->isA() == *T::classVariable() ? t : nullptr;
}

/// The seventeen items of a class archive, as written or as just read.
struct ArchiveItems {
    int32_t bits = 0;
    String* className = nullptr;
    Set* baseClasses = nullptr;
    OrdCollect* memberPool = nullptr;
    OrdCollect* headerMembers = nullptr;
    Thunk* headerSkeleton = nullptr;
    OrdCollect* headerIncludes = nullptr;
    Set* friendNames = nullptr;
    Set* privateBases = nullptr;
    Set* virtualBases = nullptr;
    bool hasSource = false;
    OrdCollect* sourceMembers = nullptr;
    Thunk* sourceSkeleton = nullptr;
    OrdCollect* sourceIncludes = nullptr;
    /// With `BrowseFile::namedFiles`: the names of the header and source.
    String* headerFile = nullptr;
    String* sourceFile = nullptr;
};

void storeItems(Archiver& a, const ArchiveItems& it) {
    a.storeLong(it.bits);
    a.storeObject(it.className);
    a.storeObject(it.baseClasses);
    a.storeLong(it.hasSource ? 1 : 0);
    a.storeObject(it.memberPool);
    a.storeObject(it.headerMembers);
    a.storeObject(it.headerSkeleton);
    a.storeObject(it.headerIncludes);
    Set* optional[] = {it.friendNames, it.privateBases, it.virtualBases};
    for (Set* s : optional) {
        a.storeLong(s != nullptr ? 1 : 0);
        if (s != nullptr)
            a.storeObject(s);
    }
    if (it.hasSource) {
        a.storeObject(it.sourceMembers);
        a.storeObject(it.sourceSkeleton);
        a.storeObject(it.sourceIncludes);
    }
    if ((it.bits & BrowseFile::namedFiles) != 0) {
        a.storeObject(it.headerFile);
        a.storeObject(it.sourceFile);
    }
}

/// Reads the items in order; 0 when a number is missing or an object is
/// absent or of another class than its item needs.
int readItems(Archiver& a, ArchiveItems& it) {
    int32_t flag = 0;
    if (!a.readLong(it.bits))
        return 0;
    it.className = exactCast<String>(a.readObject(nullptr));
    it.baseClasses = exactCast<Set>(a.readObject(nullptr));
    if (it.className == nullptr || it.baseClasses == nullptr || !a.readLong(flag))
        return 0;
    it.hasSource = flag != 0;
    it.memberPool = exactCast<OrdCollect>(a.readObject(nullptr));
    it.headerMembers = exactCast<OrdCollect>(a.readObject(nullptr));
    it.headerSkeleton = exactCast<Thunk>(a.readObject(nullptr));
    it.headerIncludes = exactCast<OrdCollect>(a.readObject(nullptr));
    if (it.memberPool == nullptr || it.headerMembers == nullptr || it.headerSkeleton == nullptr ||
        it.headerIncludes == nullptr)
        return 0;
    Set** optional[] = {&it.friendNames, &it.privateBases, &it.virtualBases};
    for (Set** s : optional) {
        if (!a.readLong(flag))
            return 0;
        if (flag != 0 && (*s = exactCast<Set>(a.readObject(nullptr))) == nullptr)
            return 0;
    }
    if (it.hasSource) {
        it.sourceMembers = exactCast<OrdCollect>(a.readObject(nullptr));
        it.sourceSkeleton = exactCast<Thunk>(a.readObject(nullptr));
        it.sourceIncludes = exactCast<OrdCollect>(a.readObject(nullptr));
        if (it.sourceMembers == nullptr || it.sourceSkeleton == nullptr ||
            it.sourceIncludes == nullptr)
            return 0;
    }
    if ((it.bits & BrowseFile::namedFiles) == 0)
        return 1;
    it.headerFile = exactCast<String>(a.readObject(nullptr));
    it.sourceFile = exactCast<String>(a.readObject(nullptr));
    return it.headerFile != nullptr && it.sourceFile != nullptr;
}

/// 1 when every element of `c` is of class `T` itself; a null element (which
/// would end a walk early) counts as wrong.
template <class T> int allOfClass(const Collection& c) {
    Iterator walk(c);
    uint32_t n = 0;
    for (Object* e = walk.next(); e != nullptr; e = walk.next(), ++n)
        if (exactCast<T>(e) == nullptr)
            return 0;
    return n == c.count() ? 1 : 0;
}

/// 1 when no two strings of `set` are equal (an archive can hold a table
/// that `Set` itself would never build).
int noEqualElements(const Set& set) {
    Set seen(2 * set.count() + 1);
    Iterator walk(set);
    for (Object* e = walk.next(); e != nullptr; e = walk.next())
        if (seen.add(e) == nullptr)
            return 0;
    return 1;
}

/// 1 when every element of `part` is one of the very objects of `whole`.
int sameObjectsIn(const Set& part, const Set& whole) {
    Iterator walk(part);
    for (Object* e = walk.next(); e != nullptr; e = walk.next())
        if (whole.find(*e) != e)
            return 0;
    return 1;
}

/// Objects by address, for identity tests in linear time.
class IdentitySet {
public:
    IdentitySet() : table(AddressAssocCls) {}
    void add(const Object* o) { table.atPut(key(o), 1); }
    bool holds(const Object* o) { return table.includesKey(key(o)) != 0; }

private:
    static Object* key(const Object* o) {
        return IntAssoc::asObject(reinterpret_cast<intptr_t>(o));
    }
    Dictionary table;
};

/// Drops from the pool every record that `headerMembers` does not hold: the
/// pool never owns its records, so any other would be owned by nobody.
void keepPoolInMembers(OrdCollect& pool, const OrdCollect& members) {
    // The archives written hold the very records of the list in its order.
    bool same = pool.count() == members.count();
    for (uint32_t i = 0; same && i < pool.count(); ++i)
        same = pool.at(static_cast<int32_t>(i)) == members.at(static_cast<int32_t>(i));
    if (same)
        return;
    IdentitySet held;
    for (uint32_t i = 0; i < members.count(); ++i)
        held.add(members.at(static_cast<int32_t>(i)));
    OrdCollect kept(pool.count() + 1);
    for (uint32_t i = 0; i < pool.count(); ++i)
        if (Object* record = pool.at(static_cast<int32_t>(i)); held.holds(record))
            kept.add(record);
    if (kept.count() == pool.count())
        return;
    pool.removeAll();
    for (uint32_t i = 0; i < kept.count(); ++i)
        pool.add(kept.at(static_cast<int32_t>(i)));
}

/// Claims for the unit every object it will own, each exactly once; an
/// object the archive holds twice where the unit owns it once cannot be
/// claimed twice, and the load fails. `undo` destroys what was claimed.
class Claims {
public:
    explicit Claims(Archiver& a) : archiver(a) {}
    int take(Object* o) {
        if (o == nullptr || !archiver.adopt(o))
            return 0;
        return taken.add(o) != nullptr ? 1 : 0;
    }
    int takeElements(const Collection& c) {
        Iterator walk(c);
        for (Object* e = walk.next(); e != nullptr; e = walk.next())
            if (!take(e))
                return 0;
        return 1;
    }
    /// Each claimed object is destroyed by itself (a collection without its
    /// elements): every one of them was claimed once, so nothing goes twice.
    void undo() {
        for (uint32_t i = 0; i < taken.count(); ++i)
            taken.at(static_cast<int32_t>(i))->destroy();
        taken.removeAll();
    }

    /// Moves every claimed object, once each, into `owner`, which then owns
    /// them; used while the archive is still being read, where later records
    /// may refer to them.
    void keepIn(OrdCollect& owner) {
        for (uint32_t i = 0; i < taken.count(); ++i)
            owner.add(taken.at(static_cast<int32_t>(i)));
        taken.removeAll();
    }

private:
    Archiver& archiver;
    OrdCollect taken;
};

int claimItems(Claims& c, const ArchiveItems& it) {
    int ok = c.take(it.memberPool) && c.take(it.headerMembers) &&
             c.takeElements(*it.headerMembers) && c.take(it.headerSkeleton) &&
             c.takeElements(*it.baseClasses) && c.takeElements(*it.headerIncludes);
    if (ok && it.friendNames != nullptr)
        ok = c.take(it.friendNames) && c.takeElements(*it.friendNames);
    if (ok && it.privateBases != nullptr)
        ok = c.take(it.privateBases);
    if (ok && it.virtualBases != nullptr)
        ok = c.take(it.virtualBases);
    if (ok && it.hasSource)
        ok = c.take(it.sourceMembers) && c.takeElements(*it.sourceMembers) &&
             c.take(it.sourceSkeleton) && c.takeElements(*it.sourceIncludes);
    return ok;
}

/// 1 when the bits and the parts agree: a unit without source has no
/// source part and records its file names (the header's not empty).
int shapeIsSound(const ArchiveItems& it) {
    if ((it.bits & BrowseFile::withoutSource) == 0)
        return 1;
    return !it.hasSource && it.headerFile != nullptr && it.headerFile->length != 0 &&
           it.sourceFile != nullptr && it.sourceFile->length == 0;
}

/// 1 when what was read has the shape of a unit's parse results.
int itemsAreSound(const ArchiveItems& it) {
    if (!allOfClass<String>(*it.baseClasses) || !noEqualElements(*it.baseClasses) ||
        !allOfClass<Thunk>(*it.memberPool) || !allOfClass<Thunk>(*it.headerMembers) ||
        !allOfClass<String>(*it.headerIncludes))
        return 0;
    if (it.friendNames != nullptr &&
        (!allOfClass<String>(*it.friendNames) || !noEqualElements(*it.friendNames)))
        return 0;
    // The bases marked private or virtual are strings of the base set itself.
    if (it.privateBases != nullptr && !sameObjectsIn(*it.privateBases, *it.baseClasses))
        return 0;
    if (it.virtualBases != nullptr && !sameObjectsIn(*it.virtualBases, *it.baseClasses))
        return 0;
    if (it.hasSource &&
        (!allOfClass<Thunk>(*it.sourceMembers) || !allOfClass<String>(*it.sourceIncludes)))
        return 0;
    return shapeIsSound(it);
}

/// Bytes a unit's archive may take: its texts and names, and a generous
/// allowance for the numbers and marks of each record.
uint32_t expectedSize(const ArchiveItems& it) {
    uint64_t bytes = 4096;
    auto records = [&bytes](const OrdCollect* list) {
        if (list == nullptr)
            return;
        for (uint32_t i = 0; i < list->count(); ++i)
            if (const Thunk* t = kindCast<Thunk>(list->at(static_cast<int32_t>(i))))
                bytes += 160 + uint64_t(t->length) + t->signature.length + t->memberName.length;
    };
    records(it.memberPool);
    records(it.headerMembers);
    records(it.sourceMembers);
    const Thunk* skeletons[] = {it.headerSkeleton, it.sourceSkeleton};
    for (const Thunk* t : skeletons)
        if (t != nullptr)
            bytes += 160 + uint64_t(t->length);
    return bytes < 0x7FFFFFFF ? static_cast<uint32_t>(bytes) : 0x7FFFFFFF;
}

/// The bytes of an encoding that the memory archive holds at most: a larger
/// archive goes on to the file (or to the comparison) a block at a time.
constexpr uint32_t encodingBlock = 1u << 20;

/// The memory archive a unit is encoded into: one for the whole run,
/// emptied and without tables for each use, its room kept from unit to unit
/// and made ahead of the encoding, so that writing into it moves no bytes.
/// A use that begins while another is in progress (the memory handler
/// archiving another unit in the middle of an encoding) gets one of its own.
class ScratchArchive {
public:
    explicit ScratchArchive(const ArchiveItems& it) {
        static Archiver shared;
        static bool opened = false;
        if (inUse) {
            own.emplace();
            archive = &*own;
        } else {
            inUse = true;
            archive = &shared;
            if (!opened) {
                shared.open(File::fileMemory);
                opened = true;
            }
        }
        archive->close();
        archive->clear();
        archive->flags |= Stream::growable;
        uint32_t room = expectedSize(it);
        if (room > encodingBlock)
            room = encodingBlock;
        if (archive->capacity < room)
            archive->resizeUncleared(room);
    }
    ScratchArchive(const ScratchArchive&) = delete;
    ScratchArchive& operator=(const ScratchArchive&) = delete;
    ~ScratchArchive() {
        if (!own)
            inUse = false;
    }
    Archiver& get() { return *archive; }

private:
    static bool inUse;
    Archiver* archive = nullptr;
    std::optional<Archiver> own;
};

bool ScratchArchive::inUse = false;

/// The archive an encoding is compared with, block by block.
struct Comparison {
    Archiver& file;
    uint32_t size;
    /// The file is read through one window, compared in place.
    bool inPlace;
    uint32_t at = 0;
};

/// A drain of the encoding: 1 when the next `n` bytes of the file are `bytes`.
int compareBlock(void* context, const uint8_t* bytes, uint32_t n) {
    Comparison& c = *static_cast<Comparison*>(context);
    if (n > c.size - c.at)
        return 0;
    if (c.inPlace) {
        if (std::memcmp(c.file.data + c.at, bytes, n) != 0)
            return 0;
        c.at += n;
        return 1;
    }
    char block[File::bufferSize];
    for (uint32_t done = 0; done < n;) {
        uint32_t want = n - done < sizeof block ? n - done : static_cast<uint32_t>(sizeof block);
        int32_t got = c.file.read(block, want);
        if (got <= 0 || std::memcmp(block, bytes + done, static_cast<size_t>(got)) != 0)
            return 0;
        done += static_cast<uint32_t>(got);
    }
    c.at += n;
    return 1;
}

/// A drain of the encoding: writes the bytes to the archive file.
int writeBlock(void* context, const uint8_t* bytes, uint32_t n) {
    return static_cast<Archiver*>(context)->write(bytes, n) == static_cast<int32_t>(n) ? 1 : 0;
}

/// 1 when the items, written again, give back the archive's bytes exactly:
/// a cut or altered archive whose records still parse (a string shortened
/// at the end, a count that no longer matches) does not.
int encodesAs(const ArchiveItems& it, Archiver& file) {
    ScratchArchive encoded(it);
    Archiver& again = encoded.get();
    const uint32_t size = file.size();
    Comparison comparison{file, size, file.bufferStart == 0 && file.length == size};
    if (!comparison.inPlace)
        file.seek(0);
    again.drainTo(&compareBlock, &comparison, encodingBlock);
    storeItems(again, it);
    return again.endDrain() && comparison.at == size ? 1 : 0;
}

void moveElements(Collection& from, Collection& to) {
    Iterator walk(from);
    for (Object* e = walk.next(); e != nullptr; e = walk.next())
        to.add(e);
    from.removeAll();
}

} // namespace

// Class archive files ------------------------------------------------------

void BrowseFile::saveArchive(int release) {
    if (archiveTime < changeTime) {
        if (headerMembers == nullptr)
            return;
        Archiver* archiver = new (std::nothrow) Archiver(name.text());
        if (archiver == nullptr)
            return;
        archiver->setExtension("arc");
        if (!archiver->open(fileCreate)) {
            reportOutputFailure(*archiver);
            archiver->destroy();
            return;
        }
        ArchiveItems it;
        // The file names are recorded where the configured extensions would
        // not give them back; other archives keep the form they always had.
        const bool named = (flags & withoutSource) != 0 ||
                           (headerFile.length != 0 &&
                            (headerFile.compareText(UnitFiles::configuredName(
                                 headerFile.text(), UnitFiles::header).c_str()) != 0 ||
                             (sourceFile.length != 0 &&
                              sourceFile.compareText(UnitFiles::configuredName(
                                  headerFile.text(), UnitFiles::source).c_str()) != 0)));
        it.bits = (flags & archivedBits & ~namedFiles) | (named ? namedFiles : 0) |
                  (int32_t(carriageReturns) << 16);
        it.headerFile = &headerFile;
        it.sourceFile = &sourceFile;
        it.className = &className;
        it.baseClasses = &baseClasses;
        it.hasSource = sourceMembers != nullptr;
        it.memberPool = memberPool;
        it.headerMembers = headerMembers;
        it.headerSkeleton = headerSkeleton;
        it.headerIncludes = &headerIncludes;
        it.friendNames = friendNames;
        it.privateBases = privateBases;
        it.virtualBases = virtualBases;
        it.sourceMembers = sourceMembers;
        it.sourceSkeleton = sourceSkeleton;
        it.sourceIncludes = &sourceIncludes;
        // Made in memory and written a block at a time: the bytes are those
        // the file would get item by item (the load checks an archive by
        // the same means), without a call into the file per byte. Without a
        // window the file takes each block with one system call, neither
        // cleared nor copied first.
        ScratchArchive encoded(it);
        Archiver& memory = encoded.get();
        archiver->resize(0);
        memory.drainTo(&writeBlock, archiver, encodingBlock);
        storeItems(memory, it);
        const bool written = memory.endDrain() != 0;
        // A lost write keeps the parse results: releasing them now would
        // leave the unit with no archive to come back from.
        // A short write gives the output up, so that no part of an archive
        // replaces the old one.
        if (!written)
            archiver->discard();
        if (!written || !archiver->close()) {
            reportOutputFailure(*archiver);
            archiver->destroy();
            return;
        }
        archiver->destroy();
    }
    archiveTime = static_cast<int32_t>(std::time(nullptr));
    if (release)
        unload();
}

int BrowseFile::loadArchive() {
    String base(baseName());
    // First where an archive run with this name (and -o) writes it, when
    // that is another folder; then by the base name, here and along BROWSE.
    Archiver* archiver = new (std::nothrow) Archiver(name.text());
    int opened = 0;
    if (archiver != nullptr && name.compareText(base.text()) != 0) {
        archiver->setExtension("arc");
        opened = archiver->open(fileRead);
    }
    if (archiver != nullptr && !opened) {
        archiver->name.put(base);
        archiver->setExtension("arc");
        archiver->setSearchPath("BROWSE");
        opened = archiver->open(fileRead);
    }
    if (archiver == nullptr || !opened) {
        printError("cannot activate `%s'", base.text());
        flags &= static_cast<uint16_t>(~unloaded);
        if (archiver != nullptr)
            archiver->destroy();
        return 0;
    }

    // Everything is read apart and checked before the unit changes, so a
    // damaged archive leaves the unit as it was.
    ReadWindow::widen(*archiver);
    ArchiveItems it;
    Claims claims(*archiver);
    int sound = readItems(*archiver, it) && itemsAreSound(it) && encodesAs(it, *archiver);
    if (sound && baseClasses.count() != 0 && !baseClasses.isEqual(*it.baseClasses)) {
        archiver->destroyReadObjects();
        archiver->destroy();
        flags &= static_cast<uint16_t>(~unloaded);
        return 0;
    }
    if (sound)
        keepPoolInMembers(*it.memberPool, *it.headerMembers);
    if (!sound || !claimItems(claims, it)) {
        claims.undo();
        archiver->destroyReadObjects();
        archiver->destroy();
        printError("cannot activate `%s'", base.text());
        flags &= static_cast<uint16_t>(~unloaded);
        return 0;
    }

    // The archive replaces any parse results the unit still holds.
    uint16_t state = flags;
    unload();
    flags = static_cast<uint16_t>((state & ~archivedBits & ~unloaded) |
                                  (static_cast<uint16_t>(it.bits) & archivedBits));
    carriageReturns =
        static_cast<uint8_t>((it.bits >> 16) & (headerCarriageReturns | sourceCarriageReturns));
    className.put(*it.className);
    baseClasses.destroyAll();
    moveElements(*it.baseClasses, baseClasses);
    memberPool = it.memberPool;
    headerMembers = it.headerMembers;
    headerSkeleton = it.headerSkeleton;
    headerIncludes.destroyAll();
    moveElements(*it.headerIncludes, headerIncludes);
    friendNames = it.friendNames;
    privateBases = it.privateBases;
    virtualBases = it.virtualBases;
    if (it.hasSource) {
        sourceMembers = it.sourceMembers;
        sourceSkeleton = it.sourceSkeleton;
        sourceIncludes.destroyAll();
        moveElements(*it.sourceIncludes, sourceIncludes);
    }
    if (it.headerFile != nullptr) {
        headerFile.put(*it.headerFile);
        sourceFile.put(*it.sourceFile);
    } else {
        headerFile.clear();
        sourceFile.clear();
    }
    // What the unit did not claim (the emptied sets and lists the archive
    // carried the names in, records no member list held) goes now.
    archiver->destroyReadObjects();
    archiver->destroy();
    // An archive without a source part loads only for a unit without source.
    return sourceMembers != nullptr || (flags & withoutSource) != 0 ? 1 : 0;
}

int BrowseFile::archiveHoldsSource() {
    Archiver archiver(name.text());
    archiver.setExtension("arc");
    if (!archiver.open(fileRead))
        return 0;
    int32_t bits = 0;
    int32_t hasSource = 0;
    const int holds = archiver.readLong(bits) &&
                      exactCast<String>(archiver.readObject(nullptr)) != nullptr &&
                      exactCast<Set>(archiver.readObject(nullptr)) != nullptr &&
                      archiver.readLong(hasSource) && hasSource != 0;
    archiver.destroyReadObjects();
    archiver.close();
    return holds ? 1 : 0;
}

void BrowseFile::unload() {
    if (headerSkeleton != nullptr)
        headerSkeleton->destroy();
    if (sourceSkeleton != nullptr)
        sourceSkeleton->destroy();
    if (memberPool != nullptr)
        memberPool->destroy();
    if (friendNames != nullptr)
        friendNames->destroyDeep();
    if (privateBases != nullptr)
        privateBases->destroy();
    if (virtualBases != nullptr)
        virtualBases->destroy();
    if (headerMembers != nullptr)
        headerMembers->destroyDeep();
    if (sourceMembers != nullptr)
        sourceMembers->destroyDeep();
    releaseText(0);
    releaseText(1);
    headerSkeleton = sourceSkeleton = nullptr;
    memberPool = headerMembers = sourceMembers = nullptr;
    friendNames = privateBases = virtualBases = nullptr;
    flags |= unloaded;
}

// The unit record ----------------------------------------------------------

void BrowseFile::storeOn(Archiver& archiver) {
    archiver.storeLong(changeTime);
    archiver.storeObject(&name);
    archiver.storeObject(&className);
    archiver.storeObject(&baseClasses);
    archiver.storeObject(&headerIncludes);
    archiver.storeObject(&sourceIncludes);
}

void BrowseFile::readFrom(Archiver& archiver) {
    if (subClasses != nullptr)
        subClasses->destroy();
    subClasses = nullptr;
    int32_t stamp = 0;
    int ok = archiver.readLong(stamp);
    // Into the fields themselves: other records of the same archive may
    // refer to them.
    ok = ok && archiver.readObject(&name) == &name;
    ok = ok && archiver.readObject(&className) == &className;
    ok = ok && archiver.readObject(&baseClasses) == &baseClasses;
    ok = ok && archiver.readObject(&headerIncludes) == &headerIncludes;
    ok = ok && archiver.readObject(&sourceIncludes) == &sourceIncludes;
    ok = ok && allOfClass<String>(baseClasses) && noEqualElements(baseClasses) &&
         allOfClass<String>(headerIncludes) && allOfClass<String>(sourceIncludes);
    Claims claims(archiver);
    ok = ok && claims.takeElements(baseClasses) && claims.takeElements(headerIncludes) &&
         claims.takeElements(sourceIncludes);
    if (!ok) {
        // Not a unit record: the unit is left without `restored`. The names
        // it claimed are not destroyed yet, as other records of the archive
        // may still refer to them: they stay the unit's, once each, in one
        // list, and go with it. The rest stay with the archive.
        className.clear();
        baseClasses.removeAll();
        headerIncludes.removeAll();
        sourceIncludes.removeAll();
        claims.keepIn(headerIncludes);
        return;
    }
    changeTime = stamp;
    flags |= restored;
}
