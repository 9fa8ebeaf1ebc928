// The environment: loading an environment file (or its cache), the unit
// hierarchy, the lookups by file and class name, and the memory handler.
#include "environment/BrowseApp.h"

#include "unit/BrowseFile.h"
#include "reading/UnitFiles.h"
#include "containers/Iterator.h"
#include "containers/String.h"
#include "object/Memory.h"
#include "streams/Archiver.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

ZQ_DEFINE_CLASS(BrowseApp, File)

struct BrowseApp::Indexes {
    std::unordered_map<std::string, BrowseFile*> byClass;
    bool filesMade = false;
    std::unordered_map<std::string, BrowseFile*> byFile;
};

namespace {
constexpr char dollar = '$';
constexpr char fieldEnd = '|';
constexpr int unitFields = 6;
const char* const environmentExtension = "env";
const char* const cacheExtension = "arc";
const char* const defaultEnvironment = "zq.env";
const char* const searchVariable = "BROWSE";

// Words are separated by blanks; a NUL byte counts as one too, since the
// names made from words are C strings.
bool isWordGap(char c) {
    return c == ' ' || c == 0;
}

// Calls `take(word)` for each word of [begin, end).
template <class Fn> void forEachWord(const char* begin, const char* end, Fn take) {
    const char* p = begin;
    while (p < end) {
        while (p < end && isWordGap(*p))
            ++p;
        const char* start = p;
        while (p < end && !isWordGap(*p))
            ++p;
        if (p > start)
            take(std::string(start, static_cast<std::size_t>(p - start)));
    }
}

// The first word of [begin, end), or "" when there is none.
std::string firstWord(const char* begin, const char* end) {
    std::string word;
    bool found = false;
    forEachWord(begin, end, [&](const std::string& w) {
        if (!found)
            word = w;
        found = true;
    });
    return word;
}

// Reads one line of any length into `line`, without its line end (every CR
// and LF at its end stripped, as `getLine` does). 0 at the end of the file.
int readWholeLine(File& file, std::string& line) {
    line.clear();
    int c = file.getChar();
    if (c < 0)
        return 0;
    while (c >= 0 && c != '\n') {
        line += static_cast<char>(c);
        c = file.getChar();
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return 1;
}

// Sorts the strings of `list` ascending by `String::compare`. The
// collection's own sort exchanges pairs (quadratic); this one is not.
void sortStrings(OrdCollect& list) {
    std::vector<Object*> items;
    items.reserve(list.count());
    for (uint32_t i = 0; i < list.count(); ++i)
        items.push_back(list.at(static_cast<int32_t>(i)));
    std::stable_sort(items.begin(), items.end(),
                     [](Object* a, Object* b) { return a->compare(*b) < 0; });
    list.removeAll();
    for (Object* item : items)
        list.add(item);
}

// 1 when `s` holds no NUL byte, so that its text is all of it: names are
// looked up by their text.
bool isPlainText(String& s) {
    return s.length == 0 || std::strlen(s.text()) == s.length;
}

// A set read from an archive can come without slots, which take nothing.
void keepRoom(Set& set) {
    if (set.array.capacity == 0)
        set.rehash(15);
}

// The equality key of units in `units`: their class name's text, which is
// what makes two units equal (the set then compares only units whose names
// hash alike by it, not all that share String's hash).
uint64_t classNameKey(const Object& obj) {
    const BrowseFile* unit = kindCast<BrowseFile>(&obj);
    return unit != nullptr ? unit->className.contentHash() : 0;
}

// The units of `list` (an `OrdCollect`), each checked to be a unit held by
// `units`; 0 when one is not.
int allHeldUnits(const OrdCollect& list, const Set& units) {
    for (uint32_t i = 0; i < list.count(); ++i) {
        BrowseFile* unit = kindCast<BrowseFile>(list.at(static_cast<int32_t>(i)));
        if (unit == nullptr || units.find(*unit) != unit)
            return 0;
    }
    return 1;
}
} // namespace

BrowseApp::BrowseApp() {
    units.setKeyFunction(classNameKey);
}

BrowseApp::BrowseApp(const char* envName, int& status) {
    units.setKeyFunction(classNameKey);
    setMemoryHandler(this, &BrowseApp::discardOldest);
    ownsMemoryHandler = true;

    name.put(envName);
    setExtension(environmentExtension);
    setSearchPath(searchVariable);
    if (status == loaded) {
        // The default environment replaces the named one.
        File source(defaultEnvironment);
        source.setSearchPath(searchVariable);
        if (source.open(fileRead)) {
            std::string found = source.name.text();
            source.close();
            File::copyFile(found.c_str(), name.text());
        }
    }

    if (!open(fileRead)) {
        status = cannotOpen;
        destroyUnits();
        close();
        return;
    }

    int fromCache = 0;
    Archiver cache(name.text());
    cache.setExtension(cacheExtension);
    if (cache.open(fileRead) && cache.modifiedTime() >= modifiedTime())
        fromCache = readCache(cache);
    cache.close();

    if (!fromCache) {
        if (!readText()) {
            status = malformed;
            destroyUnits();
            close();
            return;
        }
        buildHierarchy();
    }

    Iterator it(rootUnits);
    while (BrowseFile* unit = kindCast<BrowseFile>(it.next()))
        unit->flags &= static_cast<uint16_t>(~BrowseFile::restored);
    status = loaded;
    currentUnit = nullptr;
    close();
}

BrowseApp::~BrowseApp() {
    if (ownsMemoryHandler)
        setMemoryHandler(nullptr, nullptr);
    destroyUnits();
}

int BrowseApp::destroy() {
    delete this;
    return 1;
}

void BrowseApp::destroyUnits() {
    dropIndexes();
    rootUnits.removeAll();
    dollarNames.destroyAll();
    units.destroyAll();
    keepRoom(units);
    refused.destroyAll();
    for (OrdCollect& list : spareLists)
        list.removeAll();
    spareUnits[0] = spareUnits[1] = nullptr;
    currentUnit = nullptr;
}

void BrowseApp::dropIndexes() {
    delete indexes;
    indexes = nullptr;
}

int BrowseApp::readText() {
    std::string line;
    while (readWholeLine(*this, line) && !line.empty()) {
        const char* begin = line.data();
        const char* end = begin + line.size();
        if (line[0] == dollar) {
            forEachWord(begin + 1, end,
                        [&](const std::string& w) { dollarNames.add(new String(w.c_str())); });
            continue;
        }
        // Six fields, each ended by '|'; text after the sixth is ignored.
        const char* fields[unitFields + 1];
        fields[0] = begin;
        int found = 0;
        for (const char* p = begin; p < end && found < unitFields; ++p)
            if (*p == fieldEnd)
                fields[++found] = p + 1;
        if (found < unitFields)
            return 0;
        auto fieldEndOf = [&](int i) { return fields[i + 1] - 1; };

        std::string fileName = firstWord(fields[0], fieldEndOf(0));
        std::string classWord = firstWord(fields[1], fieldEndOf(1));
        std::string timeWord = firstWord(fields[2], fieldEndOf(2));
        if (fileName.empty() || classWord.empty() || timeWord.empty())
            return 0;

        BrowseFile* unit = new BrowseFile();
        unit->name.put(fileName.c_str());
        unit->className.put(classWord.c_str());
        unit->changeTime = String(timeWord.c_str()).toLong();
        forEachWord(fields[3], fieldEndOf(3), [&](const std::string& w) {
            String* base = new String(w.c_str());
            if (unit->baseClasses.add(base) == nullptr)
                base->destroy(); // named twice
        });
        unit->environment = this;
        unit->flags |= BrowseFile::restored;
        if (units.add(unit) == nullptr) {
            unit->destroy(); // a second line for this class
            return 0;
        }
        rootUnits.add(unit);
        forEachWord(fields[4], fieldEndOf(4),
                    [&](const std::string& w) { unit->headerIncludes.add(new String(w.c_str())); });
        forEachWord(fields[5], fieldEndOf(5),
                    [&](const std::string& w) { unit->sourceIncludes.add(new String(w.c_str())); });
    }
    sortStrings(dollarNames);
    return 1;
}

void BrowseApp::buildHierarchy() {
    // Each unit goes straight under the unit of each of its bases, found by
    // class name; a base outside the environment links nothing.
    Iterator it(units);
    while (BrowseFile* unit = kindCast<BrowseFile>(it.next())) {
        uint32_t counter = 0;
        Iterator bases(unit->baseClasses);
        while (String* base = kindCast<String>(bases.next())) {
            BrowseFile* above = unitForClass(base->text());
            if (above != nullptr && above != unit)
                above->collectSubclass(unit, counter);
        }
    }
    // The roots are the units that went under none, in file order.
    std::vector<BrowseFile*> roots;
    Iterator walk(rootUnits);
    while (BrowseFile* unit = kindCast<BrowseFile>(walk.next())) {
        bool attached = false;
        Iterator bases(unit->baseClasses);
        while (String* base = kindCast<String>(bases.next())) {
            BrowseFile* above = unitForClass(base->text());
            if (above != nullptr && above != unit)
                attached = true;
        }
        if (!attached)
            roots.push_back(unit);
    }
    rootUnits.removeAll();
    for (BrowseFile* unit : roots)
        rootUnits.add(unit);
}

BrowseFile* BrowseApp::unitForFile(const char* fileName) {
    if (fileName == nullptr)
        return nullptr;
    if (indexes == nullptr)
        indexes = new Indexes();
    if (!indexes->filesMade) {
        // The stored names lose their extensions, as a lookup always did;
        // the first unit of a base name wins. A unit found here is about to
        // be processed: it looks for its files along the search path, as a
        // unit named on the command line does.
        indexes->filesMade = true;
        Iterator it(units);
        while (BrowseFile* unit = kindCast<BrowseFile>(it.next())) {
            unit->setSearchPath(searchVariable);
            unit->setExtension(nullptr);
            indexes->byFile.emplace(UnitFiles::stem(unit->name.text()), unit);
        }
    }
    // A name given with an extension (list.h) names the unit list, as on
    // the command line.
    auto found = indexes->byFile.find(UnitFiles::stem(fileName));
    if (found == indexes->byFile.end())
        return nullptr;
    found->second->setExtension(nullptr);
    return found->second;
}

BrowseFile* BrowseApp::unitForClass(const char* text) {
    if (text == nullptr)
        return nullptr;
    if (indexes == nullptr)
        indexes = new Indexes();
    if (indexes->byClass.empty() && units.count() != 0) {
        Iterator it(units);
        while (BrowseFile* unit = kindCast<BrowseFile>(it.next()))
            indexes->byClass.emplace(unit->className.text(), unit);
    }
    auto found = indexes->byClass.find(text);
    // A unit whose archive renamed its class is no longer found by its old name.
    if (found == indexes->byClass.end() || found->second->className.compareText(text) != 0)
        return nullptr;
    return found->second;
}

const char* BrowseApp::fileOfClass(const char* text) {
    BrowseFile* unit = unitForClass(text);
    if (unit == nullptr)
        return nullptr;
    unit->setExtension(nullptr);
    return unit->name.text();
}

int BrowseApp::discardOldest(Object* owner) {
    BrowseApp* app = kindCast<BrowseApp>(owner);
    if (app == nullptr)
        return 0;
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    BrowseFile* oldest = nullptr;
    Iterator it(app->units);
    while (BrowseFile* unit = kindCast<BrowseFile>(it.next())) {
        if (unit == app->currentUnit || unit->headerMembers == nullptr || unit->useTime >= now)
            continue;
        if (oldest == nullptr || unit->useTime < oldest->useTime)
            oldest = unit;
    }
    // Writing the archive allocates too; a failure inside it cannot be
    // helped by discarding the same unit again.
    static bool discarding = false;
    if (oldest == nullptr || discarding)
        return 0;
    discarding = true;
    oldest->saveArchive(1);
    discarding = false;
    // A unit whose archive could not be written keeps its results; retrying
    // would only ask again for the same unit.
    return oldest->headerMembers == nullptr ? 1 : 0;
}

void BrowseApp::storeOn(Archiver& archiver) {
    archiver.storeObject(&rootUnits);
    archiver.storeObject(&units);
    archiver.storeObject(&dollarNames);
    Iterator it(units);
    while (BrowseFile* unit = kindCast<BrowseFile>(it.next()))
        archiver.storeObject(unit->subClasses);
}

int BrowseApp::readCache(Archiver& archiver) {
    readFrom(archiver);
    int accepted = cacheAccepted ? 1 : 0;
    // What the reading made and nothing kept (all of it, when the cache was
    // refused) goes now.
    archiver.destroyReadObjects();
    refused.destroyAll();
    return accepted;
}

void BrowseApp::readFrom(Archiver& archiver) {
    destroyUnits();
    cacheAccepted = false;

    // Everything is read and checked before anything is kept: the three
    // collections in place, then one subclass list (or null) per unit.
    bool ok = archiver.readObject(&rootUnits) == &rootUnits &&
              archiver.readObject(&units) == &units &&
              archiver.readObject(&dollarNames) == &dollarNames;
    std::vector<BrowseFile*> order;
    std::vector<OrdCollect*> lists;
    if (ok) {
        order.reserve(units.count());
        Iterator it(units);
        while (Object* element = it.next()) {
            BrowseFile* unit = kindCast<BrowseFile>(element);
            // A unit whose record did not read lacks `restored`; one per
            // class: a duplicate would not be found by its own key.
            if (unit == nullptr || (unit->flags & BrowseFile::restored) == 0 ||
                !isPlainText(unit->name) || !isPlainText(unit->className) ||
                units.find(*unit) != unit) {
                ok = false;
                break;
            }
            order.push_back(unit);
        }
        ok = ok && order.size() == units.count() && allHeldUnits(rootUnits, units);
        for (uint32_t i = 0; ok && i < dollarNames.count(); ++i) {
            Object* word = dollarNames.at(static_cast<int32_t>(i));
            ok = word != nullptr && word->isA() == StringCls;
        }
    }
    for (std::size_t i = 0; ok && i < order.size(); ++i) {
        // A list that is missing is not a null one: the cache was cut short.
        if (archiver.atEnd()) {
            ok = false;
            break;
        }
        Object* read = archiver.readObject(nullptr);
        OrdCollect* list = kindCast<OrdCollect>(read);
        if (read != nullptr && (list == nullptr || !allHeldUnits(*list, units)))
            ok = false;
        lists.push_back(list);
    }

    // Claim what is kept; each object can be claimed once, so a unit, word
    // or list that the archive shares with another owner refuses the cache.
    std::vector<Object*> claimed;
    auto claim = [&](Object* object) {
        if (object == nullptr)
            return true;
        if (!archiver.adopt(object))
            return false;
        claimed.push_back(object);
        return true;
    };
    for (std::size_t i = 0; ok && i < order.size(); ++i)
        ok = claim(order[i]);
    for (uint32_t i = 0; ok && i < dollarNames.count(); ++i)
        ok = claim(dollarNames.at(static_cast<int32_t>(i)));
    for (std::size_t i = 0; ok && i < lists.size(); ++i)
        ok = claim(lists[i]);

    if (!ok) {
        rootUnits.removeAll();
        units.removeAll();
        dollarNames.removeAll();
        keepRoom(units);
        for (Object* object : claimed)
            refused.add(object);
        return;
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i]->subClasses = lists[i];
        order[i]->environment = this;
    }
    for (OrdCollect& list : spareLists)
        list.removeAll();
    spareUnits[0] = spareUnits[1] = nullptr;
    currentUnit = nullptr;
    cacheAccepted = true;
}
