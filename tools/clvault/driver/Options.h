// The class archiver's command-line options.
#ifndef ZQ_CLVAULT_DRIVER_OPTIONS_H
#define ZQ_CLVAULT_DRIVER_OPTIONS_H

#include <string>

/// What the options of one `clvault` command line ask for. Options come
/// first; the first argument that does not begin with '-' ends them (one
/// that begins with '/' is a name: an absolute path). Each option counts by
/// its first letter only; unknown letters are ignored. `-j` and `-o` take
/// their value attached, as in `-j8` and `-oarchives`; `-e` takes the next
/// argument, which must not be an option.
class Options {
public:
    enum Mode : int { document = 0, archive = 1, unarchive = 2, update = 3 };
    /// What `--help` and `--version` ask for instead of a run, or an
    /// option used wrongly (`misuse`, said by `misuseText`).
    enum Request : int { run = 0, help = 1, version = 2, misuse = 3 };

    /// The last action option's mode; `update` when none was given.
    int mode = update;
    /// Counts the `-h` options; non-zero restores the header only.
    unsigned headerOnly = 0;
    /// Set by `-e`.
    bool environmentWanted = false;
    /// Set by `-m`: documentation files list every member of the header.
    bool listMembers = false;
    /// The argument after `-e`; null when `-e` was the last argument.
    const char* environmentName = nullptr;
    /// Worker processes for the units: `-jN`; `-j` alone (or with no number
    /// above 0 attached) the processors online, at most `maxJobs`. 1 runs the
    /// units in this process.
    unsigned jobs = 1;
    static constexpr unsigned maxJobs = 256;
    /// The folder of `-oDIR` that archives and documentation files are
    /// written into; "" for `-o` alone (the current directory); null without
    /// `-o` (they go beside the header that was read).
    const char* outputFolder = nullptr;
    /// Index of the first name argument (`argc` when there is none).
    int firstName = 0;
    Request request = run;
    /// With `misuse`: the message that says what was wrong.
    std::string misuseText;

    /// Reads the options of `argv[1]` on. A "--help" or "--version" among
    /// them, or an option used wrongly, ends the reading with `request` set.
    void read(int argc, char** argv);
};

#endif
