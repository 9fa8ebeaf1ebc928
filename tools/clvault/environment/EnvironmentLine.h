// Writing an environment file: one line per unit from a quick scan of its files.
#ifndef ZQ_CLVAULT_ENVIRONMENT_ENVIRONMENTLINE_H
#define ZQ_CLVAULT_ENVIRONMENT_ENVIRONMENTLINE_H

#include "containers/OrdCollect.h"
#include "containers/String.h"

#include <cstdint>
#include <string>
#include <unordered_set>

/// The environment file being written by the update mode, and the names one
/// quick scan of a unit's header and source collects for its line:
/// "name|class|time|bases|header includes|source includes|".
class EnvironmentLine {
public:
    /// The last line of the old environment file that began with '$', with
    /// its line end; written back first. Empty when there was none.
    String dollarLine;

    EnvironmentLine();
    EnvironmentLine(const EnvironmentLine&) = delete;
    EnvironmentLine& operator=(const EnvironmentLine&) = delete;
    /// Drops an unfinished file (the old environment file stays as it was).
    ~EnvironmentLine();

    /// With `path`, starts the new environment file (printing "Cannot open
    /// `%s'\n" on failure); with `unitName`, scans the unit and appends its
    /// line. 1 on success, else 0 (the file is then dropped).
    int writeEnvironmentLine(const char* path, const char* unitName);
    /// Scans the unit `unitName` and makes its line, line end included, in
    /// `line`; 0 when its header or source cannot be opened (reported as
    /// `quickScan` does). Writes nothing.
    int scanLine(const char* unitName, String& line);
    /// Appends a line made by `scanLine` to the new environment file; 0 when
    /// none was started.
    int appendLine(const String& line);
    /// Scans the header (`pass` 1) or the source (`pass` 2) of `unitName`;
    /// prints "cannot open `%s'\n" and answers 0 when it cannot be opened,
    /// and reports a header that holds no class or struct and answers 0.
    /// A unit without source passes pass 2 with the header's time.
    int quickScan(const char* unitName, int pass);
    /// Puts the new environment file in place of the old one; 0 when it could
    /// not be written whole (the old file then stays as it was).
    int finish();

    /// The units of the environment being written, by `UnitFiles::stem` of
    /// their names (not owned; null for none): an include in angle brackets
    /// of one of them counts as a quoted include does.
    const std::unordered_set<std::string>* unitNames = nullptr;

    /// What the last scan found.
    String className;
    int64_t time = 0;
    OrdCollect bases;
    OrdCollect headerIncludes;
    OrdCollect sourceIncludes;

private:
    void releaseNames();
    struct Output;
    Output* output = nullptr;
};

#endif
