// An environment: the class units of a project, linked by their bases.
#ifndef ZQ_CLVAULT_ENVIRONMENT_BROWSEAPP_H
#define ZQ_CLVAULT_ENVIRONMENT_BROWSEAPP_H

#include "containers/OrdCollect.h"
#include "containers/Set.h"
#include "streams/File.h"

#include <cstdint>
#include <string>
#include <vector>

class Archiver;
class BrowseFile;
class String;
class UnitLines;

extern Class* BrowseAppCls;

/// The units listed in an environment file (extension "env"), one
/// `BrowseFile` each, with every unit linked under the units of its bases.
/// The file's unit lines are kept as text (`UnitLines`): a unit is made
/// from its line the first time it is asked for, and its subclasses are
/// linked when they are asked for (`BrowseFile::subclassList`), so a run
/// pays for the units it works on. A cache holds the units made. Owns its
/// units and the strings of `dollarNames`. While it lives it is the memory
/// handler: when memory runs out it archives and unloads a unit.
class BrowseApp : public File {
    ZQ_CLASS(BrowseApp)
public:
    /// Construction statuses.
    enum : int { loaded = 0, cannotOpen = 1, malformed = 2 };

    /// The words of the lines beginning with '$', sorted.
    OrdCollect dollarNames;
    /// A unit the memory handler never discards.
    BrowseFile* currentUnit = nullptr;
    /// After a construction with the status `malformed`: the line of the
    /// file that made it no environment and why ("line 3 has an empty class
    /// field"); else empty.
    std::string fault;
    /// Kept empty and null by `clvault`.
    OrdCollect spareLists[3];
    BrowseFile* spareUnits[2] = {nullptr, nullptr};

    /// Empty collections, no file name.
    BrowseApp();
    /// Loads the environment `name` (extension "env"); `status` says how it
    /// went. A status preset to 0 first copies the default environment zq.env
    /// to that name.
    BrowseApp(const char* name, int& status);
    BrowseApp(const BrowseApp&) = delete;
    BrowseApp& operator=(const BrowseApp&) = delete;
    ~BrowseApp() override;

    int destroy() override;
    /// The cache: `rootUnits`, `units`, `dollarNames`, then each unit's
    /// `subClasses`; every unit is made first.
    void storeOn(Archiver& archiver) override;
    void readFrom(Archiver& archiver) override;

    /// The number of units, made or not.
    uint32_t unitCount() const;
    /// How many units are made (from their lines, or read from the cache).
    uint32_t unitsMade() const;
    /// Every unit (equal when their class names are), all made now if they
    /// were not, each linked under the units of its bases.
    Set& allUnits();
    /// The units none of whose bases is a unit of the environment, in file
    /// order; every unit is made first.
    OrdCollect& roots();

    /// The unit whose file name without extension equals `name` without its
    /// directory and extension, or null. The first lookup takes the
    /// extensions off the units' names and gives them the search path
    /// "BROWSE", so that their files are looked for as those of units named
    /// on the command line (units made later get both as they are made).
    BrowseFile* unitForFile(const char* name);
    /// The first unit whose class name equals `text`, or null.
    BrowseFile* unitForClass(const char* text);
    /// The file name without extension of `unitForClass(text)`, or null.
    const char* fileOfClass(const char* text);
    /// Makes every unit and links each under the units of its bases.
    void buildHierarchy();
    /// Makes the tables that the lookups by file name use, and with
    /// `subclasses` those that subclass lists use, so that worker processes
    /// started afterwards share them instead of each making its own. Makes
    /// no unit.
    void prepareLookups(bool subclasses);
    /// Fills `unit.subClasses` (a unit of this environment) with the units
    /// whose bases name its class, in the order of `units`; a unit read
    /// from the cache has its list already.
    void linkSubclasses(BrowseFile& unit);
    /// The memory handler: archives and unloads the unit used least recently;
    /// 1 when it freed one.
    static int discardOldest(Object* owner);

private:
    /// Reads the environment file's lines; 0 when one is malformed.
    int readText();
    /// Destroys every unit and empties the collections.
    void destroyUnits();
    /// Reads the cache `archiver` (open); 1 when it read back as a whole
    /// environment, else 0 with nothing kept.
    int readCache(Archiver& archiver);
    /// Drops the lookup tables made from the units.
    void dropIndexes();
    /// The unit of unit line `line`, made now when it was not.
    BrowseFile* unitOfLine(uint32_t line);

    /// Every unit once `whole` (made from the lines, or read from the
    /// cache); the units read from the cache are owned through it.
    Set units;
    /// The units none of whose bases is a unit of the environment, in file
    /// order, once `whole`.
    OrdCollect rootUnits;
    bool whole = false;
    /// The unit lines of the file read (null for a cache), the unit made
    /// from each line or null, and the lines made, in the order made.
    UnitLines* lines = nullptr;
    std::vector<BrowseFile*> lineUnits;
    std::vector<uint32_t> madeLines;
    /// Set once the first lookup by file name changed the units' names.
    bool namesPlain = false;
    /// Set while this object is the memory handler's owner.
    bool ownsMemoryHandler = false;
    /// Set by `readFrom` when what it read is kept.
    bool cacheAccepted = false;
    /// The units by class name and by file base name without extension,
    /// made on first use (the set's string hash clusters similar names);
    /// for the units read from a cache.
    struct Indexes;
    Indexes* indexes = nullptr;
    /// What a refused `readFrom` had claimed: owned, and kept until the
    /// archive is no longer read (its later records may refer to it).
    OrdCollect refused;
};

#endif
