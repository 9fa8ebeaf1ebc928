// The pagegen program: definitions, names, and the formatted document.
#ifndef ZQ_PAGEGEN_PAGEGEN_H
#define ZQ_PAGEGEN_PAGEGEN_H

class OrdCollect;

/// The entry of pagegen: reads word.def, expands the file patterns of the
/// command line, sorts the names and formats each documentation file into
/// classes.out between the preamble and the postamble.
class PageGen {
public:
    /// The output, created in the current directory.
    static constexpr const char* outputName = "classes.out";

    /// Runs the program with the command line `argv`; answers the exit
    /// status: 0, or 1 when classes.out cannot be created or written or when
    /// no pattern matches a file (each such pattern is reported, and
    /// classes.out is then left as it was). `--help` prints the usage text
    /// and `--version` the banner alone; neither reads or writes a file.
    int run(int argc, char** argv);

    /// Adds a `DocName` for every normal file matched by `pattern` (key: the
    /// bare name lowered to lower case); returns the number added.
    static unsigned collectNames(const char* pattern, OrdCollect& names);
    /// Sorts `names` ascending by `String` comparison in n log n steps;
    /// equal names keep their order.
    static void sortNames(OrdCollect& names);
};

#endif
