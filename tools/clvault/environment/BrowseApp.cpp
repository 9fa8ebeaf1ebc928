// The environment: loading an environment file (or its cache), the units
// made from its lines as they are asked for, the unit hierarchy, the lookups
// by file and class name, and the memory handler.
#include "environment/BrowseApp.h"

#include "environment/UnitLines.h"
#include "unit/BrowseFile.h"
#include "reading/ReadWindow.h"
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
const char* const environmentExtension = "env";
const char* const cacheExtension = "arc";
const char* const defaultEnvironment = "zq.env";
const char* const searchVariable = "BROWSE";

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

    if (!fromCache && !readText()) {
        status = malformed;
        destroyUnits();
        close();
        return;
    }
    // The units read from the cache are made: the roots lose `restored`
    // (a unit made from its line later gets its bit as it is made).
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
    // The units made from lines are owned through the lines, those read
    // from a cache through the set.
    if (lines != nullptr) {
        units.removeAll();
        for (uint32_t line : madeLines)
            lineUnits[line]->destroy();
        delete lines;
        lines = nullptr;
    } else {
        units.destroyAll();
    }
    lineUnits.clear();
    madeLines.clear();
    whole = false;
    namesPlain = false;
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
    // The whole file with one read; its unit lines stay as its text.
    std::string text;
    {
        ReadWindow window(*this);
        text.resize(size());
        const int32_t got =
            text.empty() ? 0 : read(&text[0], static_cast<uint32_t>(text.size()));
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        // Closed before the window goes, the file keeps no copy of itself.
        close();
    }
    lines = new UnitLines();
    std::vector<std::string> words;
    if (!lines->read(std::move(text), words)) {
        fault = lines->fault;
        return 0;
    }
    for (const std::string& w : words)
        dollarNames.add(new String(w.c_str()));
    sortStrings(dollarNames);
    lineUnits.assign(lines->count(), nullptr);
    return 1;
}

BrowseFile* BrowseApp::unitOfLine(uint32_t line) {
    if (lineUnits[line] != nullptr)
        return lineUnits[line];
    auto text = [](std::string_view word) { return std::string(word); };
    BrowseFile* unit = new BrowseFile();
    unit->name.put(text(lines->firstWord(line, UnitLines::name)).c_str());
    unit->className.put(text(lines->firstWord(line, UnitLines::className)).c_str());
    unit->changeTime = String(text(lines->firstWord(line, UnitLines::time)).c_str()).toLong();
    for (std::string_view word : lines->words(line, UnitLines::bases)) {
        String* base = new String(text(word).c_str());
        if (unit->baseClasses.add(base) == nullptr)
            base->destroy(); // named twice
    }
    for (std::string_view word : lines->words(line, UnitLines::headerIncludes))
        unit->headerIncludes.add(new String(text(word).c_str()));
    for (std::string_view word : lines->words(line, UnitLines::sourceIncludes))
        unit->sourceIncludes.add(new String(text(word).c_str()));
    unit->environment = this;
    unit->environmentLine = static_cast<int32_t>(line);
    // Units under others keep `restored`; the roots lose it.
    if (!lines->isRoot(line))
        unit->flags |= BrowseFile::restored;
    if (namesPlain) {
        unit->setSearchPath(searchVariable);
        unit->setExtension(nullptr);
    }
    lineUnits[line] = unit;
    madeLines.push_back(line);
    return unit;
}

uint32_t BrowseApp::unitCount() const {
    return lines != nullptr ? lines->count() : units.count();
}

uint32_t BrowseApp::unitsMade() const {
    return lines != nullptr ? static_cast<uint32_t>(madeLines.size()) : units.count();
}

Set& BrowseApp::allUnits() {
    buildHierarchy();
    return units;
}

OrdCollect& BrowseApp::roots() {
    buildHierarchy();
    return rootUnits;
}

void BrowseApp::buildHierarchy() {
    // Units read from a cache came whole, with their links.
    if (whole || lines == nullptr)
        return;
    whole = true;
    // Added in file order, the units take the slots of the set that the
    // order of their subclasses follows.
    for (uint32_t line = 0; line < lines->count(); ++line) {
        BrowseFile* unit = unitOfLine(line);
        units.add(unit);
        if (lines->isRoot(line))
            rootUnits.add(unit);
    }
    for (uint32_t line = 0; line < lines->count(); ++line)
        linkSubclasses(*lineUnits[line]);
}

void BrowseApp::prepareLookups(bool subclasses) {
    if (lines != nullptr)
        lines->prepare(subclasses);
}

void BrowseApp::linkSubclasses(BrowseFile& unit) {
    if (unit.subclassesLinked)
        return;
    unit.subclassesLinked = true;
    if (lines == nullptr || unit.environment != this || unit.environmentLine < 0 ||
        static_cast<uint32_t>(unit.environmentLine) >= lines->count() ||
        lineUnits[static_cast<uint32_t>(unit.environmentLine)] != &unit)
        return;
    // Each unit goes straight under the unit of each of its bases, found by
    // class name, in the order of the units' set; a base outside the
    // environment links nothing.
    const uint32_t* end = nullptr;
    const uint32_t* below = lines->subclassLines(static_cast<uint32_t>(unit.environmentLine), end);
    for (; below != end; ++below) {
        BrowseFile* subclass = unitOfLine(*below);
        if (unit.subClasses == nullptr)
            unit.subClasses = new OrdCollect();
        unit.subClasses->add(subclass);
    }
}

BrowseFile* BrowseApp::unitForFile(const char* fileName) {
    if (fileName == nullptr)
        return nullptr;
    // The stored names lose their extensions, as a lookup always did; the
    // first unit of a base name in the set's order wins. A unit found here
    // is about to be processed: it looks for its files along the search
    // path, as a unit named on the command line does.
    if (lines != nullptr) {
        if (!namesPlain) {
            namesPlain = true;
            for (uint32_t line : madeLines) {
                lineUnits[line]->setSearchPath(searchVariable);
                lineUnits[line]->setExtension(nullptr);
            }
        }
        // A name given with an extension (list.h) names the unit list, as
        // on the command line.
        const int32_t line = lines->lineOfFile(UnitFiles::stem(fileName));
        if (line < 0)
            return nullptr;
        BrowseFile* unit = unitOfLine(static_cast<uint32_t>(line));
        unit->setExtension(nullptr);
        return unit;
    }
    if (indexes == nullptr)
        indexes = new Indexes();
    if (!indexes->filesMade) {
        indexes->filesMade = true;
        Iterator it(units);
        while (BrowseFile* unit = kindCast<BrowseFile>(it.next())) {
            unit->setSearchPath(searchVariable);
            unit->setExtension(nullptr);
            indexes->byFile.emplace(UnitFiles::stem(unit->name.text()), unit);
        }
    }
    auto found = indexes->byFile.find(UnitFiles::stem(fileName));
    if (found == indexes->byFile.end())
        return nullptr;
    found->second->setExtension(nullptr);
    return found->second;
}

BrowseFile* BrowseApp::unitForClass(const char* text) {
    if (text == nullptr)
        return nullptr;
    BrowseFile* unit = nullptr;
    if (lines != nullptr) {
        const int32_t line = lines->lineOfClass(text);
        unit = line >= 0 ? unitOfLine(static_cast<uint32_t>(line)) : nullptr;
    } else {
        if (indexes == nullptr)
            indexes = new Indexes();
        if (indexes->byClass.empty() && units.count() != 0) {
            Iterator it(units);
            while (BrowseFile* each = kindCast<BrowseFile>(it.next()))
                indexes->byClass.emplace(each->className.text(), each);
        }
        auto found = indexes->byClass.find(text);
        unit = found != indexes->byClass.end() ? found->second : nullptr;
    }
    // A unit whose archive renamed its class is no longer found by its old name.
    if (unit == nullptr || unit->className.compareText(text) != 0)
        return nullptr;
    return unit;
}

const char* BrowseApp::fileOfClass(const char* text) {
    BrowseFile* unit = unitForClass(text);
    if (unit == nullptr)
        return nullptr;
    unit->setExtension(nullptr);
    return unit->name.text();
}

int BrowseApp::discardOldest(Object* owner) {
    // Choosing a unit and writing its archive allocate too; running out of
    // memory inside them cannot be helped by choosing again.
    static bool discarding = false;
    BrowseApp* app = kindCast<BrowseApp>(owner);
    if (app == nullptr || discarding)
        return 0;
    discarding = true;
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    auto candidate = [&](const BrowseFile* unit) {
        return unit != app->currentUnit && unit->headerMembers != nullptr && unit->useTime < now;
    };
    BrowseFile* oldest = nullptr;
    if (app->lines != nullptr) {
        // Only units made can hold parse results; of those used equally
        // long ago, the first in the set's order goes.
        uint32_t oldestLine = 0;
        for (uint32_t line : app->madeLines) {
            BrowseFile* unit = app->lineUnits[line];
            if (!candidate(unit))
                continue;
            if (oldest == nullptr || unit->useTime < oldest->useTime ||
                (unit->useTime == oldest->useTime &&
                 app->lines->rank(line) < app->lines->rank(oldestLine))) {
                oldest = unit;
                oldestLine = line;
            }
        }
    } else {
        Iterator it(app->units);
        while (BrowseFile* unit = kindCast<BrowseFile>(it.next())) {
            if (!candidate(unit))
                continue;
            if (oldest == nullptr || unit->useTime < oldest->useTime)
                oldest = unit;
        }
    }
    if (oldest != nullptr)
        oldest->saveArchive(1);
    discarding = false;
    // A unit whose archive could not be written keeps its results; retrying
    // would only ask again for the same unit.
    return oldest != nullptr && oldest->headerMembers == nullptr ? 1 : 0;
}

void BrowseApp::storeOn(Archiver& archiver) {
    buildHierarchy();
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
        order[i]->subclassesLinked = true;
        order[i]->environment = this;
    }
    whole = true;
    for (OrdCollect& list : spareLists)
        list.removeAll();
    spareUnits[0] = spareUnits[1] = nullptr;
    currentUnit = nullptr;
    cacheAccepted = true;
}
