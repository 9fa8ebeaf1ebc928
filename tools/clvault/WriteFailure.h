// Outputs that could not be written whole.
#ifndef ZQ_CLVAULT_WRITEFAILURE_H
#define ZQ_CLVAULT_WRITEFAILURE_H

/// Prints "cannot write `fileName'" and counts the failure: the file on disk
/// was left as it was, and the run is to end with status 1.
void reportWriteFailure(const char* fileName);

/// The number of failures reported so far.
unsigned writeFailures();

#endif
