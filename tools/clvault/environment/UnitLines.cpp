// The unit lines of an environment file: reading them, their fields, the
// lookups by class and by file name, the order of the units' set and the
// subclass links.
#include "environment/UnitLines.h"

#include "reading/UnitFiles.h"
#include "containers/Iterator.h"
#include "containers/Set.h"
#include "containers/SetIndex.h"
#include "containers/String.h"

#include <algorithm>
#include <limits>

namespace {
constexpr char dollar = '$';
constexpr char fieldEnd = '|';
// `fieldRange` counts bars without checking for the end of the line, so it relies on `read`
// refusing any unit line with fewer bars than this.
constexpr int unitFields = 6;

// Tabs and carriage returns are not gaps: inside a field they stay part of the word.
bool isWordGap(char c) {
    return c == ' ' || c == 0;
}

// Calls `take(word)` for each word of [begin, end).
template <class Fn> void forEachWord(const char* begin, const char* end, Fn take) {
    // The words are views into the caller's buffer and are never empty: trailing gaps leave `p`
    // equal to `start`, and `take` is not called. " A  B " gives "A" and "B".
    const char* p = begin;
    while (p < end) {
        while (p < end && isWordGap(*p))
            ++p;
        const char* start = p;
        while (p < end && !isWordGap(*p))
            ++p;
        if (p > start)
            take(std::string_view(start, static_cast<std::size_t>(p - start)));
    }
}

std::string_view firstWordOf(const char* begin, const char* end) {
    std::string_view first;
    // The walk goes on to the end of the range, but only the first word is kept. Since no word is
    // empty, an empty result means there was none.
    forEachWord(begin, end, [&](std::string_view w) {
        if (first.empty())
            first = w;
    });
    return first;
}

uint64_t hashOf(std::string_view text) {
    uint64_t h = 14695981039346656037ull; // FNV-1a
    for (char c : text) {
        // Without the cast, a byte above 127 could be sign-extended where `char` is signed, and
        // would then change the upper bits of the hash as well.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return SetIndex::mix(h);
}

// Walks the slots of `table` from the home of `hash` until a free slot or
// one for which `found(line)` answers true; answers that slot's index.
template <class Found>
std::size_t probe(const std::vector<uint32_t>& table, uint64_t hash, Found found) {
    // The mask works only for a power of two: with 16 slots it is 15, and a walk past slot 15 goes
    // on at slot 0. The loop ends because `Table::reset` leaves at least half of the slots free.
    // The table must not be empty.
    const std::size_t mask = table.size() - 1;
    std::size_t at = static_cast<std::size_t>(hash) & mask;
    while (table[at] != 0 && !found(table[at] - 1))
        at = (at + 1) & mask;
    return at;
}
} // namespace

// Drops the old entries too. Up to 8 lines get 16 slots; 20 lines need at least 40 and get 64.
void UnitLines::Table::reset(std::size_t count) {
    std::size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    slots.assign(size, 0);
}

int UnitLines::read(std::string fileText, std::vector<std::string>& dollarWords) {
    text = std::move(fileText);
    lines.clear();
    fault.clear();
    // Leaves no unit lines and no class slots, so `lineOfClass` answers -1 after a refusal. Words
    // already appended to `dollarWords` stay there. It returns 0 so that callers can return its
    // result directly.
    auto refuse = [this](std::size_t number, const std::string& why) {
        lines.clear();
        classes.slots.clear();
        fault = "line " + std::to_string(number) + " " + why;
        return 0;
    };
    // Offsets are 32-bit, as the library's file positions are.
    const bool fits = text.size() < std::numeric_limits<uint32_t>::max();
    // The file's line of each unit line, for what `fault` says.
    std::vector<std::size_t> numbers;
    std::size_t number = 0;
    std::size_t at = 0;
    while (fits && at < text.size()) {
        ++number;
        std::size_t lineEnd = text.find('\n', at);
        const std::size_t next = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        while (lineEnd > at && text[lineEnd - 1] == '\r')
            --lineEnd;
        // A line of nothing but carriage returns counts as empty too, and ends the reading;
        // whatever follows it is ignored.
        if (lineEnd == at)
            break;
        const char* begin = text.data() + at;
        const char* end = text.data() + lineEnd;
        if (*begin == dollar) {
            forEachWord(begin + 1, end, [&](std::string_view w) { dollarWords.emplace_back(w); });
            at = next;
            continue;
        }
        // Six fields, each ended by '|'; text after the sixth is ignored.
        const char* bars[unitFields];
        int found = 0;
        for (const char* p = begin; p < end && found < unitFields; ++p)
            if (*p == fieldEnd)
                bars[found++] = p;
        if (found < unitFields)
            return refuse(number, "has fewer than six `|'");
        if (firstWordOf(begin, bars[0]).empty())
            return refuse(number, "has an empty name field");
        // The view points into `text`, which is what lets its offset be computed below. Only the
        // first word of the field is the class; further words are ignored.
        const std::string_view classWord = firstWordOf(bars[0] + 1, bars[1]);
        if (classWord.empty())
            return refuse(number, "has an empty class field");
        if (firstWordOf(bars[1] + 1, bars[2]).empty())
            return refuse(number, "has an empty time field");
        // For "Foo|Bar|1||||" at offset 0 the entry is start 0, length 13, class start 4 and class
        // length 3.
        lines.push_back(Line{static_cast<uint32_t>(at), static_cast<uint32_t>(lineEnd - at),
                             static_cast<uint32_t>(classWord.data() - text.data()),
                             static_cast<uint32_t>(classWord.size())});
        numbers.push_back(number);
        at = next;
    }
    // The lookup by class, which finds a class listed a second time.
    classes.reset(lines.size());
    for (uint32_t line = 0; line < count(); ++line) {
        const std::string_view word = classOf(line);
        const std::size_t slot = probe(classes.slots, hashOf(word),
                                       [&](uint32_t other) { return classOf(other) == word; });
        if (classes.slots[slot] != 0)
            return refuse(numbers[line], "lists class `" + std::string(word) +
                                             "' a second time (first on line " +
                                             std::to_string(numbers[classes.slots[slot] - 1]) +
                                             ")");
        classes.slots[slot] = line + 1;
    }
    return 1;
}

void UnitLines::fieldRange(uint32_t line, Field field, const char*& begin, const char*& end) const {
    const Line& l = lines[line];
    const char* p = text.data() + l.start;
    // The stop matters only for text without a closing bar; the fields of an accepted line all end
    // at one.
    const char* stop = p + l.length;
    // Field `field` starts after the `field`-th bar and ends at the next.
    for (int bar = 0; bar < field; ++p)
        if (*p == fieldEnd)
            ++bar;
    begin = p;
    while (p < stop && *p != fieldEnd)
        ++p;
    end = p;
}

std::vector<std::string_view> UnitLines::words(uint32_t line, Field field) const {
    const char* begin = nullptr;
    const char* end = nullptr;
    fieldRange(line, field, begin, end);
    std::vector<std::string_view> list;
    forEachWord(begin, end, [&](std::string_view w) { list.push_back(w); });
    return list;
}

std::string_view UnitLines::firstWord(uint32_t line, Field field) const {
    // `read` has already located the class word, so the line need not be scanned again.
    if (field == className)
        return classOf(line);
    const char* begin = nullptr;
    const char* end = nullptr;
    fieldRange(line, field, begin, end);
    return firstWordOf(begin, end);
}

std::string_view UnitLines::classOf(uint32_t line) const {
    return std::string_view(text.data() + lines[line].classStart, lines[line].classLength);
}

std::string UnitLines::stemOf(uint32_t line) const {
    // A view has no terminating NUL, so the name is copied into a string before it is passed as a
    // C string.
    return UnitFiles::stem(std::string(firstWord(line, name)).c_str());
}

int32_t UnitLines::lineOfClass(std::string_view wanted) const {
    // `probe` cannot work on a table without slots, which is the state before the first `read` and
    // after a refused one.
    if (classes.slots.empty())
        return -1;
    const std::size_t slot = probe(classes.slots, hashOf(wanted),
                                   [&](uint32_t line) { return classOf(line) == wanted; });
    return static_cast<int32_t>(classes.slots[slot]) - 1;
}

void UnitLines::makeFileTable() {
    filesMade = true;
    files.reset(lines.size());
    for (uint32_t line = 0; line < count(); ++line) {
        const std::string stem = stemOf(line);
        const std::size_t slot = probe(files.slots, hashOf(stem),
                                       [&](uint32_t other) { return stemOf(other) == stem; });
        // Of units with one stem, the first in the set's order is found.
        if (files.slots[slot] == 0 || rank(line) < rank(files.slots[slot] - 1))
            files.slots[slot] = line + 1;
    }
}

int32_t UnitLines::lineOfFile(const std::string& stem) {
    if (!filesMade)
        makeFileTable();
    const std::size_t slot =
        probe(files.slots, hashOf(stem), [&](uint32_t line) { return stemOf(line) == stem; });
    return static_cast<int32_t>(files.slots[slot]) - 1;
}

void UnitLines::makeRanks() {
    // The units' set holds units equal by class name and placed by the
    // hash of their class names: a set of those names, added in the same
    // order, takes the same slots.
    std::vector<String> names(lines.size());
    Set order;
    for (uint32_t line = 0; line < count(); ++line) {
        names[line].put(std::string(classOf(line)).c_str());
        order.add(&names[line]);
    }
    ranks.assign(lines.size(), 0);
    byRank.clear();
    byRank.reserve(lines.size());
    Iterator it(order);
    while (String* each = kindCast<String>(it.next())) {
        const uint32_t line = static_cast<uint32_t>(each - names.data());
        ranks[line] = static_cast<uint32_t>(byRank.size());
        byRank.push_back(line);
    }
    // The strings belong to `names`, so the set gives them up before either goes out of scope.
    order.removeAll();
}

uint32_t UnitLines::rank(uint32_t line) {
    if (ranks.size() != lines.size())
        makeRanks();
    return ranks[line];
}

int UnitLines::isRoot(uint32_t line) const {
    const char* begin = nullptr;
    const char* end = nullptr;
    fieldRange(line, bases, begin, end);
    // A base that the file does not list, or a class naming itself as a base, leaves the unit a
    // root.
    bool root = true;
    forEachWord(begin, end, [&](std::string_view base) {
        const int32_t above = lineOfClass(base);
        if (above >= 0 && static_cast<uint32_t>(above) != line)
            root = false;
    });
    return root ? 1 : 0;
}

void UnitLines::makeSubclassLinks() {
    // Called for its side effect of filling `byRank`; with no lines there is no rank 0 to ask for.
    if (count() != 0)
        rank(0);
    // Each unit under each distinct unit its bases name, the units taken in
    // the set's order: counted first, then placed.
    std::vector<uint32_t> above;
    // Runs twice, and both runs must yield the same links in the same order, or the places counted
    // would not match those filled. `above` drops repeats within one unit: bases "A A" give one
    // link.
    auto eachLink = [&](auto link) {
        for (uint32_t line : byRank) {
            above.clear();
            const char* begin = nullptr;
            const char* end = nullptr;
            fieldRange(line, bases, begin, end);
            forEachWord(begin, end, [&](std::string_view base) {
                const int32_t parent = lineOfClass(base);
                if (parent >= 0 && static_cast<uint32_t>(parent) != line &&
                    std::find(above.begin(), above.end(), static_cast<uint32_t>(parent)) ==
                        above.end())
                    above.push_back(static_cast<uint32_t>(parent));
            });
            for (uint32_t parent : above)
                link(parent, line);
        }
    };
    firstSubclass.assign(lines.size() + 1, 0);
    eachLink([&](uint32_t parent, uint32_t) { ++firstSubclass[parent + 1]; });
    for (std::size_t i = 1; i < firstSubclass.size(); ++i)
        firstSubclass[i] += firstSubclass[i - 1];
    subclasses.assign(firstSubclass.back(), 0);
    // A separate write position for each parent, so that `firstSubclass` keeps the starts.
    std::vector<uint32_t> next(firstSubclass.begin(), firstSubclass.end() - 1);
    eachLink([&](uint32_t parent, uint32_t child) { subclasses[next[parent]++] = child; });
}

const uint32_t* UnitLines::subclassLines(uint32_t line, const uint32_t*& end) {
    // Once made, the array has one entry more than there are lines, so its size tells whether the
    // links exist, even for a file without units. A line without subclasses gets an empty range,
    // with `end` equal to the result.
    if (firstSubclass.size() != lines.size() + 1)
        makeSubclassLinks();
    end = subclasses.data() + firstSubclass[line + 1];
    return subclasses.data() + firstSubclass[line];
}

// After a call with `withSubclasses`, `lineOfFile`, `rank` and `subclassLines` only read the
// tables. Without it, the order and the links may still be built by a later call.
void UnitLines::prepare(bool withSubclasses) {
    if (!filesMade)
        makeFileTable();
    if (withSubclasses && firstSubclass.size() != lines.size() + 1)
        makeSubclassLinks();
}
