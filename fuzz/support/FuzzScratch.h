// The scratch folder of a fuzz target, and the file chores around it.
#ifndef ZQ_FUZZ_SUPPORT_FUZZSCRATCH_H
#define ZQ_FUZZ_SUPPORT_FUZZSCRATCH_H

#include <cstddef>

/// One scratch folder a run, made in LLVMFuzzerInitialize and removed with
/// everything in it when the run exits normally (a run that crashes leaves
/// it). A target works inside it for each input (`visit` and `leave`: the
/// code under test reads and writes the current directory), or names files
/// in it by absolute path (`create`). The run itself stays in the directory
/// it was started in: libFuzzer starts the jobs of `-fork=N` again by the
/// program's name as given, which may be a relative one. The operations
/// abort the run, rather than fuzz in a wrong place, when the folder cannot
/// be made or entered.
class FuzzScratch {
public:
    /// Makes the folder `<temporary folder>/<prefix>XXXXXX`, the temporary
    /// folder being $TMPDIR when set and not empty, else the system's
    /// default. Returns its absolute path, valid for the whole run. Call it
    /// once a run.
    static const char* create(const char* prefix);

    /// For a target that works in the folder for each input: makes the
    /// paths in `argv` absolute (`absolutePaths`), so that what libFuzzer
    /// writes while an input runs in the folder (a crash's input, say) goes
    /// where it was asked to, then creates the folder. Returns its absolute
    /// path.
    static const char* prepare(int* argc, char*** argv, const char* prefix);

    /// Makes the folder the working directory until `leave`, which goes back
    /// to the one that was current here.
    static void visit();
    static void leave();

    /// Rewrites `argv[1]` to `argv[argc - 1]` in place so that they name the
    /// same files from any working directory: libFuzzer reads them after
    /// LLVMFuzzerInitialize returns. Corpus folders and input files, and the
    /// values of -artifact_prefix=, -exact_artifact_path=, -dict= and
    /// -seed_inputs= (each name of its comma-separated list, or the file
    /// named after its "@", whose list is read as it is), are taken relative
    /// to the current directory; absolute and empty ones, and all other
    /// flags, stay as they are. The new strings live for the whole run.
    static void absolutePaths(int argc, char** argv);

    /// Removes everything in the folder but the entries named in `keep`, a
    /// list that ends in null (null keeps nothing), so that every input
    /// starts alike. Entries that cannot be removed stay.
    static void removeFiles(const char* const* keep = nullptr);

    /// Writes the `size` bytes at `data` as the file `name`, replacing it.
    /// Returns false when the file cannot be made or not all of it written.
    static bool writeFile(const char* name, const void* data, size_t size);

    /// Writes `data` up to its first NUL byte as the file `first` and the
    /// rest after that byte (nothing when there is none) as `second`, as the
    /// targets that read two files from one input do. Aborts the run when a
    /// file cannot be written whole.
    static void writeSplitAtNul(const char* first, const char* second, const void* data,
                                size_t size);

    /// Sends standard output to the null device, for code that prints its
    /// messages there.
    static void silenceOutput();
};

#endif
