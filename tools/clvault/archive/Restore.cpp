// Restoring a unit's header and source: the section table of regenerated
// texts and the expansion of the skeletons' tags into files.
#include "unit/BrowseFile.h"

#include "environment/BrowseApp.h"
#include "environment/Settings.h"
#include "unit/Thunk.h"
#include "reading/TokenTables.h"
#include "archive/WriteFailure.h"
#include "containers/Dictionary.h"
#include "containers/Iterator.h"
#include "streams/Stream.h"
#include "streams/TagStream.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

namespace {

const char* const lineEnd = "\r\n";

const char* headerExtension() {
    return settings != nullptr ? settings->headerExtension : "h";
}

/// The tag names and their values, in table order; `stream` values are
/// written into by `fillSections`, the others put whole.
struct SectionEntry {
    const char* name;
    const char* constant; ///< the fixed value, or null
    bool stream;
};

const SectionEntry sectionEntries[] = {
    {"class declaration", nullptr, true},
    {"class end", "};\r\n", false},
    {"class guard", nullptr, false},
    {"class file", nullptr, false},
    {"super file", nullptr, true},
    {"class define", nullptr, true},
    {"source include", nullptr, true},
    {"header include", nullptr, true},
    {"public:", "public:\r\n", false},
    {"private:", "private:\r\n", false},
    {"protected:", "protected:\r\n", false},
    {"Class declaration", nullptr, false},
    {"class", nullptr, false},
};
constexpr int sectionCount = sizeof sectionEntries / sizeof sectionEntries[0];

/// The program-wide section table; its keys and values live as long as it.
class Sections {
public:
    ~Sections() {
        if (table != nullptr)
            table->destroy();
        for (int i = 0; i < sectionCount; ++i) {
            if (keys[i] != nullptr)
                keys[i]->destroy();
            if (values[i] != nullptr)
                values[i]->destroy();
        }
    }
    /// Makes the table on first use; 0 when memory ran out.
    int make() {
        if (table != nullptr)
            return 1;
        table = new (std::nothrow) Dictionary();
        if (table == nullptr)
            return 0;
        for (int i = 0; i < sectionCount; ++i) {
            const SectionEntry& e = sectionEntries[i];
            keys[i] = new (std::nothrow) String(e.name);
            values[i] =
                e.stream ? new (std::nothrow) Stream() : new (std::nothrow) String(e.constant);
            if (keys[i] == nullptr || values[i] == nullptr)
                return 0;
            table->atPut(keys[i], values[i]);
        }
        return 1;
    }
    String& value(const char* name) {
        for (int i = 0; i < sectionCount; ++i)
            if (std::string(sectionEntries[i].name) == name)
                return *values[i];
        return *values[0];
    }
    Stream& stream(const char* name) { return static_cast<Stream&>(value(name)); }

    Dictionary* table = nullptr;
    String* keys[sectionCount] = {};
    String* values[sectionCount] = {};
};

Sections sections;

/// `name` without the extension of its last path component.
std::string withoutExtension(const char* name) {
    File scratch(name);
    scratch.setExtension(nullptr);
    return scratch.name.text();
}

/// The records of a skeleton by their tag names, in file order: each
/// occurrence of a name takes the next record of that name, and the first
/// once they are all used. One entry per record and a few per name, looked
/// up by a hash of the name's bytes.
class RecordsByName {
public:
    explicit RecordsByName(const OrdCollect* members) {
        const uint32_t n = members != nullptr ? members->count() : 0;
        records.reserve(n);
        for (uint32_t i = 0; i < n; ++i)
            if (Thunk* record = kindCast<Thunk>(members->at(static_cast<int32_t>(i))))
                records.push_back(record);
        nextOf.assign(records.size(), none);
        uint32_t room = 16;
        while (room < 2 * records.size())
            room *= 2;
        slots.assign(room, none);
        mask = room - 1;
        // Names in file order: the last record of each name links the next.
        std::vector<uint32_t> last;
        for (uint32_t i = 0; i < records.size(); ++i) {
            const String& name = records[i]->signature;
            uint32_t& slot = slotOf(name.data, name.length);
            if (slot == none) {
                slot = static_cast<uint32_t>(names.size());
                names.push_back({i, i});
                last.push_back(i);
            } else {
                nextOf[last[slot]] = i;
                last[slot] = i;
            }
        }
    }

    /// The record the next occurrence of the tag `name` stands for, or null.
    Thunk* take(const String& name) {
        const uint32_t slot = slotOf(name.data, name.length);
        if (slot == none)
            return nullptr;
        Name& entry = names[slot];
        const uint32_t record = entry.next != none ? entry.next : entry.first;
        if (entry.next != none)
            entry.next = nextOf[entry.next];
        return records[record];
    }

private:
    static constexpr uint32_t none = 0xFFFFFFFFu;
    struct Name {
        uint32_t first; ///< its first record
        uint32_t next;  ///< the record its next occurrence takes, `none` after the last
    };
    /// The slot of the name of `n` bytes at `text` (`none` when absent: the
    /// empty slot where it would go).
    uint32_t& slotOf(const uint8_t* text, uint32_t n) {
        uint64_t h = 14695981039346656037ull;
        for (uint32_t k = 0; k < n; ++k)
            h = (h ^ text[k]) * 1099511628211ull;
        for (uint32_t p = static_cast<uint32_t>(h ^ (h >> 32)) & mask;; p = (p + 1) & mask) {
            if (slots[p] == none)
                return slots[p];
            const String& s = records[names[slots[p]].first]->signature;
            if (s.length == n && (n == 0 || std::memcmp(s.data, text, n) == 0))
                return slots[p];
        }
    }

    std::vector<Thunk*> records;
    std::vector<uint32_t> nextOf;
    std::vector<Name> names;
    std::vector<uint32_t> slots;
    uint32_t mask = 0;
};

/// 1 when a tag name holds a line end: no tag the parser writes does.
bool spansLines(const String& name) {
    for (uint32_t i = 0; i < name.length; ++i)
        if (name.data[i] == '\n' || name.data[i] == '\r')
            return true;
    return false;
}

/// Writes `text` at the stream's position.
void emit(Stream& s, const char* text) {
    s.append(text);
}

/// The line end of a skeleton's text: that of its first line, "\r\n" when
/// it has none.
const char* firstLineEnd(const Stream& text) {
    const void* at = text.length != 0 ? std::memchr(text.data, '\n', text.length) : nullptr;
    if (at == nullptr)
        return lineEnd;
    const uint8_t* nl = static_cast<const uint8_t*>(at);
    return nl > text.data && nl[-1] == '\r' ? "\r\n" : "\n";
}

/// A section value as its lines end in the file being written, into `out`:
/// each "\r\n" becomes `end`, and a final one is dropped when `last` is
/// false (the tag stood within a line, whose own end follows).
void withLineEnds(const String& value, const char* end, bool last, std::string& out) {
    out.clear();
    const uint32_t n = value.length;
    for (uint32_t i = 0; i < n; ++i) {
        if (value.data[i] == '\r' && i + 1 < n && value.data[i + 1] == '\n') {
            ++i;
            if (last || i + 1 < n)
                out += end;
            continue;
        }
        out += static_cast<char>(value.data[i]);
    }
}

/// The index of the first `c` in `text` from `from` on, or `n`.
uint32_t findByte(const uint8_t* text, uint32_t from, uint32_t n, uint8_t c) {
    if (from >= n)
        return n;
    const void* found = std::memchr(text + from, c, n - from);
    return found != nullptr ? static_cast<uint32_t>(static_cast<const uint8_t*>(found) - text) : n;
}

/// Makes `s` hold the `n` bytes at `p`.
void setText(String& s, const uint8_t* p, uint32_t n) {
    if (s.capacity <= n)
        s.resize(n + 1);
    if (n != 0)
        std::memcpy(s.data, p, n);
    s.length = n;
    s.data[n] = 0;
}

} // namespace

void BrowseFile::requestHeader(int due) {
    if (due)
        flags |= headerDue;
    else
        flags &= static_cast<uint16_t>(~headerDue);
    changeTime = static_cast<int32_t>(std::time(nullptr));
}

void BrowseFile::requestSource(int due) {
    if (due)
        flags |= sourceDue;
    else
        flags &= static_cast<uint16_t>(~sourceDue);
    changeTime = static_cast<int32_t>(std::time(nullptr));
}

void BrowseFile::fillSections() {
    if (!sections.make())
        return;
    const char* emptied[] = {"class",        "Class declaration", "class file",       "super file",
                             "class define", "class guard",       "class declaration"};
    for (const char* n : emptied)
        sections.value(n).clear();

    // Names are taken whole: a cut name would restore another class.
    std::string fileName = withoutExtension(name.text());
    sections.value("class").put(className);
    sections.value("class file").put(fileName.c_str());
    sections.value("class guard").put((fileName + "_h").c_str());

    Stream& head = sections.stream("class declaration");
    emit(head, className.text());
    String& external = sections.value("Class declaration");
    external.put("extern Class *");
    external.append(className);
    external.append("Cls;");

    uint32_t n = baseClasses.count();
    int row = n < 3 ? static_cast<int>(n) : 3;
    int column = (flags & abstractClass) != 0 ? 0 : 1;
    Stream& define = sections.stream("class define");
    emit(define, defineMacros[column][row]);
    emit(define, "(");
    emit(define, className.text());

    Stream& superFile = sections.stream("super file");
    Iterator walk(baseClasses);
    bool first = true;
    for (Object* e = walk.next(); e != nullptr; e = walk.next()) {
        String* base = kindCast<String>(e);
        if (base == nullptr)
            continue;
        emit(define, ",");
        emit(define, base->text());
        if (environment != nullptr)
            if (const char* file = environment->fileOfClass(base->text())) {
                emit(superFile, "#include \"");
                emit(superFile, file);
                emit(superFile, "\"");
                emit(superFile, lineEnd);
            }
        emit(head, first ? " : " : ", ");
        first = false;
        if (privateBases == nullptr || privateBases->find(*base) == nullptr)
            emit(head, "public ");
        if (virtualBases != nullptr && virtualBases->find(*base) != nullptr)
            emit(head, "virtual ");
        emit(head, base->text());
    }
    emit(define, ")");
    emit(define, lineEnd);
    head.putLine(" {");

    writeIncludeLines(sourceIncludes, sections.stream("source include"));
    writeIncludeLines(headerIncludes, sections.stream("header include"));
}

void BrowseFile::writeIncludeLines(OrdCollect& names, Stream& stream) {
    stream.clear();
    // The names keep their directory part, so that each line names the file
    // the parsed line named; only the extension is the configured one.
    for (uint32_t i = 0; i < names.count(); ++i) {
        String* include = kindCast<String>(names.at(static_cast<int32_t>(i)));
        if (include == nullptr)
            continue;
        emit(stream, "#include \"");
        emit(stream, include->text());
        emit(stream, ".");
        emit(stream, headerExtension());
        emit(stream, "\"");
        emit(stream, lineEnd);
    }
}

int BrowseFile::restoreFiles(Object* target, void (*notify)(Object*, const char*)) {
    fillSections();
    if ((flags & headerDue) != 0) {
        if ((flags & unloaded) != 0)
            loadArchive();
        name.put(restoredName(0).c_str());
        if (target != nullptr && notify != nullptr)
            notify(target, name.text());
        if (!expandSkeleton(headerMembers, headerSkeleton))
            return 0;
        requestHeader(0);
    }
    if ((flags & sourceDue) != 0) {
        if ((flags & unloaded) != 0)
            loadArchive();
        // A unit without source gets none written.
        if ((flags & withoutSource) != 0 && sourceMembers == nullptr) {
            requestSource(0);
            return 1;
        }
        if (sourceMembers == nullptr)
            return 0;
        name.put(restoredName(1).c_str());
        if (target != nullptr && notify != nullptr)
            notify(target, name.text());
        if (!expandSkeleton(sourceMembers, sourceSkeleton))
            return 0;
        requestSource(0);
    }
    return 1;
}

int BrowseFile::expandSkeleton(OrdCollect* members, Thunk* skeleton) {
    // Without a skeleton (an archive that did not load) there is nothing
    // to write, and the file on disk stays as it was.
    if (skeleton == nullptr || sections.table == nullptr)
        return 0;
    // Records by tag name, in file order. Several records can share a name
    // (qualified types, inline bodies on lines of their own); the parser
    // wrote their tags in the same order, so each occurrence of the name
    // takes the next record and every record comes back with its own text.
    RecordsByName records(members);
    if (!open(fileCreate)) {
        reportOutputFailure(*this);
        return 0;
    }
    // Tags are filled as by replaceTags with tagValue, tagEatNewline and
    // tagDropUnknown: a known tag gives its value and takes the line end
    // after it along; an unknown one on one line is deleted. The skeleton's
    // text is read as it is (the folding reader of the parse would hide the
    // tags of comments), and the file gets the runs between tags as blocks.
    // Skeletons of the exact form end the lines the restore generates as the
    // file's lines end; older ones get "\r\n" as they always did.
    const bool exact = (flags & exactForm) != 0;
    const char* fileLineEnd = firstLineEnd(*skeleton);
    const uint8_t openMark = static_cast<uint8_t>(skeleton->openDelim);
    const uint8_t closeMark = static_cast<uint8_t>(skeleton->closeDelim);
    const uint8_t* text = skeleton->data;
    const uint32_t n = text != nullptr ? skeleton->length : 0;
    uint32_t at = 0;
    String& tag = skeleton->tag;
    std::string lines;
    // A file whose lines ended in a carriage return alone was read with line
    // feeds for them (and had no line feed of its own): they go back.
    const uint8_t crOnly = skeleton == sourceSkeleton ? sourceCarriageReturns : headerCarriageReturns;
    const bool carriageReturnsBack = (carriageReturns & crOnly) != 0;
    std::string translated;
    auto put = [this, carriageReturnsBack, &translated](const uint8_t* bytes, uint32_t count) {
        if (count == 0)
            return;
        if (!carriageReturnsBack) {
            write(bytes, count);
            return;
        }
        translated.assign(reinterpret_cast<const char*>(bytes), count);
        for (char& c : translated)
            if (c == '\n')
                c = '\r';
        write(translated.data(), count);
    };
    while (at < n) {
        const uint32_t start = at;
        at = findByte(text, at, n, openMark);
        put(text + start, at - start);
        if (at == n)
            break;
        // The name runs to the closing delimiter, or to the end of the text.
        const uint32_t tagStart = at++;
        const uint32_t nameEnd = findByte(text, at, n, closeMark);
        setText(tag, text + at, nameEnd - at);
        at = nameEnd < n ? nameEnd + 1 : n;
        if (tag.length == 1 && tag.data[0] == Thunk::dollarTag[0]) {
            put(reinterpret_cast<const uint8_t*>("$"), 1);
            continue;
        }
        String* value = kindCast<String>(sections.table->at(&tag));
        const bool section = value != nullptr;
        if (value == nullptr)
            value = records.take(tag);
        if (value == nullptr && spansLines(tag)) {
            // Not a tag but two dollar signs of the text far apart (inline
            // assembly, a currency): the first one stays, and the search goes
            // on right after it, so the tags behind it are still found.
            put(text + tagStart, 1);
            at = tagStart + 1;
            continue;
        }
        if (value == nullptr)
            continue;
        const int c = at < n ? text[at] : -1;
        const char* end = fileLineEnd;
        const bool lineFollows = c == '\r' || c == '\n';
        if (lineFollows) {
            ++at;
            end = "\n";
            if (c == '\r' && at < n && text[at] == '\n') {
                ++at;
                end = "\r\n";
            }
        }
        if (exact && section) {
            withLineEnds(*value, end, lineFollows, lines);
            put(reinterpret_cast<const uint8_t*>(lines.data()), static_cast<uint32_t>(lines.size()));
        } else if (value->data != nullptr) {
            put(value->data, value->length);
        }
    }
    truncate();
    skeleton->seek(0);
    if (!close()) {
        reportOutputFailure(*this);
        return 0;
    }
    return 1;
}
