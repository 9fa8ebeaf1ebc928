// The classes of a page and the anchor ids given out on it.
#ifndef ZQ_PAGEGEN_PAGEINDEX_H
#define ZQ_PAGEGEN_PAGEINDEX_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

/// Every class section of the page with its anchor id, found before the page
/// is written so that the index and links can come first; and the set of ids
/// used on the page, which keeps each one unique. Ids depend only on the
/// page's documents and their order, so the same class and member get the
/// same id on every run.
class PageIndex {
public:
    /// One class section: its name (the raw section text), its anchor id
    /// (empty when the definitions give classes none) and the position of
    /// its documentation file in the run.
    struct Entry {
        std::string name;
        std::string anchor;
        uint32_t file;
        /// What the class's records say besides its name (raw texts):
        /// `$Namespace$`, `$Template$`, `$Abstract$`, its first `$Brief$` or
        /// `$Description$` before its first member, its base classes.
        std::string space;
        std::string templateHead;
        std::string abstract;
        std::string brief;
        bool briefIsBrief = false;
        std::vector<std::string> bases;
        /// Its members, indexes of `members`.
        std::vector<uint32_t> memberList;
    };

    /// What a member is, for the summary of its class.
    enum Kind : uint8_t { typeMember, functionMember, dataMember };
    enum Access : uint8_t { publicAccess, protectedAccess, privateAccess, friendAccess, relatedAccess };

    /// One member of a class section: the records from its `$Access$` or
    /// `$Declaration$` up to the next member's (raw texts).
    struct Member {
        std::string name;
        std::string declaration;
        std::string brief;
        bool briefIsBrief = false;
        Access access = publicAccess;
        Kind kind = functionMember;
        /// Index of its first `$Id$` section in the sections with an id (-1:
        /// none yet).
        int64_t section = -1;
        uint32_t owner = 0;
    };
    std::vector<Member> members;

    /// Appends the class `name` of the file `file` with the id `anchor`.
    void addClass(const std::string& name, const std::string& anchor, uint32_t file);
    /// The first class section named `name` (exactly), or null.
    const Entry* classNamed(const std::string& name) const;
    /// The class section a name in a class list stands for: the one of that
    /// name; else, for a qualified or template name, the one named by its
    /// last component without template arguments (`ns::Base<int>` is
    /// `Base`); null when there is none. Blanks around the name do not count.
    const Entry* linkTarget(const std::string& name) const;
    /// The class sections in index order: by name ignoring the case of
    /// ASCII letters, then by bytes, then in page order.
    std::vector<const Entry*> sorted() const;
    /// Number of class sections recorded.
    uint32_t classCount() const { return static_cast<uint32_t>(classes.size()); }
    /// The class section at `index` (in page order).
    Entry& classAt(uint32_t index) { return classes[index]; }
    const Entry* lastClass() const { return classes.empty() ? nullptr : &classes.back(); }
    Entry* lastClass() { return classes.empty() ? nullptr : &classes.back(); }
    /// The index of `entry` in page order.
    uint32_t indexOf(const Entry* entry) const {
        return static_cast<uint32_t>(entry - classes.data());
    }

    /// While the page is scanned: the id of a section other than a class
    /// waits as `base` until every class has its id; answers its number.
    uint32_t addSection(const std::string& base);
    /// Gives the waiting sections their ids, in page order, after the
    /// classes' (the ids the page had when they were given out as written).
    void resolveSections();
    /// The id of waiting section `n` once resolved (empty before).
    const std::string& sectionId(uint64_t n) const;
    /// While the page is written: the next section's id, in page order.
    std::string nextSection();
    /// The anchor of a member (its first `$Id$` section's), or empty.
    std::string memberAnchor(const Member& m) const {
        return m.section >= 0 ? sectionId(static_cast<uint64_t>(m.section)) : std::string();
    }
    /// The member of the class at `owner` named `name`, or null.
    const Member* memberNamed(uint32_t owner, const std::string& name) const;

    /// From now on `nextClass` hands out the sections of `file` in order.
    void beginFile(uint32_t file);
    /// The next recorded class section of the file begun, or null when the
    /// file has no more.
    const Entry* nextClass();

    /// `base` (or "id" when it is empty) when no id of the page has that
    /// text yet, else `base` followed by "-2", "-3", ... (the first one not
    /// taken); the answer is taken from then on.
    std::string uniqueId(const std::string& base);
    /// Appends `n` bytes of `data` to `id` so that any text can stand in an
    /// id, a link target and a URL: letters, digits and '_' as they are,
    /// every other byte as '.' and two upper-case hex digits.
    static void appendIdText(std::string& id, const char* data, uint32_t n);

private:
    std::vector<Entry> classes;
    std::unordered_map<std::string, uint32_t> firstByName;
    /// Index in `classes` where each file's sections begin.
    std::unordered_map<uint32_t, uint32_t> firstOfFile;
    uint32_t cursor = 0;
    uint32_t cursorFile = 0;
    std::unordered_set<std::string> ids;
    /// The members by class and name (first of a name), made on first use.
    mutable std::unordered_map<std::string, uint32_t> memberIndex;
    mutable std::size_t memberIndexed = 0;
    std::vector<std::string> sectionBases;
    std::vector<std::string> sectionIds;
    std::size_t sectionCursor = 0;
    std::string none;
    /// The next suffix to try for an id already taken.
    std::unordered_map<std::string, uint32_t> nextSuffix;
};

#endif
