// Tests of the environment object: reading environment files, the cache,
// the unit hierarchy, the lookups and the memory handler.
#include "environment/BrowseApp.h"

#include "unit/BrowseFile.h"
#include "containers/Iterator.h"
#include "containers/String.h"
#include "object/Memory.h"
#include "streams/Archiver.h"

#include "support/ClassNames.h"
#include "support/ScratchDir.h"
#include "support/Timing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Destroyer {
    void operator()(Object* o) const {
        if (o != nullptr)
            o->destroy();
    }
};
using App = std::unique_ptr<BrowseApp, Destroyer>;

// A scratch folder made the working directory, with "BROWSE" unset.
class EnvFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        cwd = std::make_unique<WorkingDir>(dir.root());
        ASSERT_TRUE(cwd->ok());
        unsetenv("BROWSE");
    }
    void TearDown() override { cwd.reset(); }

    // Loads `name` with the status preset as the driver does.
    App load(const char* name, int& status, int preset = BrowseApp::malformed) {
        status = preset;
        return App(new BrowseApp(name, status));
    }
    // Sets the modification time of `file` to now plus `seconds`.
    void touch(const std::string& file, int seconds) {
        namespace fs = std::filesystem;
        fs::last_write_time(dir.path(file),
                            fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
    }

    ScratchDir dir;
    std::unique_ptr<WorkingDir> cwd;
};

std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(ZQ_CLVAULT_FIXTURES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The class names of a collection of units, blank-separated.
std::string classNames(const Collection* units) {
    std::string out;
    if (units == nullptr)
        return "(none)";
    Iterator it(*units);
    while (BrowseFile* unit = kindCast<BrowseFile>(it.next()))
        out += (out.empty() ? "" : " ") + std::string(unit->className.text());
    return out;
}

// The names of `units` in sorted order, for sets whose order is the hash's.
std::string sortedNames(const Collection* units) {
    std::vector<std::string> names;
    if (units != nullptr) {
        Iterator it(*units);
        while (BrowseFile* unit = kindCast<BrowseFile>(it.next()))
            names.push_back(unit->className.text());
    }
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : " ") + n;
    return out;
}

std::string texts(const Collection& strings) {
    std::string out;
    Iterator it(strings);
    while (String* s = kindCast<String>(it.next()))
        out += (out.empty() ? "" : " ") + std::string(s->text());
    return out;
}

TEST_F(EnvFiles, LinesGiveUnitsWithTheirFields) {
    dir.write("proj.env", "$second first\r\n"
                          "list|List|1234|Base Other |base other |list base |\r\n"
                          "base|Base|-7||||\n");
    int status;
    App app = load("proj", status);
    ASSERT_EQ(status, BrowseApp::loaded);
    EXPECT_EQ(app->unitCount(), 2u);
    EXPECT_EQ(texts(app->dollarNames), "first second");
    BrowseFile* list = app->unitForClass("List");
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->name.text(), "list");
    EXPECT_EQ(list->changeTime, 1234);
    EXPECT_EQ(list->baseClasses.count(), 2u);
    EXPECT_NE(list->baseClasses.find(String("Other")), nullptr);
    EXPECT_EQ(texts(list->headerIncludes), "base other");
    EXPECT_EQ(texts(list->sourceIncludes), "list base");
    EXPECT_EQ(list->environment, app.get());
    // Units under others keep `restored`; the roots lose it.
    EXPECT_NE(list->flags & BrowseFile::restored, 0);
    BrowseFile* base = app->unitForClass("Base");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->changeTime, -7);
    EXPECT_EQ(base->flags & BrowseFile::restored, 0);
    EXPECT_EQ(classNames(&app->roots()), "Base");
}

TEST_F(EnvFiles, StatusOfEachKindOfFile) {
    struct Case {
        const char* what;
        const char* text; // null: no file
        int status;
        const char* classes; // of the units, sorted
        const char* fault;   // why a malformed file is no environment
    } cases[] = {
        {"no file", nullptr, BrowseApp::cannotOpen, "", ""},
        {"empty file", "", BrowseApp::loaded, "", ""},
        {"empty class field", "a|A|1||||\nb||1||||\n", BrowseApp::malformed, "",
         "line 2 has an empty class field"},
        {"no name", " |A|1||||\n", BrowseApp::malformed, "", "line 1 has an empty name field"},
        {"no time", "$ w\na|A| ||||\n", BrowseApp::malformed, "",
         "line 2 has an empty time field"},
        {"five bars", "a|A|1|||\n", BrowseApp::malformed, "", "line 1 has fewer than six `|'"},
        {"class twice", "a|A|1||||\n$ x\r\nc|C|1||||\nb|A|2||||\n", BrowseApp::malformed, "",
         "line 4 lists class `A' a second time (first on line 1)"},
        {"empty line ends it", "a|A|1||||\n\nb|B|2||||\nbroken\n", BrowseApp::loaded, "A", ""},
        {"blank line is a unit line", "a|A|1||||\n \n", BrowseApp::malformed, "",
         "line 2 has fewer than six `|'"},
        {"text after the sixth bar", "a|A|1||||x|y\n", BrowseApp::loaded, "A", ""},
        {"last line without line end", "a|A|1||||\nb|B|2||||", BrowseApp::loaded, "A B", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.path("t.env"));
        if (c.text != nullptr)
            dir.write("t.env", c.text);
        int status;
        App app = load("t", status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(app->fault, c.fault);
        EXPECT_EQ(sortedNames(&app->allUnits()), c.classes);
        if (c.status != BrowseApp::loaded) {
            EXPECT_EQ(app->roots().count(), 0u);
            EXPECT_EQ(app->dollarNames.count(), 0u);
        }
    }
}

TEST_F(EnvFiles, HierarchyLinksEachUnitUnderItsBases) {
    // C derives from A and B, B from A; D's base is outside the environment.
    dir.write("h.env", readFixture("env/hierarchy.env"));
    int status;
    App app = load("h", status);
    ASSERT_EQ(status, BrowseApp::loaded);
    EXPECT_EQ(classNames(&app->roots()), "A D");
    EXPECT_EQ(sortedNames(app->unitForClass("A")->subclassList()), "B C");
    EXPECT_EQ(classNames(app->unitForClass("B")->subclassList()), "C");
    EXPECT_EQ(app->unitForClass("C")->subclassList(), nullptr);
    EXPECT_EQ(app->unitForClass("D")->subclassList(), nullptr);
}

// The order in which an environment goes through its units: that of a set
// of units equal by class name (keyed by its text), added in file order.
std::vector<std::string> setOrder(const std::vector<std::string>& classes) {
    Set set;
    set.setKeyFunction([](const Object& o) -> uint64_t {
        const BrowseFile* unit = kindCast<BrowseFile>(&o);
        return unit != nullptr ? unit->className.contentHash() : 0;
    });
    std::vector<std::unique_ptr<BrowseFile, Destroyer>> units;
    for (const std::string& c : classes) {
        units.emplace_back(new BrowseFile());
        units.back()->className.put(c.c_str());
        set.add(units.back().get());
    }
    std::vector<std::string> order;
    Iterator it(set);
    while (BrowseFile* unit = kindCast<BrowseFile>(it.next()))
        order.push_back(unit->className.text());
    set.removeAll();
    return order;
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

// Units are made from their lines as they are asked for, yet they come in
// the order of the set of all units: a class's subclasses, the unit found
// for a file name that two units share, and the set itself once made whole.
TEST_F(EnvFiles, UnitsGoInTheOrderOfTheirSet) {
    std::vector<std::string> classes{"P"};
    std::vector<std::string> subclasses;
    std::string text = "p|P|1||||\n";
    for (int i = 0; i < 40; ++i) {
        std::string c = i % 3 == 0 ? std::string(1, static_cast<char>('Z' - i % 26)) + "k"
                                   : className(static_cast<uint32_t>(i));
        classes.push_back(c);
        subclasses.push_back(c);
        text += "c" + std::to_string(i) + "|" + c + "|1|P |||\n";
    }
    classes.insert(classes.end(), {"Zx", "Ax"});
    text += "a/x|Zx|1||||\nb/x|Ax|1||||\n";
    dir.write("o.env", text);

    const std::vector<std::string> order = setOrder(classes);
    std::vector<std::string> expected;
    for (const std::string& c : order)
        if (std::find(subclasses.begin(), subclasses.end(), c) != subclasses.end())
            expected.push_back(c);
    const std::string firstOfX =
        std::find(order.begin(), order.end(), "Zx") < std::find(order.begin(), order.end(), "Ax")
            ? "Zx"
            : "Ax";
    // The case is one where the set's order is not the file's.
    ASSERT_NE(expected, subclasses);
    ASSERT_EQ(firstOfX, "Ax");

    int status;
    App app = load("o", status);
    ASSERT_EQ(status, BrowseApp::loaded);
    ASSERT_NE(app->unitForFile("x"), nullptr);
    EXPECT_STREQ(app->unitForFile("x")->className.text(), "Ax");
    EXPECT_EQ(classNames(app->unitForClass("P")->subclassList()), joined(expected));
    EXPECT_EQ(classNames(&app->allUnits()), joined(order));
    EXPECT_EQ(classNames(&app->roots()), "P Zx Ax");
}

TEST_F(EnvFiles, UnitsAreMadeWhenAskedFor) {
    std::string text;
    for (uint32_t i = 0; i < 100; ++i)
        text += "u" + std::to_string(i) + "|" + className(i) + "|7|" +
                (i != 0 ? className(i / 2) + " " : std::string()) + "|||\n";
    dir.write("m.env", text);
    int status;
    App app = load("m", status);
    ASSERT_EQ(status, BrowseApp::loaded);
    EXPECT_EQ(app->unitCount(), 100u);
    // The lookups made ahead, for workers to share, make no unit either.
    app->prepareLookups(true);
    EXPECT_EQ(app->unitsMade(), 0u);
    BrowseFile* unit = app->unitForFile("u10");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(app->unitsMade(), 1u);
    EXPECT_STREQ(unit->className.text(), className(10).c_str());
    EXPECT_NE(unit->flags & BrowseFile::restored, 0);
    // Its subclasses are made with its list, not before.
    EXPECT_EQ(sortedNames(unit->subclassList()),
              joined(className(20) < className(21)
                         ? std::vector<std::string>{className(20), className(21)}
                         : std::vector<std::string>{className(21), className(20)}));
    EXPECT_EQ(app->unitsMade(), 3u);
    EXPECT_EQ(app->unitForClass(className(20).c_str()), app->unitForFile("u20"));
    EXPECT_EQ(app->unitsMade(), 3u);
    EXPECT_EQ(app->unitForClass(className(0).c_str())->flags & BrowseFile::restored, 0);
    EXPECT_EQ(classNames(&app->roots()), className(0));
    EXPECT_EQ(app->unitsMade(), 100u);
}

TEST_F(EnvFiles, CyclicBasesDoNotLoopAndBaseOfItselfIsNoLink) {
    dir.write("c.env", "a|A|1|B |||\nb|B|1|A |||\ns|S|1|S |||\n");
    int status;
    App app = load("c", status);
    ASSERT_EQ(status, BrowseApp::loaded);
    EXPECT_EQ(classNames(app->unitForClass("A")->subclassList()), "B");
    EXPECT_EQ(classNames(app->unitForClass("B")->subclassList()), "A");
    EXPECT_EQ(app->unitForClass("S")->subclassList(), nullptr);
    EXPECT_EQ(classNames(&app->roots()), "S");
    // An offer passing through the circle ends.
    BrowseFile stranger;
    stranger.className.put("X");
    uint32_t counter = 0;
    EXPECT_EQ(app->unitForClass("A")->collectSubclass(&stranger, counter), 0);
    EXPECT_EQ(counter, 0u);
}

TEST_F(EnvFiles, NoLimitOnUnitsNamesOrLines) {
    std::string text = "$";
    for (int i = 299; i >= 0; --i)
        text += " w" + std::to_string(1000 + i);
    text += "\n";
    std::string longName(3000, 'n');
    text += longName + "|Long|5|" + std::string(2000, 'B') + " |||\n";
    for (int i = 0; i < 300; ++i)
        text += "u" + std::to_string(i) + "|U" + std::to_string(i) + "|1|Long |||\n";
    dir.write("big.env", text);
    int status;
    App app = load("big", status);
    ASSERT_EQ(status, BrowseApp::loaded);
    EXPECT_EQ(app->unitCount(), 301u);
    EXPECT_EQ(app->dollarNames.count(), 300u);
    EXPECT_STREQ(kindCast<String>(app->dollarNames.at(0))->text(), "w1000");
    EXPECT_STREQ(kindCast<String>(app->dollarNames.at(299))->text(), "w1299");
    BrowseFile* lng = app->unitForClass("Long");
    ASSERT_NE(lng, nullptr);
    EXPECT_EQ(std::string(lng->name.text()), longName);
    EXPECT_EQ(lng->subclassList()->count(), 300u);
    EXPECT_EQ(app->unitForFile("u299"), app->unitForClass("U299"));
}

TEST_F(EnvFiles, LookupsByFileAndClass) {
    dir.write("l.env", "src/vector.h|Vector|1||||\nlist|List|1||||\n");
    int status;
    App app = load("l", status);
    ASSERT_EQ(status, BrowseApp::loaded);
    BrowseFile* vector = app->unitForClass("Vector");
    ASSERT_NE(vector, nullptr);
    // An include name with a directory part finds the unit of its last
    // component; a name with an extension, the unit of its base name.
    EXPECT_EQ(app->unitForFile("LinearMath/vector"), vector);
    EXPECT_EQ(app->unitForFile("vector"), vector);
    EXPECT_EQ(app->unitForFile("vector.h"), vector);
    EXPECT_EQ(app->unitForFile("src/vector.x"), vector);
    EXPECT_EQ(app->unitForFile("list.h"), app->unitForClass("List"));
    EXPECT_EQ(app->unitForFile("Vector"), nullptr);
    EXPECT_EQ(app->unitForFile(nullptr), nullptr);
    // The lookup leaves the stored name without extension.
    EXPECT_STREQ(vector->name.text(), "src/vector");
    EXPECT_STREQ(app->fileOfClass("List"), "list");
    EXPECT_EQ(app->fileOfClass("Missing"), nullptr);
    EXPECT_EQ(app->unitForClass("list"), nullptr);
}

TEST_F(EnvFiles, StatusZeroCopiesTheDefaultEnvironmentFirst) {
    dir.makeDir("defaults");
    dir.write("defaults/zq.env", "d|Default|1||||\n");
    dir.write("mine.env", "m|Mine|1||||\n");
    setenv("BROWSE", dir.path("defaults").c_str(), 1);
    int status;
    App app = load("mine", status, BrowseApp::loaded);
    unsetenv("BROWSE");
    ASSERT_EQ(status, BrowseApp::loaded);
    EXPECT_EQ(sortedNames(&app->allUnits()), "Default");
    EXPECT_EQ(dir.read("mine.env"), "d|Default|1||||\n");
}

TEST_F(EnvFiles, FileFoundAlongBrowse) {
    dir.makeDir("far");
    dir.write("far/p.env", "p|P|1||||\n");
    setenv("BROWSE", dir.path("far").c_str(), 1);
    int status;
    App app = load("p.x", status);
    unsetenv("BROWSE");
    EXPECT_EQ(status, BrowseApp::loaded);
    EXPECT_EQ(sortedNames(&app->allUnits()), "P");
}

// Writes the cache of the environment `app` to `file`.
void writeCache(BrowseApp& app, const std::string& file) {
    Archiver cache(file.c_str());
    ASSERT_TRUE(cache.open(File::fileCreate));
    app.storeOn(cache);
    ASSERT_TRUE(cache.close());
}

TEST_F(EnvFiles, CacheNotOlderThanTheFileIsRead) {
    dir.write("proj.env", "$z y\na|A|1||||\nb|B|1|A |||\nc|C|1|A B |||\n");
    int status;
    {
        App app = load("proj", status);
        ASSERT_EQ(status, BrowseApp::loaded);
        writeCache(*app, "proj.arc");
    }
    // The text now says something else; the cache is what is read.
    dir.write("proj.env", "x|X|1||||\n");
    touch("proj.env", -100);
    App app = load("proj", status);
    ASSERT_EQ(status, BrowseApp::loaded);
    EXPECT_EQ(sortedNames(&app->allUnits()), "A B C");
    EXPECT_EQ(classNames(&app->roots()), "A");
    EXPECT_EQ(texts(app->dollarNames), "y z");
    BrowseFile* a = app->unitForClass("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(sortedNames(a->subclassList()), "B C");
    EXPECT_EQ(classNames(app->unitForClass("B")->subclassList()), "C");
    EXPECT_EQ(a->environment, app.get());
    EXPECT_EQ(a->flags & BrowseFile::restored, 0);
    EXPECT_EQ(app->unitForFile("c"), app->unitForClass("C"));

    // Older than the file: the text wins.
    touch("proj.arc", -1000);
    App fresh = load("proj", status);
    ASSERT_EQ(status, BrowseApp::loaded);
    EXPECT_EQ(sortedNames(&fresh->allUnits()), "X");
}

TEST_F(EnvFiles, DamagedCacheIsIgnoredAtEveryLength) {
    dir.write("d.env", "$w\na|A|1|| a.h |a |\nb|B|1|A |||\n");
    int status;
    {
        App app = load("d", status);
        ASSERT_EQ(status, BrowseApp::loaded);
        writeCache(*app, "whole.arc");
    }
    std::string whole = dir.read("whole.arc");
    ASSERT_GT(whole.size(), 20u);
    dir.write("d.env", "t|T|1||||\n");
    touch("d.env", -100);
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        dir.write("d.arc", whole.substr(0, cut));
        App app = load("d", status);
        ASSERT_EQ(status, BrowseApp::loaded);
        ASSERT_EQ(sortedNames(&app->allUnits()), "T");
    }
    // Bytes changed one at a time: the cache reads back whole or not at all.
    for (std::size_t at = 0; at < whole.size(); ++at) {
        SCOPED_TRACE(at);
        std::string bad = whole;
        bad[at] = static_cast<char>(bad[at] ^ 0x41);
        dir.write("d.arc", bad);
        App app = load("d", status);
        ASSERT_EQ(status, BrowseApp::loaded);
        std::string names = sortedNames(&app->allUnits());
        ASSERT_TRUE(names == "T" || app->unitCount() == 2u) << names;
    }
}

// A unit record that fails after it claimed one of its names, and a later
// record that refers to that name: the name must still be there (it was
// destroyed while the cache was being read).
TEST_F(EnvFiles, FailedUnitRecordKeepsWhatLaterRecordsReferTo) {
    dir.write("r.env", "t|T|1||||\n");
    touch("r.env", -100);
    {
        BrowseFile first;
        first.name.put("q"); // its slot in the bases comes after the base's
        first.className.put("Q");
        String* base = new String("B");
        first.baseClasses.add(base);
        // The unit's own name among its bases cannot be claimed by it.
        first.baseClasses.add(&first.name);
        BrowseFile second;
        second.name.put("s");
        second.className.put("S");
        second.headerIncludes.add(base);
        OrdCollect roots;
        roots.add(&first);
        roots.add(&second);
        Set all;
        all.add(&first);
        all.add(&second);
        OrdCollect words;
        Archiver cache("r.arc");
        ASSERT_TRUE(cache.open(File::fileCreate));
        cache.storeObject(&roots);
        cache.storeObject(&all);
        cache.storeObject(&words);
        cache.storeObject(nullptr);
        cache.storeObject(nullptr);
        ASSERT_TRUE(cache.close());
        first.baseClasses.removeAll();
        second.headerIncludes.removeAll();
        base->destroy();
    }
    int status;
    App app = load("r", status);
    ASSERT_EQ(status, BrowseApp::loaded);
    EXPECT_EQ(sortedNames(&app->allUnits()), "T");
}

TEST_F(EnvFiles, ClassArchiveNamedLikeTheEnvironmentIsNoCache) {
    // The unit proj's class archive is proj.arc, the cache name of proj.env.
    dir.write("proj.env", "proj|Proj|1||||\nother|Other|1|Proj |||\n");
    {
        BrowseFile unit;
        unit.name.put("proj");
        unit.className.put("Proj");
        unit.headerMembers = new OrdCollect();
        unit.changeTime = 10;
        unit.saveArchive(0);
    }
    ASSERT_TRUE(dir.exists("proj.arc"));
    touch("proj.env", -100);
    int status;
    App app = load("proj", status);
    ASSERT_EQ(status, BrowseApp::loaded);
    EXPECT_EQ(sortedNames(&app->allUnits()), "Other Proj");
    EXPECT_EQ(classNames(app->unitForClass("Proj")->subclassList()), "Other");
}

// Gives units parse results by hand (an empty member list).
void markLoaded(BrowseFile* unit) {
    unit->headerMembers = new OrdCollect();
}

TEST_F(EnvFiles, DiscardOldestArchivesTheFirstLoadedUnit) {
    dir.write("m.env", "a|A|1||||\nb|B|1||||\nc|C|1||||\n");
    int status;
    App app = load("m", status);
    ASSERT_EQ(status, BrowseApp::loaded);
    EXPECT_EQ(BrowseApp::discardOldest(app.get()), 0);

    // The first loaded unit met in the set's order goes; the current unit
    // is never chosen.
    std::vector<BrowseFile*> order;
    Iterator it(app->allUnits());
    while (BrowseFile* unit = kindCast<BrowseFile>(it.next()))
        order.push_back(unit);
    ASSERT_EQ(order.size(), 3u);
    markLoaded(order[1]);
    markLoaded(order[2]);
    app->currentUnit = order[1];
    EXPECT_EQ(BrowseApp::discardOldest(app.get()), 1);
    EXPECT_EQ(order[2]->headerMembers, nullptr);
    EXPECT_NE(order[2]->flags & BrowseFile::unloaded, 0);
    EXPECT_NE(order[1]->headerMembers, nullptr);
    EXPECT_TRUE(dir.exists(std::string(order[2]->baseName()) + ".arc") ||
                dir.exists(std::string(order[2]->name.text()) + ".arc"));
    EXPECT_EQ(BrowseApp::discardOldest(app.get()), 0);
    app->currentUnit = nullptr;
    EXPECT_EQ(BrowseApp::discardOldest(app.get()), 1);
    EXPECT_EQ(order[1]->headerMembers, nullptr);
    EXPECT_EQ(BrowseApp::discardOldest(nullptr), 0);
}

// Fails the next allocation once when armed.
bool failNext = false;
void* failingRealloc(void* block, std::size_t size) {
    if (failNext) {
        failNext = false;
        return nullptr;
    }
    return std::realloc(block, size);
}

TEST_F(EnvFiles, InstalledAsTheMemoryHandlerWhileItLives) {
    dir.write("o.env", "a|A|1||||\n");
    int status;
    App app = load("o", status);
    ASSERT_EQ(status, BrowseApp::loaded);
    BrowseFile* a = app->unitForClass("A");
    markLoaded(a);
    setRawReallocator(&failingRealloc);
    failNext = true;
    void* block = reallocate(nullptr, 64);
    setRawReallocator(nullptr);
    EXPECT_NE(block, nullptr);
    reallocate(block, 0);
    EXPECT_EQ(a->headerMembers, nullptr);
    EXPECT_TRUE(dir.exists("a.arc"));
}

TEST_F(EnvFiles, ManyUnitsLoadInLinearTime) {
    // Class names made of words share few hash values, as real ones do; each
    // unit's base is an earlier unit.
    auto text = [](uint32_t n) {
        std::string t;
        for (uint32_t i = 0; i < n; ++i)
            t += "u" + std::to_string(i) + "|" + className(i) + "|1|" +
                 (i != 0 ? className(i / 2) + " " : std::string()) + "|||\n";
        return t;
    };
    auto loadUnits = [&](uint32_t n) {
        int status;
        App app = load(n == 5000 ? "small" : "large", status);
        ASSERT_EQ(status, BrowseApp::loaded);
        ASSERT_EQ(app->allUnits().count(), n);
        ASSERT_EQ(app->roots().count(), 1u);
    };
    dir.write("small.env", text(5000));
    dir.write("large.env", text(20000));
    auto [t1, t4] = bestTimes(loadUnits, 5000, 20000);
    EXPECT_LT(t4, 8 * t1 + 0.1) << t1 << " " << t4;

    // The same environments read from their caches.
    for (const char* name : {"small", "large"}) {
        int status;
        App app = load(name, status);
        ASSERT_EQ(status, BrowseApp::loaded);
        writeCache(*app, std::string(name) + ".arc");
        touch(std::string(name) + ".env", -100);
    }
    auto [c1, c4] = bestTimes(loadUnits, 5000, 20000);
    EXPECT_LT(c4, 8 * c1 + 0.1) << c1 << " " << c4;

    // A class listed a second time is still refused at the end of a long file.
    dir.write("twice.env", text(20000) + "again|" + className(123) + "|1||||\n");
    int status;
    App twice = load("twice", status);
    EXPECT_EQ(status, BrowseApp::malformed);
}

} // namespace
