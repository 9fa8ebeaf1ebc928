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
    };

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
    /// The next suffix to try for an id already taken.
    std::unordered_map<std::string, uint32_t> nextSuffix;
};

#endif
