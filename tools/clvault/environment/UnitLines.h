// The unit lines of an environment file, kept as the file's text.
#ifndef ZQ_CLVAULT_ENVIRONMENT_UNITLINES_H
#define ZQ_CLVAULT_ENVIRONMENT_UNITLINES_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The unit lines of an environment file, kept as the file's text with a
/// small entry per line: a unit's fields are read from its line when the
/// unit is made. The lookup by class name is made with the lines, as it
/// finds a class listed twice; the lookup by file name, the order of the
/// units in the environment's set and the links from each class to the
/// units whose bases name it are made the first time they are asked for.
/// Words are separated by blanks (a NUL byte counts as one).
class UnitLines {
public:
    /// The six fields of a unit line, in order, each ended by '|'.
    enum Field : int { name = 0, className, time, bases, headerIncludes, sourceIncludes };

    /// Keeps `text`, an environment file, and reads its lines up to its end
    /// or its first empty line (CR and LF at a line's end stripped): the
    /// words after the '$' of a line that begins with one are appended to
    /// `dollarWords`; every other line is a unit line. 0 when a unit line
    /// has fewer than six '|', no word in its name, class or time field, or
    /// names a class that an earlier line names; the lines are then empty
    /// and `fault` says which line and why ("line 3 has an empty class
    /// field", lines counted from 1).
    int read(std::string text, std::vector<std::string>& dollarWords);

    /// Why the last `read` answered 0; empty after one that answered 1.
    std::string fault;

    /// The number of unit lines.
    uint32_t count() const { return static_cast<uint32_t>(lines.size()); }
    /// The words of `field` of `line`, in order; they stay valid while this
    /// object lives.
    std::vector<std::string_view> words(uint32_t line, Field field) const;
    /// The first word of `field` of `line` ("" when it has none).
    std::string_view firstWord(uint32_t line, Field field) const;

    /// The line whose class is `wanted`, or -1.
    int32_t lineOfClass(std::string_view wanted) const;
    /// The line of the unit whose name has the stem `stem` (its last
    /// component without extension, `UnitFiles::stem`), or -1; of several,
    /// the first in the order of the set.
    int32_t lineOfFile(const std::string& stem);
    /// The position of `line`'s unit in the environment's set of units, the
    /// order in which the environment goes through its units: the set orders
    /// units by their class names' hash values, as `Set` places them.
    uint32_t rank(uint32_t line);
    /// The lines other than `line` whose bases name `line`'s class, in the
    /// order of the set; sets `end` past the last.
    const uint32_t* subclassLines(uint32_t line, const uint32_t*& end);
    /// 1 when no base of `line` names the class of another line.
    int isRoot(uint32_t line) const;
    /// Makes the lookup by file name now, and with `withSubclasses` the order
    /// of the set and the subclass links, instead of on first use.
    void prepare(bool withSubclasses);

private:
    /// A unit line: where it starts in `text` and its length without line
    /// end, and where its class word is.
    struct Line {
        uint32_t start;
        uint32_t length;
        uint32_t classStart;
        uint32_t classLength;
    };

    /// An open table of line numbers (plus one; 0 is a free slot), as many
    /// slots as a power of two at least twice the lines.
    struct Table {
        std::vector<uint32_t> slots;
        void reset(std::size_t lines);
    };

    /// [begin, end) of `field` of `line`.
    void fieldRange(uint32_t line, Field field, const char*& begin, const char*& end) const;
    std::string_view classOf(uint32_t line) const;
    /// The stem of the name of `line`.
    std::string stemOf(uint32_t line) const;
    void makeRanks();
    void makeFileTable();
    void makeSubclassLinks();

    std::string text;
    std::vector<Line> lines;
    Table classes;
    Table files;
    bool filesMade = false;
    /// `ranks[line]`, and the lines in the set's order.
    std::vector<uint32_t> ranks;
    std::vector<uint32_t> byRank;
    /// The subclass lines of line i are `subclasses[firstSubclass[i]]` up to
    /// `subclasses[firstSubclass[i + 1]]`.
    std::vector<uint32_t> firstSubclass;
    std::vector<uint32_t> subclasses;
};

#endif
