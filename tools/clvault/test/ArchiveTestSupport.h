// Shared helpers of the archive, restore and environment-line tests.
#ifndef ZQ_CLVAULT_TEST_ARCHIVETESTSUPPORT_H
#define ZQ_CLVAULT_TEST_ARCHIVETESTSUPPORT_H

#include "unit/BrowseFile.h"
#include "unit/Thunk.h"
#include "containers/Iterator.h"
#include "containers/OrdCollect.h"
#include "containers/Set.h"
#include "containers/String.h"

#include <cstdlib>
#include <string>
#include <vector>

/// The fixture folder of these tests.
inline std::string archiveFixture(const std::string& name) {
    return std::string(ZQ_CLVAULT_FIXTURES) + "/archive/" + name;
}

/// The bytes of a fixture file.
inline std::string fixtureBytes(const std::string& name) {
    std::string path = archiveFixture(name);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::string s;
    // A missing fixture gives the same empty string as an empty file, so a test that needs the
    // content should check for emptiness first.
    if (f == nullptr)
        return s;
    char buf[4096];
    // Only the `n` bytes just read are appended, so a short last block adds no leftovers from the
    // buffer and null bytes are kept.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        s.append(buf, n);
    std::fclose(f);
    return s;
}

/// A record holding `text`, with `signature` as its tag name.
inline Thunk* makeRecord(const char* text, const char* signature, uint16_t kind) {
    // The new record is handed to the caller; nothing here keeps or frees it.
    Thunk* t = new Thunk();
    t->append(text);
    t->seek(0);
    t->signature.put(signature);
    t->memberKind = kind;
    return t;
}

/// The strings of a collection, in its walking order.
inline std::vector<std::string> names(const Collection& c) {
    std::vector<std::string> out;
    Iterator walk(c);
    // An element that is not a String becomes "?" instead of being dropped, so the size and
    // positions of the result still match the collection.
    for (Object* e = walk.next(); e != nullptr; e = walk.next())
        out.push_back(kindCast<String>(e) != nullptr ? kindCast<String>(e)->text() : "?");
    return out;
}

/// A record's text.
inline std::string textOf(Object* o) {
    Thunk* t = kindCast<Thunk>(o);
    return t == nullptr ? std::string("<none>") : std::string(t->text(), t->length);
}

/// Everything a unit holds that its archive carries, as one text, so two
/// units can be compared whole.
inline std::string unitImage(BrowseFile& u) {
    // The mask 0x1E0 keeps bits 5 to 8; units that differ only in other flag bits compare equal
    // here.
    std::string s = "flags " + std::to_string(u.flags & 0x1E0) + "\nclass " + u.className.text();
    for (const std::string& b : names(u.baseClasses))
        s += "\nbase " + b;
    auto members = [&s](const char* title, OrdCollect* list) {
        // A null list is written as "none" while an empty one adds nothing, so the two give
        // different images.
        if (list == nullptr) {
            s += std::string("\n") + title + " none";
            return;
        }
        for (uint32_t i = 0; i < list->count(); ++i) {
            Thunk* t = kindCast<Thunk>(list->at(static_cast<int32_t>(i)));
            if (t == nullptr) {
                s += "\n?";
                continue;
            }
            s += std::string("\n") + title + " kind " + std::to_string(t->memberKind) + " access " +
                 std::to_string(t->access) + " body " + std::to_string(t->hasBody) + " [" +
                 t->signature.text() + "] [" + t->memberName.text() + "] " + textOf(t);
        }
    };
    members("header", u.headerMembers);
    members("pool", u.memberPool);
    members("source", u.sourceMembers);
    s += "\nheader skeleton " + textOf(u.headerSkeleton);
    s += "\nsource skeleton " + textOf(u.sourceSkeleton);
    for (const std::string& n : names(u.headerIncludes))
        s += "\nheader include " + n;
    for (const std::string& n : names(u.sourceIncludes))
        s += "\nsource include " + n;
    auto set = [&s](const char* title, Set* names_) {
        // The same distinction for sets: null adds " none", empty leaves the bare title. Names
        // follow the walking order, so equal sets walked in different orders give different
        // images.
        s += std::string("\n") + title + (names_ == nullptr ? " none" : "");
        if (names_ != nullptr)
            for (const std::string& n : names(*names_))
                s += " " + n;
    };
    set("friends", u.friendNames);
    set("private", u.privateBases);
    set("virtual", u.virtualBases);
    return s;
}

#endif
