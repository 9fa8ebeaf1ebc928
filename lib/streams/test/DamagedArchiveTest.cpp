// Tests of archives that are cut short, contradict themselves or are built to
// make the reader allocate: a read fails whole, keeps nothing it built, and
// costs memory and time linear in the archive.
#include "streams/Archiver.h"

#include "containers/Assoc.h"
#include "containers/Dictionary.h"
#include "containers/ObjArray.h"
#include "containers/OrdCollect.h"
#include "containers/Set.h"
#include "containers/String.h"
#include "streams/Stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

std::string le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

void load(Archiver& ar, const std::string& bytes) {
    ar.flags |= Stream::growable;
    if (!bytes.empty())
        ar.write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ar.seek(0);
}

std::string contents(Archiver& ar) {
    return std::string(reinterpret_cast<const char*>(ar.data), ar.length);
}

// A graph of every archivable kind, sharing one string twice.
struct Graph {
    String alpha{"alpha"}, beta{"beta with\ttab \\ and \xE9"}, key{"k"}, value{"v"}, member{"m"};
    Stream stream;
    Dictionary dictionary;
    Set set;
    ObjArray pair{2};
    OrdCollect list;
    Graph() {
        stream.flags |= Stream::growable;
        stream.write("stream data", 11);
        stream.seek(3);
        dictionary.atPut(&key, &value);
        set.add(&member);
        pair.slot(0) = &alpha;
        pair.slot(1) = &beta;
        Object* all[] = {&alpha, &beta, &dictionary, &set, &pair, &stream, &alpha};
        for (Object* o : all)
            list.add(o);
    }
};

// Two records: the graph, then a string of its own.
std::string storeGraph(Graph& g, bool text, std::size_t& firstRecord) {
    Archiver ar;
    ar.flags |= Stream::growable;
    if (text)
        ar.flags |= Stream::textArchive;
    ar.storeObject(&g.list);
    firstRecord = ar.length;
    String last("the last record");
    ar.storeObject(&last);
    return contents(ar);
}

bool sameGraph(Object* back, Graph& g) {
    OrdCollect* list = kindCast<OrdCollect>(back);
    if (list == nullptr || !list->isEqual(g.list) || list->at(0) != list->at(6))
        return false;
    Stream* s = kindCast<Stream>(list->at(5));
    return s != nullptr && s->position == 3 && s->length == 11;
}

class CutArchive : public testing::TestWithParam<bool> {};

} // namespace

TEST_P(CutArchive, EveryCutReadsBackExactlyOrFailsWhole) {
    Graph g;
    std::size_t first = 0;
    std::string whole = storeGraph(g, GetParam(), first);
    ASSERT_GT(first, 100u);
    // Cut class names are reported ("Archiver expected an object definition").
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        Archiver ar;
        load(ar, whole.substr(0, cut));
        Object* back = ar.readObject(nullptr);
        if (cut < first) {
            EXPECT_EQ(back, nullptr);
            EXPECT_EQ(ar.damaged(), cut == 0 ? 0 : 1);
            ASSERT_NE(ar.readObjects, nullptr);
            EXPECT_EQ(ar.readObjects->count(), 0u) << "nothing of the record stays";
            continue;
        }
        EXPECT_TRUE(sameGraph(back, g));
        String* last = kindCast<String>(ar.readObject(nullptr));
        if (cut == whole.size()) {
            ASSERT_NE(last, nullptr);
            EXPECT_STREQ(last->text(), "the last record");
        } else {
            EXPECT_EQ(last, nullptr);
            EXPECT_EQ(ar.damaged(), cut == first ? 0 : 1);
        }
        // LeakSanitizer sees whether the failed record left anything.
        ar.destroyReadObjects();
    }
}

INSTANTIATE_TEST_SUITE_P(BothEncodings, CutArchive, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) {
                             return p.param ? "Text" : "Binary";
                         });

TEST(DamagedArchive, FailedReadEmptiesItsDestinationAndForgetsWhatItMade) {
    // A list of two strings whose second string is cut short.
    OrdCollect source;
    String a("first"), b("second");
    source.add(&a);
    source.add(&b);
    Archiver out;
    out.flags |= Stream::growable;
    out.storeObject(&source);
    std::string bytes = contents(out);
    bytes.resize(bytes.size() - 3);

    OrdCollect into;
    String mine("mine");
    into.add(&mine);
    Archiver ar;
    load(ar, bytes);
    EXPECT_EQ(ar.readObject(&into), nullptr);
    EXPECT_EQ(ar.damaged(), 1);
    EXPECT_EQ(into.count(), 0u) << "it holds nothing destroyed";
    EXPECT_EQ(ar.readObjects->count(), 0u);

    // A dictionary destination destroys the associations it took.
    Dictionary d;
    String k("k"), v("v");
    d.atPut(&k, &v);
    Archiver dout;
    dout.flags |= Stream::growable;
    dout.storeObject(&d);
    std::string dbytes = contents(dout);
    dbytes.resize(dbytes.size() - 1);
    Dictionary dinto;
    Archiver din;
    load(din, dbytes);
    EXPECT_EQ(din.readObject(&dinto), nullptr);
    EXPECT_EQ(dinto.count(), 0u);
}

TEST(DamagedArchive, NoLaterRecordReachesWhatAFailedReadDestroyed) {
    // An ordered collection that claims more elements than its slots, then a
    // back reference to the string inside it.
    std::string bytes = "BcOrdCollect\r\no" + le32(5) + "BcObjArray\r\no" + le32(1) +
                        "BcString\r\no" + le32(2) + le32(1) + std::string("x\0", 2) + "BO" +
                        le32(2) + "BO" + le32(0);
    Archiver ar;
    load(ar, bytes);
    EXPECT_EQ(ar.readObject(nullptr), nullptr);
    EXPECT_EQ(ar.damaged(), 1);
    EXPECT_EQ(ar.readObject(nullptr), nullptr) << "the string is gone from the tables";
    EXPECT_EQ(ar.readObject(nullptr), nullptr);
}

TEST(DamagedArchive, NestedClaimsCannotOutgrowTheArchive) {
    // 1 MB of nested object arrays, each claiming as many slots as bytes
    // remain after it: read naively, that is gigabytes of slots.
    const std::size_t total = 1 << 20;
    const int levels = 900;
    std::string bytes = "BcObjArray\r\no";
    bytes.reserve(total);
    for (int i = 0; i < levels; ++i) {
        if (i != 0)
            bytes += "BC" + le32(0) + "o";
        uint32_t remaining = static_cast<uint32_t>(total - bytes.size() - 4);
        bytes += le32(remaining);
    }
    bytes.resize(total, '0');
    struct rusage before;
    getrusage(RUSAGE_SELF, &before);
    auto start = std::chrono::steady_clock::now();
    Archiver ar;
    load(ar, bytes);
    EXPECT_EQ(ar.readObject(nullptr), nullptr);
    EXPECT_EQ(ar.damaged(), 1);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    struct rusage after;
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(seconds, 10.0);
    // The first level takes the whole budget; the second is refused.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256L * 1024) << "kilobytes";

    // The same archive with sound counts (one slot each) reads back whole.
    std::string sound = "BcObjArray\r\no" + le32(1);
    for (int i = 1; i < levels; ++i)
        sound += "BC" + le32(0) + "o" + le32(1);
    sound += "0";
    Archiver ok;
    load(ok, sound);
    Object* top = ok.readObject(nullptr);
    ASSERT_NE(top, nullptr);
    int depth = 0;
    for (ObjArray* a = kindCast<ObjArray>(top); a != nullptr; a = kindCast<ObjArray>(a->at(0)))
        ++depth;
    EXPECT_EQ(depth, levels);
    ok.destroyReadObjects();
}

TEST(DamagedArchive, AFailedReadLeavesWhatEarlierReadsAnsweredAlone) {
    // The first record is an association; the second a dictionary that
    // holds it again by reference, cut short at its end. Found by fuzzing:
    // the dictionary took the first read's association as its own and
    // destroyed it with itself.
    String k("k"), v("v");
    Assoc* shared = new Assoc(&k, &v);
    Dictionary d;
    d.add(shared); // d owns it
    Archiver out;
    out.flags |= Stream::growable;
    out.storeObject(shared);
    out.storeObject(&d);
    std::string bytes = contents(out);

    for (bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "second record cut" : "whole");
        Archiver ar;
        load(ar, cut ? bytes.substr(0, bytes.size() - 1) : bytes);
        Assoc* first = kindCast<Assoc>(ar.readObject(nullptr));
        ASSERT_NE(first, nullptr);
        Dictionary* second = kindCast<Dictionary>(ar.readObject(nullptr));
        EXPECT_EQ(second == nullptr, cut);
        // The first association is still the caller's, whole (ASan).
        EXPECT_STREQ(kindCast<String>(first->key)->text(), "k");
        if (second != nullptr) {
            Assoc* own = kindCast<Assoc>(second->first());
            ASSERT_NE(own, nullptr);
            EXPECT_NE(own, first) << "the dictionary made its own copy";
        }
        ar.destroyReadObjects(); // each object once: no double free
    }
    // A caller that keeps what it read still claims it after the reads.
    Archiver ar;
    load(ar, bytes);
    Object* first = ar.readObject(nullptr);
    Object* second = ar.readObject(nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ar.adopt(first), 1);
    EXPECT_EQ(ar.adopt(second), 1);
    ar.destroyReadObjects(); // destroys nothing claimed
    first->destroy();
    second->destroy();
}

TEST(DamagedArchive, AFailedReadOfManyObjectsCostsLinearTime) {
    // 50000 strings in one list, the last one cut short: everything the read
    // made is destroyed and dropped again, each in constant time.
    const int n = 50000;
    std::vector<String> strings;
    strings.reserve(n);
    OrdCollect list;
    for (int i = 0; i < n; ++i) {
        strings.emplace_back(std::to_string(i).c_str());
        list.add(&strings.back());
    }
    Archiver out;
    out.flags |= Stream::growable;
    out.storeObject(&list);
    std::string bytes = contents(out);
    bytes.resize(bytes.size() - 1);
    Archiver ar;
    load(ar, bytes);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ar.readObject(nullptr), nullptr);
    EXPECT_EQ(ar.readObjects->count(), 0u);
    // The same reading tables then take the whole list, whose objects reuse
    // the addresses of those destroyed.
    std::string whole = contents(out);
    ar.seek(0);
    ar.truncate();
    ar.write(whole.data(), static_cast<uint32_t>(whole.size()));
    ar.seek(0);
    Object* back = ar.readObject(nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEqual(list));
    EXPECT_EQ(ar.readObjects->count(), static_cast<uint32_t>(n + 2));
    ar.destroyReadObjects();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0);
}
