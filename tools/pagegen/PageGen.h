// The pagegen program: definitions, names, and the formatted document.
#ifndef ZQ_PAGEGEN_PAGEGEN_H
#define ZQ_PAGEGEN_PAGEGEN_H

class OrdCollect;

/// The entry of pagegen: reads word.def, expands the file patterns of the
/// command line, sorts the names and formats each documentation file into
/// classes.out between the preamble and the postamble.
class PageGen {
public:
    /// The output without `-o`, created in the current directory.
    static constexpr const char* defaultOutput = "classes.out";

    /// Runs the program with the command line `argv`: options (`-f file`,
    /// the definition file instead of word.def; `-o file`, the output
    /// instead of classes.out), then file patterns. Answers the exit status:
    /// 0, or 1 when the definition file cannot be read, an option is unknown
    /// or lacks its file name, the output cannot be created or written, or
    /// no pattern matches a file (each such pattern is reported, and the
    /// output is then left as it was). `--help` prints the usage text and
    /// `--version` the banner alone; neither reads or writes a file.
    int run(int argc, char** argv);

    /// Adds a `DocName` for every normal file matched by `pattern` (key: the
    /// bare name lowered to lower case); returns the number added.
    static unsigned collectNames(const char* pattern, OrdCollect& names);
    /// Sorts `names` ascending by `String` comparison in n log n steps;
    /// equal names keep their order.
    static void sortNames(OrdCollect& names);
};

#endif
