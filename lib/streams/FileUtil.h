// Temporary names, the clock, drives and path splitting.
#ifndef ZQ_STREAMS_FILEUTIL_H
#define ZQ_STREAMS_FILEUTIL_H

#include <cstdint>

/// Replaces the first "X" of `nameTemplate` and what follows by four digits
/// and ".tmp" (the time's and a counter's last two digits each). The buffer
/// must hold the text before the "X" plus 9 characters.
void makeTempName(char* nameTemplate);
/// Seconds since 1970.
int64_t currentTime();
/// 0: this system has no drive letters.
int driveExists(char drive);
/// Changes nothing and answers 0: this system has no drive letters.
int selectDrive(char drive);
/// Splits `path` into drive ("C:"), directory (with its last separator),
/// base name and extension (from the first dot of the last component). Any
/// destination may be null; each must hold 200 characters.
void splitPath(const char* path, char* drive, char* directory, char* base, char* extension);

#endif
