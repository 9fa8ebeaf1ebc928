// Class sections of the page, the index order and unique anchor ids.
#include "PageIndex.h"

#include <algorithm>

namespace {
// Only ASCII letters are folded, whatever the locale; bytes above 127 compare as they are.
int lowered(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return lowered(static_cast<unsigned char>(x)) < lowered(static_cast<unsigned char>(y));
    });
}
} // namespace

// Both `emplace` calls keep an existing entry, so a repeated name still resolves to its first
// section while the later one is appended to the page order. The sections of one file must be
// added in a row, since `nextClass` stops where the file number changes. Growing `classes` can
// move its entries, so pointers handed out earlier do not outlive this call.
void PageIndex::addClass(const std::string& name, const std::string& anchor, uint32_t file) {
    uint32_t at = static_cast<uint32_t>(classes.size());
    firstByName.emplace(name, at);
    firstOfFile.emplace(file, at);
    Entry e;
    e.name = name;
    e.anchor = anchor;
    e.file = file;
    classes.push_back(e);
}

const PageIndex::Entry* PageIndex::classNamed(const std::string& name) const {
    auto found = firstByName.find(name);
    return found == firstByName.end() ? nullptr : &classes[found->second];
}

const PageIndex::Entry* PageIndex::linkTarget(const std::string& name) const {
    std::string::size_type first = name.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return nullptr;
    std::string plain = name.substr(first, name.find_last_not_of(" \t\r\n") + 1 - first);
    // The full text goes first, so a section named `Base<int>` wins over one named `Base`.
    if (const Entry* e = classNamed(plain))
        return e;
    // Template arguments go before the scope is searched: `ns::Base<a::B>` becomes `ns::Base`,
    // then `Base`. In the other order the `::` inside the arguments would leave `B>`.
    std::string::size_type angle = plain.find('<');
    if (angle != std::string::npos)
        plain.erase(angle);
    std::string::size_type scope = plain.rfind("::");
    if (scope != std::string::npos)
        plain.erase(0, scope + 2);
    // Cutting `Base <int>` leaves a trailing blank. When nothing but blanks remains, `npos + 1` is
    // 0 and the whole text is erased.
    plain.erase(plain.find_last_not_of(" \t") + 1);
    return plain.empty() ? nullptr : classNamed(plain);
}

std::vector<const PageIndex::Entry*> PageIndex::sorted() const {
    std::vector<const Entry*> order;
    order.reserve(classes.size());
    for (const Entry& e : classes)
        order.push_back(&e);
    std::stable_sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
        if (lessIgnoringCase(a->name, b->name))
            return true;
        if (lessIgnoringCase(b->name, a->name))
            return false;
        return a->name < b->name;
    });
    return order;
}

void PageIndex::beginFile(uint32_t file) {
    auto found = firstOfFile.find(file);
    // A file without class sections puts the cursor at the end, so `nextClass` answers null at
    // once.
    cursor = found == firstOfFile.end() ? static_cast<uint32_t>(classes.size()) : found->second;
    cursorFile = file;
}

const PageIndex::Entry* PageIndex::nextClass() {
    if (cursor >= classes.size() || classes[cursor].file != cursorFile)
        return nullptr;
    return &classes[cursor++];
}

std::string PageIndex::uniqueId(const std::string& base) {
    std::string id = base.empty() ? "id" : base;
    if (ids.insert(id).second)
        return id;
    // Overloads and repeated records share a base: count on from the last
    // suffix given to it, so that many repeats cost no more than one each.
    uint32_t& suffix = nextSuffix.emplace(id, 2).first->second;
    // With base `a` given three times the ids are `a`, `a-2` and `a-3`; if `a-2` was already taken
    // as a base of its own, it is skipped.
    for (;; ++suffix) {
        std::string candidate = id + "-" + std::to_string(suffix);
        if (ids.insert(candidate).second) {
            // `suffix` refers to the stored counter, so the next call with this base starts behind
            // the id just given.
            ++suffix;
            return candidate;
        }
    }
}

void PageIndex::appendIdText(std::string& id, const char* data, uint32_t n) {
    static const char hex[] = "0123456789ABCDEF";
    for (uint32_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
            c == '_') {
            id += static_cast<char>(c);
        } else {
            // The dot is escaped too, so different texts never give the same id text: `a+b`
            // becomes `a.2Bb` and `a.b` becomes `a.2Eb`.
            id += '.';
            id += hex[c >> 4];
            id += hex[c & 15];
        }
    }
}

uint32_t PageIndex::addSection(const std::string& base) {
    sectionBases.push_back(base);
    return static_cast<uint32_t>(sectionBases.size() - 1);
}

void PageIndex::resolveSections() {
    sectionIds.clear();
    sectionIds.reserve(sectionBases.size());
    for (const std::string& base : sectionBases)
        sectionIds.push_back(uniqueId(base));
    // Empty bases tell `nextSection` that the ids are made. Calling this again with nothing
    // waiting would drop them.
    sectionBases.clear();
    sectionCursor = 0;
}

const std::string& PageIndex::sectionId(uint64_t n) const {
    return n < sectionIds.size() ? sectionIds[n] : none;
}

std::string PageIndex::nextSection() {
    if (!sectionBases.empty())
        resolveSections();
    return sectionCursor < sectionIds.size() ? sectionIds[sectionCursor++] : std::string();
}

const PageIndex::Member* PageIndex::memberNamed(uint32_t owner, const std::string& name) const {
    if (owner >= classes.size())
        return nullptr;
    // Members added since the last lookup join the table: each is looked at once.
    for (; memberIndexed < members.size(); ++memberIndexed) {
        const Member& m = members[memberIndexed];
        // The owner's digits end at the first line feed, so class number and name cannot run
        // together. The first member of a name is kept, and a member renamed after this step is
        // still found under its old name.
        memberIndex.emplace(std::to_string(m.owner) + '\n' + m.name, static_cast<uint32_t>(memberIndexed));
    }
    auto found = memberIndex.find(std::to_string(owner) + '\n' + name);
    return found == memberIndex.end() ? nullptr : &members[found->second];
}
