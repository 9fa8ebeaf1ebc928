// The unit names listed in an environment file.
#ifndef ZQ_CLVAULT_ENVIRONMENT_NAMELIST_H
#define ZQ_CLVAULT_ENVIRONMENT_NAMELIST_H

#include <string>
#include <vector>

class File;

/// The names of an environment file, in file order, and its last line that
/// begins with '$'. Lines and names may be of any length.
class NameList {
public:
    std::vector<std::string> names;
    /// The last '$' line with its line end; empty when there was none.
    std::string dollarLine;

    /// Reads `file` (open for reading) to its end: a '$' line is remembered
    /// and names no unit; of any other line the first token, ended by a
    /// blank, tab, carriage return, line feed or '|', is the next name; a
    /// line without one is skipped.
    void read(File& file);
};

#endif
