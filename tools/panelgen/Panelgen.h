// The panelgen program: command line and the loop over scripts and dialogs.
#ifndef ZQ_PANELGEN_PANELGEN_H
#define ZQ_PANELGEN_PANELGEN_H

/// panelgen [-r] files...: converts every dialog of each script (extension
/// dlg) into a header and a source in the current directory.
class Panelgen {
public:
    /// Runs the program on `argv[1]` onwards; answers the exit status: 1
    /// when a script cannot be opened (the files after it are left alone)
    /// or cannot be read as text (reported, the run goes on), else 0.
    /// `--help` prints the usage text, `--version` only the banner.
    static int run(int argc, const char* const* argv);
    /// The banner: an empty line, the title and the rights notice.
    static void printBanner();
    static void printUsage();
};

#endif
