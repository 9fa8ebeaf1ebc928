// Outputs that could not be written whole, and inputs that are no files.
#ifndef ZQ_CLVAULT_ARCHIVE_WRITEFAILURE_H
#define ZQ_CLVAULT_ARCHIVE_WRITEFAILURE_H

class File;

/// Prints "cannot write `fileName'" and counts the failure: the file on disk
/// was left as it was, and the run is to end with status 1.
void reportWriteFailure(const char* fileName);

/// Reports the output `file` that failed: "cannot create `name'" when it
/// could not be created at all (a read-only file or folder, a directory or
/// a dangling link at its name, no room for a new file), else as
/// `reportWriteFailure`. Counted like it.
void reportOutputFailure(File& file);

/// Prints "`name' is not a regular file" for an input refused because it is
/// a directory, device, pipe or socket, and counts it like a failed output.
/// Installed as the refusal handler of `File`.
void reportRefusedInput(const char* name);

/// The number of failures reported so far.
unsigned writeFailures();

#endif
