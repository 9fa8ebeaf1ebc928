// An environment: the class units of a project, linked by their bases.
#ifndef ZQ_CLVAULT_ENVIRONMENT_BROWSEAPP_H
#define ZQ_CLVAULT_ENVIRONMENT_BROWSEAPP_H

#include "containers/OrdCollect.h"
#include "containers/Set.h"
#include "streams/File.h"

#include <cstdint>

class Archiver;
class BrowseFile;
class String;

extern Class* BrowseAppCls;

/// The units listed in an environment file (extension "env"), one
/// `BrowseFile` each, with every unit linked under the units of its bases.
/// Owns its units and the strings of `dollarNames`. While it lives it is the
/// memory handler: when memory runs out it archives and unloads a unit.
class BrowseApp : public File {
    ZQ_CLASS(BrowseApp)
public:
    /// Construction statuses.
    enum : int { loaded = 0, cannotOpen = 1, malformed = 2 };

    /// The units none of whose bases is a unit of the environment, in file order.
    OrdCollect rootUnits;
    /// Every unit (equal when their class names are).
    Set units;
    /// The words of the lines beginning with '$', sorted.
    OrdCollect dollarNames;
    /// A unit the memory handler never discards.
    BrowseFile* currentUnit = nullptr;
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
    /// The cache: `rootUnits`, `units`, `dollarNames`, then each unit's `subClasses`.
    void storeOn(Archiver& archiver) override;
    void readFrom(Archiver& archiver) override;

    /// The unit whose file name without extension equals `name` without its
    /// directory and extension, or null.
    BrowseFile* unitForFile(const char* name);
    /// The first unit whose class name equals `text`, or null.
    BrowseFile* unitForClass(const char* text);
    /// The file name without extension of `unitForClass(text)`, or null.
    const char* fileOfClass(const char* text);
    /// Links every unit under the units of its bases.
    void buildHierarchy();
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

    /// Set while this object is the memory handler's owner.
    bool ownsMemoryHandler = false;
    /// Set by `readFrom` when what it read is kept.
    bool cacheAccepted = false;
    /// The units by class name and by file base name without extension,
    /// made on first use (the set's string hash clusters similar names).
    struct Indexes;
    Indexes* indexes = nullptr;
    /// What a refused `readFrom` had claimed: owned, and kept until the
    /// archive is no longer read (its later records may refer to it).
    OrdCollect refused;
};

#endif
