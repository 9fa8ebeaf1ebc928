// libFuzzer target: the object archive reader on arbitrary bytes.
//
// The first byte of an input says how the rest is read: bit 0 starts in the
// text encoding, bit 1 reads the records into destinations made here, bit 2
// reads a number, a character or a double before each record (as the class
// archiver mixes them), bit 3 stores what was read in the text encoding.
// Everything read is checked against its class's invariants and used, stored
// into a second archive and read back from it; then all of it is released
// through the reading tables, which must neither leak nor free twice. A read
// that meets a damaged record answers null and keeps nothing it built.
#include "containers/Assoc.h"
#include "containers/Dictionary.h"
#include "containers/Iterator.h"
#include "containers/ObjArray.h"
#include "containers/OrdCollect.h"
#include "containers/Set.h"
#include "containers/String.h"
#include "streams/Archiver.h"
#include "streams/TokenStream.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int maxRecords = 16;

void check(bool ok) {
    if (!ok)
        __builtin_trap();
}

// The invariants that every readFrom keeps, then uses that are safe on any
// graph: nothing here hashes or compares a collection, whose elements an
// archive can make hold the collection itself.
void inspect(Object* o) {
    if (o == nullptr)
        return;
    if (Container* c = kindCast<Container>(o))
        check((c->data != nullptr) == (uint64_t(c->capacity) * c->width != 0));
    if (Stream* s = kindCast<Stream>(o)) {
        check(s->position <= s->length && s->length <= s->capacity);
        s->hash();
        s->seek(0);
        while (s->getChar() >= 0) {
        }
    } else if (String* t = kindCast<String>(o)) {
        check(t->data == nullptr ? t->length == 0
                                 : t->width == 1 && t->length < t->capacity && t->data[t->length] == 0);
        t->hash();
        String probe("probe");
        t->compare(probe);
        t->text();
    }
    if (ObjArray* a = kindCast<ObjArray>(o)) {
        check(a->width == sizeof(Object*));
        check(a->at(-1) == nullptr && a->at(static_cast<int32_t>(a->capacity)) == nullptr);
    }
    if (OrdCollect* list = kindCast<OrdCollect>(o)) {
        check(list->numElements <= list->array.capacity);
        for (uint32_t i = list->numElements; i < list->array.capacity; ++i)
            check(list->array.slot(i) == nullptr);
        uint32_t walked = 0;
        Iterator it(*list);
        while (it.next() != nullptr)
            ++walked;
        check(walked <= list->count());
        list->last();
    }
    if (Set* set = kindCast<Set>(o)) {
        int32_t occupied = 0;
        for (uint32_t i = 0; i < set->array.capacity; ++i)
            if (set->array.slot(i) != nullptr)
                ++occupied;
        check(occupied == set->numElements);
        check(2 * uint64_t(occupied) <= set->array.capacity);
        Iterator it(*set);
        int32_t walked = 0;
        while (it.next() != nullptr)
            ++walked;
        check(walked == occupied);
        // A string probe compares with anything without recursing.
        String probe("k");
        set->find(probe);
    }
    if (Dictionary* d = kindCast<Dictionary>(o)) {
        for (uint32_t i = 0; i < d->array.capacity; ++i)
            check(d->array.slot(i) == nullptr || kindCast<Assoc>(d->array.slot(i)) != nullptr);
        String key("k");
        d->at(&key);
        d->includesKey(&key);
    }
    if (Iterator* it = kindCast<Iterator>(o))
        check(it->collection == nullptr && it->next() == nullptr);
    if (Object* c = o->copy())
        c->destroy();
}

// A destination for record `i`, owned by the caller.
Object* destinationFor(int i) {
    switch (i % 8) {
    case 0:
        return new String("old text");
    case 1:
        return new OrdCollect;
    case 2:
        return new Set;
    case 3:
        return new Dictionary;
    case 4:
        return new ObjArray;
    case 5:
        return new Stream;
    case 6:
        return new Assoc;
    default:
        return new TokenStream;
    }
}

void readPrimitive(Archiver& ar, int i) {
    int32_t n = 0;
    char c = 0;
    double d = 0;
    switch (i % 3) {
    case 0:
        ar.readLong(n);
        break;
    case 1:
        ar.readChar(c);
        break;
    default:
        ar.readDouble(d);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size == 0 || size > 0x100000)
        return 0;
    const uint8_t mode = bytes[0];
    Archiver ar;
    ar.flags |= Stream::growable;
    ar.write(bytes + 1, static_cast<uint32_t>(size - 1));
    ar.seek(0);
    if ((mode & 1) != 0)
        ar.flags |= Stream::textArchive;

    Object* read[maxRecords] = {};
    Object* destinations[maxRecords] = {};
    int records = 0;
    while (records < maxRecords && !ar.atEnd()) {
        if ((mode & 4) != 0)
            readPrimitive(ar, records);
        Object* into = nullptr;
        if ((mode & 2) != 0)
            into = destinations[records] = destinationFor(records);
        uint32_t before = ar.readObjects != nullptr ? ar.readObjects->count() : 0;
        read[records] = ar.readObject(into);
        // A damaged record fails whole: nothing of it stays in the tables.
        if (ar.damaged())
            check(read[records] == nullptr && ar.readObjects != nullptr &&
                  ar.readObjects->count() == before);
        inspect(read[records]);
        ++records;
    }
    for (Object* d : destinations)
        inspect(d);

    // Store what was read and read it back: the writer must handle any
    // graph the reader built, and the reader what the writer made of it.
    Archiver out;
    out.flags |= Stream::growable;
    if ((mode & 8) != 0)
        out.flags |= Stream::textArchive;
    for (int i = 0; i < records; ++i)
        out.storeObject(read[i]);
    out.seek(0);
    for (int i = 0; i < records; ++i)
        inspect(out.readObject(nullptr));
    out.destroyReadObjects();

    ar.destroyReadObjects();
    for (Object* d : destinations)
        if (d != nullptr)
            d->destroy();
    return 0;
}
