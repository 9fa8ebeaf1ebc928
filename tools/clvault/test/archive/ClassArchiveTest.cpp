// Class archive files: what a unit writes, what it reads back, and how it
// refuses archives that are damaged or hold objects of the wrong classes.
#include "ArchiveTestSupport.h"

#include "unit/BrowseFile.h"
#include "unit/Thunk.h"
#include "containers/OrdCollect.h"
#include "containers/Set.h"
#include "streams/Archiver.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

/// The archive reader may report what it found wrong before the unit does.
bool endsWith(const std::string& s, const std::string& tail) {
    // The size is compared first because the subtraction is unsigned: a text shorter than the tail
    // would give a huge start position, and compare would throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

/// A scratch folder made the working directory, holding the example unit.
class ClassArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        dir.write("list.h", fixtureBytes("list.h"));
        dir.write("list.cpp", fixtureBytes("list.cpp"));
        // Created only after the folder is known to exist, since it changes the directory of the
        // whole process.
        here = new WorkingDir(dir.root());
        ASSERT_TRUE(here->ok());
        unsetenv("BROWSE");
    }
    // Runs before the fixture's members are destroyed, so the process has left the scratch folder
    // by the time dir goes. If SetUp stopped early the pointer is still null, which delete
    // accepts.
    void TearDown() override { delete here; }

    /// The example unit parsed and archived; its image before release.
    std::string archiveExample(int release = 0) {
        BrowseFile* unit = new BrowseFile();
        unit->name.put("list");
        EXPECT_EQ(unit->parseHeader(), 1);
        EXPECT_EQ(unit->parseSource(), 1);
        // Taken before the archive is written, because a save with release set drops the members
        // that the image would show.
        std::string image = unitImage(*unit);
        unit->saveArchive(release);
        unit->destroy();
        return image;
    }

    ScratchDir dir;
    WorkingDir* here = nullptr;
};

TEST_F(ClassArchiveTest, LoadGivesBackWhatTheParseMade) {
    std::string parsed = archiveExample();
    ASSERT_TRUE(dir.exists("list.arc"));
    BrowseFile unit;
    unit.name.put("list");
    // Marks the unit as one whose data is waiting in the archive; a successful load has to clear
    // the mark.
    unit.flags |= BrowseFile::unloaded;
    ASSERT_EQ(unit.loadArchive(), 1);
    EXPECT_EQ(unitImage(unit), parsed);
    EXPECT_EQ(unit.flags & BrowseFile::unloaded, 0);
    // The pool and the member list share their records again.
    ASSERT_EQ(unit.memberPool->count(), unit.headerMembers->count());
    // Compares pointers, not texts. Two equal but separate records would fail, because a unit
    // expects a change made through one list to show in the other.
    for (uint32_t i = 0; i < unit.memberPool->count(); ++i)
        EXPECT_EQ(unit.memberPool->at(static_cast<int32_t>(i)),
                  unit.headerMembers->at(static_cast<int32_t>(i)));
}

TEST_F(ClassArchiveTest, TheExactFormAndRecordsOfNestedTypesLoad) {
    // Records of kind 5 (nested types, typedefs, using declarations) are
    // read like any other record; the form bit comes back with the unit.
    const uint16_t nestedTypeKind = 5;
    {
        // This unit ends with the block, so the checks below see only what the archive carried.
        BrowseFile unit;
        unit.name.put("list");
        ASSERT_EQ(unit.parseHeader(), 1);
        ASSERT_EQ(unit.parseSource(), 1);
        EXPECT_NE(unit.flags & BrowseFile::exactForm, 0);
        // The kind is changed after the parse and before the save, since the example class holds
        // no nested type of its own.
        kindCast<Thunk>(unit.headerMembers->at(0))->memberKind = nestedTypeKind;
        unit.saveArchive(0);
    }
    BrowseFile unit;
    unit.name.put("list");
    ASSERT_EQ(unit.loadArchive(), 1);
    EXPECT_NE(unit.flags & BrowseFile::exactForm, 0);
    EXPECT_EQ(kindCast<Thunk>(unit.headerMembers->at(0))->memberKind, nestedTypeKind);
    dir.makeDir("out");
    WorkingDir out(dir.path("out"));
    unit.requestHeader(1);
    ASSERT_EQ(unit.restoreFiles(nullptr, nullptr), 1);
    // The altered kind has no influence on the text: the tag still finds its record by name.
    EXPECT_EQ(dir.read("out/list.h"), fixtureBytes("list.h"));
}

TEST_F(ClassArchiveTest, SavingTwiceWithoutChangeWritesOnce) {
    BrowseFile unit;
    unit.name.put("list");
    ASSERT_EQ(unit.parseHeader(), 1);
    ASSERT_EQ(unit.parseSource(), 1);
    unit.saveArchive(0);
    ASSERT_TRUE(dir.exists("list.arc"));
    EXPECT_GE(unit.archiveTime, unit.changeTime);
    // Removing the file makes a second write visible. If the next save wrote anything, the file
    // would be back.
    std::remove("list.arc");
    unit.saveArchive(0);
    EXPECT_FALSE(dir.exists("list.arc"));
}

TEST_F(ClassArchiveTest, ReleaseKeepsOnlyTheClassData) {
    BrowseFile unit;
    unit.name.put("list");
    ASSERT_EQ(unit.parseHeader(), 1);
    ASSERT_EQ(unit.parseSource(), 1);
    // With release set, the unit gives up its members, skeletons and pool once they are in the
    // archive. The class name, bases and includes stay, so the unit can still be placed in the
    // hierarchy.
    unit.saveArchive(1);
    EXPECT_NE(unit.flags & BrowseFile::unloaded, 0);
    EXPECT_EQ(unit.headerMembers, nullptr);
    EXPECT_EQ(unit.sourceMembers, nullptr);
    EXPECT_EQ(unit.headerSkeleton, nullptr);
    EXPECT_EQ(unit.memberPool, nullptr);
    EXPECT_STREQ(unit.className.text(), "List");
    EXPECT_EQ(names(unit.baseClasses), std::vector<std::string>{"Base"});
    EXPECT_EQ(names(unit.headerIncludes), std::vector<std::string>{"base"});
    // Loading brings the rest back.
    EXPECT_EQ(unit.loadArchive(), 1);
    ASSERT_NE(unit.headerMembers, nullptr);
    EXPECT_EQ(unit.headerMembers->count(), 2u);
}

TEST_F(ClassArchiveTest, MissingArchiveCannotBeActivated) {
    BrowseFile unit;
    unit.name.put("absent");
    unit.flags |= BrowseFile::unloaded;
    testing::internal::CaptureStdout();
    EXPECT_EQ(unit.loadArchive(), 0);
    // The message carries no line end, so the whole output is compared as it stands.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "cannot activate `absent'");
    // The mark is cleared on failure too, so it cannot be used afterwards to tell whether a load
    // succeeded.
    EXPECT_EQ(unit.flags & BrowseFile::unloaded, 0);
}

TEST_F(ClassArchiveTest, BasesThatDisagreeDoNotLoad) {
    archiveExample();
    BrowseFile unit;
    unit.name.put("list");
    // The archive names Base. A unit that already knows its bases accepts only an archive that
    // agrees with them.
    unit.baseClasses.add(new String("Other"));
    std::string before = unitImage(unit);
    testing::internal::CaptureStdout();
    EXPECT_EQ(unit.loadArchive(), 0);
    // This refusal is silent, unlike that of a missing or damaged archive.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(unitImage(unit), before);
}

// Every prefix of a valid archive fails whole, leaving the unit as it was
// (here: a unit that knows its class and bases, as after an unload); the
// archive with any one byte changed loads or fails whole.
TEST_F(ClassArchiveTest, CutOrAlteredArchivesLoadWholeOrNotAtAll) {
    std::string parsed = archiveExample();
    std::string bytes = dir.read("list.arc");
    ASSERT_GT(bytes.size(), 100u);
    // Puts the given content in place of the archive, loads it into a fresh unit and checks that
    // the outcome is complete either way. mayLoad is false for the cuts, where a successful load
    // is itself an error.
    auto attempt = [&](const std::string& content, bool mayLoad) {
        dir.write("list.arc", content);
        BrowseFile unit;
        unit.name.put("list");
        unit.className.put("List");
        // The unit knows the same base as the archive, so an intact archive is not refused over
        // the bases.
        unit.baseClasses.add(new String("Base"));
        unit.flags |= BrowseFile::unloaded;
        // A failed load must leave exactly this image; parts read before the failure may not
        // remain in the unit.
        std::string before = unitImage(unit);
        testing::internal::CaptureStdout();
        int loaded = unit.loadArchive();
        std::string said = testing::internal::GetCapturedStdout();
        if (loaded) {
            // A changed byte of a text or number is a valid archive of
            // other content; only a cut must never load.
            EXPECT_TRUE(mayLoad);
            // Other content that loads has no known image to compare with, so only the unchanged
            // bytes are held to the parsed one.
            if (content == bytes) {
                EXPECT_EQ(unitImage(unit), parsed);
            }
        } else {
            // A changed base name disagrees with the bases the unit knows:
            // no message for that.
            if (!mayLoad || !said.empty()) {
                EXPECT_TRUE(endsWith(said, "cannot activate `list'")) << said;
            }
            EXPECT_EQ(unitImage(unit), before);
        }
        return loaded;
    };
    // Starts with an empty file and ends one byte short of the whole archive.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        EXPECT_EQ(attempt(bytes.substr(0, cut), false), 0);
    }
    for (size_t at = 0; at < bytes.size(); ++at) {
        SCOPED_TRACE("byte " + std::to_string(at) + " changed");
        std::string altered = bytes;
        // The exclusive or with a value other than zero changes the byte in every case, so no
        // round repeats the original archive.
        altered[at] = static_cast<char>(altered[at] ^ 0x41);
        // The answer is not used, since a changed byte may load or fail; the checks inside attempt
        // cover both outcomes.
        attempt(altered, true);
    }
    // The untouched bytes still load at the end, so the failures above came from the content and
    // not from the way attempt prepares the unit.
    EXPECT_EQ(attempt(bytes, true), 1);
}

/// The pieces of a small unit written item by item, so that a case can put
/// wrong objects where the items belong.
struct HandArchive {
    String className{"D"};
    Set bases;
    // Kept apart from the set so that a case can store this very object again elsewhere.
    String* base = new String("B");
    OrdCollect pool;
    OrdCollect members;
    Thunk* member = makeRecord("    int n;\r\n", "int n", Thunk::dataMember);
    Thunk* skeleton = makeRecord("class $class declaration$\r\n$int n$\r\n$class end$\r\n", "",
                                 Thunk::headerSkeletonKind);
    OrdCollect includes;
    OrdCollect sourceIncludes;
    OrdCollect sourceMembers;
    Thunk* sourceSkeleton = makeRecord("$class define$\r\n", "", Thunk::sourceSkeletonKind);
    Set privateBases;
    Set stray;
    // Has the same text as base but is another object, which is what the private base case depends
    // on.
    String* strayName = new String("B");

    HandArchive() {
        bases.add(base);
        // The same record goes into the pool and the member list, as it does in a parsed unit.
        pool.add(member);
        members.add(member);
        stray.add(strayName);
    }
    // The strings and records made with new are ended here one by one; the containers are plain
    // members and end by themselves.
    ~HandArchive() {
        base->destroy();
        member->destroy();
        skeleton->destroy();
        sourceSkeleton->destroy();
        strayName->destroy();
    }

    /// Writes the seventeen items; `change` may replace any of them.
    void write(const char* path, const std::function<void(Archiver&, int)>& change) {
        Archiver a(path);
        ASSERT_EQ(a.open(File::fileCreate), 1);
        // Offers each item to the change first and writes the standard one only if the change has
        // not set replaced. The flag is reset after every item, so a replacement covers just one.
        // A change that writes without setting it would put its data in front of the standard
        // item.
        auto item = [&](int n, const std::function<void()>& standard) {
            if (change)
                change(a, n);
            if (!replaced)
                standard();
            replaced = false;
        };
        // The first item holds the unit's flag bits, which a case can replace to announce file
        // names or a missing source.
        item(1, [&] { a.storeLong(0x100); });
        item(2, [&] { a.storeObject(&className); });
        item(3, [&] { a.storeObject(&bases); });
        // 1 announces a source part, which follows as items 15 to 17.
        item(4, [&] { a.storeLong(1); });
        item(5, [&] { a.storeObject(&pool); });
        item(6, [&] { a.storeObject(&members); });
        item(7, [&] { a.storeObject(skeleton); });
        item(8, [&] { a.storeObject(&includes); });
        // Items 9, 11 and 13 say whether an object follows. They are 0 here, so the numbers 10, 12
        // and 14 are left out; a case that wants private bases writes 1 and the set together at
        // item 11.
        item(9, [&] { a.storeLong(0); });
        item(11, [&] { a.storeLong(0); });
        item(13, [&] { a.storeLong(0); });
        item(15, [&] { a.storeObject(&sourceMembers); });
        item(16, [&] { a.storeObject(sourceSkeleton); });
        item(17, [&] { a.storeObject(&sourceIncludes); });
        // Nothing follows unless a change writes it (the file names).
        item(18, [] {});
        a.close();
    }
    // Set by a change that has written the item itself, or that wants the item left out.
    bool replaced = false;
};

TEST_F(ClassArchiveTest, ObjectsOfOtherClassesOrSharedWronglyFailWhole) {
    struct Case {
        const char* what;
        std::function<void(HandArchive&, Archiver&, int)> change;
        int loads;
    };
    const Case cases[] = {
        {"the archive as written", nullptr, 1},
        {"a set for the class name",
         [](HandArchive& h, Archiver& a, int n) {
             // The comma joins both actions into one statement, so the flag is set only when the
             // item was written.
             if (n == 2)
                 a.storeObject(&h.bases), h.replaced = true;
         },
         0},
        {"a string among the members",
         [](HandArchive& h, Archiver& a, int n) {
             if (n == 6) {
                 // The list itself is of the right class; only its entry is a string where a
                 // record belongs.
                 OrdCollect wrong;
                 wrong.add(h.base);
                 a.storeObject(&wrong);
                 h.replaced = true;
             }
         },
         0},
        {"one list for header and source members",
         [](HandArchive& h, Archiver& a, int n) {
             // The list has already been written as item 6. Accepting it here would leave the unit
             // with one list in two places, where a change to the source members would alter the
             // header's.
             if (n == 15)
                 a.storeObject(&h.members), h.replaced = true;
         },
         0},
        {"a record twice in the member list",
         [](HandArchive& h, Archiver& a, int n) {
             // Both entries are the same record, not two records with equal text.
             if (n == 6) {
                 OrdCollect twice;
                 twice.add(h.member);
                 twice.add(h.member);
                 a.storeObject(&twice);
                 h.replaced = true;
             }
         },
         0},
        {"the header skeleton as a member too",
         [](HandArchive& h, Archiver& a, int n) {
             // A record of the member list stands where the skeleton belongs, so one object would
             // have two roles in the unit.
             if (n == 7)
                 a.storeObject(h.member), h.replaced = true;
         },
         0},
        {"a private base that is not one of the bases",
         [](HandArchive& h, Archiver& a, int n) {
             // The text "B" does occur among the bases, but this is another object. The private
             // set must refer to the base objects themselves.
             if (n == 11) {
                 a.storeLong(1);
                 a.storeObject(&h.stray);
                 h.replaced = true;
             }
         },
         0},
        {"the private base itself",
         [](HandArchive& h, Archiver& a, int n) {
             // The counterpart to the case before: the same form with the base object itself
             // loads, so the refusal above is due to the identity alone.
             if (n == 11) {
                 Set mine;
                 mine.add(h.base);
                 a.storeLong(1);
                 a.storeObject(&mine);
                 h.replaced = true;
             }
         },
         1},
        {"bytes after the last item",
         [](HandArchive& h, Archiver& a, int n) {
             // The standard item is written first, so that the extra number is the only thing
             // wrong with the archive.
             if (n == 17) {
                 a.storeObject(&h.sourceIncludes);
                 a.storeLong(7);
                 h.replaced = true;
             }
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner block ends the hand-made objects before the load, which then has only the
            // file to work from.
            HandArchive h;
            h.write("d.arc", [&](Archiver& a, int n) {
                // The wrapping lambda is never empty, so the row's own function is tested here.
                // Calling an empty std::function would throw.
                if (c.change)
                    c.change(h, a, n);
            });
        }
        BrowseFile unit;
        unit.name.put("d");
        std::string before = unitImage(unit);
        testing::internal::CaptureStdout();
        int loaded = unit.loadArchive();
        std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(loaded, c.loads);
        if (loaded) {
            EXPECT_STREQ(unit.className.text(), "D");
            ASSERT_NE(unit.headerMembers, nullptr);
            EXPECT_EQ(textOf(unit.headerMembers->at(0)), "    int n;\r\n");
        } else {
            EXPECT_TRUE(endsWith(said, "cannot activate `d'")) << said;
            EXPECT_EQ(unitImage(unit), before);
        }
    }
}

TEST_F(ClassArchiveTest, ArchiveWithoutSourcePartLoadsItsHeaderOnly) {
    {
        HandArchive h;
        h.write("d.arc", [&](Archiver& a, int n) {
            // Announces no source part and then leaves out items 15 to 17, so the bits and the
            // content agree with each other.
            if (n == 4)
                a.storeLong(0), h.replaced = true;
            if (n >= 15)
                h.replaced = true;
        });
    }
    BrowseFile unit;
    unit.name.put("d");
    // The answer 0 does not mean that nothing was loaded here: the class name and the header part
    // are in the unit, and only the source part is absent.
    EXPECT_EQ(unit.loadArchive(), 0);
    EXPECT_STREQ(unit.className.text(), "D");
    ASSERT_NE(unit.headerSkeleton, nullptr);
    EXPECT_EQ(unit.sourceMembers, nullptr);
}

TEST_F(ClassArchiveTest, UnitsWithoutSourceOrOtherExtensionsRecordTheirFiles) {
    // Each unit's files; its archive records their names, loads and
    // restores them under those names, the source only where there is one.
    struct Case {
        const char* header;
        const char* source; // "" for a unit without source
    } cases[] = {{"shape.hpp", "shape.cxx"}, {"only.hh", ""}, {"flat.h", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // The unit's name is the part before the first dot, so "shape.hpp" gives "shape".
        const std::string base = std::string(c.header).substr(0, std::string(c.header).find('.'));
        dir.write(c.header, "class Shape {\npublic:\n    int sides() const;\n};\n");
        if (*c.source != 0)
            dir.write(c.source, "int Shape::sides() const { return 3; }\n");
        std::string parsed;
        {
            BrowseFile unit;
            unit.name.put(base.c_str());
            ASSERT_EQ(unit.parseHeader(), 1);
            // Answers 0 when there is no source file, and the unit is then marked as having none.
            EXPECT_EQ(unit.parseSource(), *c.source != 0 ? 1 : 0);
            EXPECT_EQ((unit.flags & BrowseFile::withoutSource) != 0, *c.source == 0);
            // Taken before the save, because release empties the unit.
            parsed = unitImage(unit);
            unit.saveArchive(1);
        }
        const std::string bytes = dir.read(base + ".arc");
        ASSERT_FALSE(bytes.empty());
        // The original files are removed so that finding them later proves that the restore wrote
        // them.
        std::remove(dir.path(c.header).c_str());
        if (*c.source != 0)
            std::remove(dir.path(c.source).c_str());
        BrowseFile unit;
        unit.name.put(base.c_str());
        // A unit marked as having no source loads with 1, in contrast to an archive that lacks the
        // source part without that mark.
        ASSERT_EQ(unit.loadArchive(), 1);
        EXPECT_EQ(unitImage(unit), parsed);
        EXPECT_STREQ(unit.headerFile.text(), c.header);
        EXPECT_STREQ(unit.sourceFile.text(), c.source);
        unit.requestHeader(1);
        // The source is requested for every unit. Where there is none, the request is passed over
        // and the restore still answers 1.
        unit.requestSource(1);
        EXPECT_EQ(unit.restoreFiles(nullptr, nullptr), 1);
        EXPECT_TRUE(dir.exists(c.header));
        if (*c.source != 0) {
            EXPECT_TRUE(dir.exists(c.source));
        }
        // Nothing under the configured names but what was there.
        EXPECT_FALSE(dir.exists(base + ".cpp"));
        // Only flat.h has a header under the configured name, so the file is expected for that
        // unit alone.
        EXPECT_EQ(dir.exists(base + ".h"), std::string(c.header) == base + ".h");
        // Cut anywhere, the archive does not load.
        for (size_t cut = 0; cut < bytes.size(); cut += 7) {
            dir.write(base + ".arc", bytes.substr(0, cut));
            BrowseFile again;
            again.name.put(base.c_str());
            testing::internal::CaptureStdout();
            EXPECT_EQ(again.loadArchive(), 0) << "cut at " << cut;
            // The text is not needed, but the capture has to be ended before the next round may
            // start another.
            testing::internal::GetCapturedStdout();
        }
    }
}

TEST_F(ClassArchiveTest, FileNamesAndPartsMustAgreeWithTheBits) {
    String header("d.hpp");
    String none("");
    String source("d.cc");
    // The namedFiles bit announces two names after the other items, the header's and then the
    // source's.
    const int32_t named = 0x100 | BrowseFile::namedFiles;
    // Such an archive must have no source part, a header name and an empty source name; the rows
    // break these rules one at a time.
    const int32_t alone = named | BrowseFile::withoutSource;
    struct Case {
        const char* what;
        int32_t bits;
        bool sourcePart;
        String* names[2]; // written after the other items unless null
        int loads;
    } cases[] = {
        {"names of both files", named, true, {&header, &source}, 1},
        {"a unit without source", alone, false, {&header, &none}, 1},
        {"names announced, none written", named, true, {nullptr, nullptr}, 0},
        {"without source, yet a source part", alone, true, {&header, &none}, 0},
        {"without source, yet a source name", alone, false, {&header, &source}, 0},
        {"without source, no header name", alone, false, {&none, &none}, 0},
        {"no source part and no mark", named, false, {&header, &none}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            HandArchive h;
            h.write("d.arc", [&](Archiver& a, int n) {
                if (n == 1)
                    a.storeLong(c.bits), h.replaced = true;
                if (n == 4)
                    a.storeLong(c.sourcePart ? 1 : 0), h.replaced = true;
                // Leaves out the whole source part, so that the items always agree with the number
                // written as item 4.
                if (n >= 15 && n <= 17 && !c.sourcePart)
                    h.replaced = true;
                // Both names are written or neither; a null first name stands for neither.
                if (n == 18 && c.names[0] != nullptr) {
                    a.storeObject(c.names[0]);
                    a.storeObject(c.names[1]);
                }
            });
        }
        BrowseFile unit;
        unit.name.put("d");
        testing::internal::CaptureStdout();
        EXPECT_EQ(unit.loadArchive(), c.loads);
        testing::internal::GetCapturedStdout();
        if (c.loads) {
            EXPECT_STREQ(unit.headerFile.text(), "d.hpp");
        }
    }
}

// The short form kept in the environment's cache.
TEST(UnitRecord, StoresAndReadsTheClassData) {
    BrowseFile unit;
    unit.name.put("dir/list");
    unit.className.put("List");
    unit.changeTime = 12345;
    unit.baseClasses.add(new String("Base"));
    unit.headerIncludes.add(new String("base"));
    unit.sourceIncludes.add(new String("list"));
    Archiver a;
    // The record goes to memory, so this test needs no scratch folder.
    a.open(File::fileMemory);
    a.storeObject(&unit);
    a.seek(0);
    BrowseFile* back = kindCast<BrowseFile>(a.readObject(nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->name.text(), "dir/list");
    EXPECT_STREQ(back->className.text(), "List");
    EXPECT_EQ(back->changeTime, 12345);
    EXPECT_EQ(names(back->baseClasses), std::vector<std::string>{"Base"});
    EXPECT_EQ(names(back->headerIncludes), std::vector<std::string>{"base"});
    EXPECT_EQ(names(back->sourceIncludes), std::vector<std::string>{"list"});
    // The mark tells a record that was read back completely from one that was given up halfway.
    EXPECT_NE(back->flags & BrowseFile::restored, 0);
    // Subclasses are not part of the record, so the pointer is null after reading.
    EXPECT_EQ(back->subClasses, nullptr);
    back->destroy();
}

TEST(UnitRecord, ARecordWithOtherObjectsIsNotRestored) {
    // A unit record whose base set holds a list instead of names.
    BrowseFile unit;
    unit.name.put("list");
    OrdCollect* odd = new OrdCollect();
    // The set accepts any object, so the wrong content can be stored in the ordinary way and is
    // noticed only when it is read.
    unit.baseClasses.add(odd);
    Archiver a;
    a.open(File::fileMemory);
    a.storeObject(&unit);
    // The list is taken out of the set before it is destroyed, or the unit would end with a dead
    // pointer among its bases.
    unit.baseClasses.removeAll();
    odd->destroy();
    a.seek(0);
    BrowseFile* back = kindCast<BrowseFile>(a.readObject(nullptr));
    // The reader still answers a unit for a record it gives up on, so a caller has to test the
    // restored bit and not the pointer.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->flags & BrowseFile::restored, 0);
    EXPECT_EQ(back->baseClasses.count(), 0u);
    // The reader gives up on it: everything read goes exactly once.
    a.destroyReadObjects();
}

} // namespace
