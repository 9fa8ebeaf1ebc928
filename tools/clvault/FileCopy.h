// Copying a file so that the copy is either whole or not made at all.
#ifndef ZQ_CLVAULT_FILECOPY_H
#define ZQ_CLVAULT_FILECOPY_H

/// Copies `source` into a new file beside `target` and renames it over
/// `target` once every byte was written and the file closed cleanly. 1 on
/// success; 0 when `source` cannot be read or the copy cannot be written
/// whole, and then `target` is as it was and no temporary file is left.
int copyWhole(const char* source, const char* target);

#endif
