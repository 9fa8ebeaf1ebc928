// Helpers of the pagegen tests: memory streams and scratch directories.
#ifndef ZQ_PAGEGEN_TEST_TESTSUPPORT_H
#define ZQ_PAGEGEN_TEST_TESTSUPPORT_H

#include "streams/Stream.h"

#include <string>

/// The bytes of `s` (its whole length).
std::string contents(const Stream& s);
/// Replaces the data of `s` by `text` and seeks it to 0.
void fill(Stream& s, const std::string& text);
/// The bytes of the file `path`, or "<missing>".
std::string readFile(const std::string& path);
/// Writes `text` to the file `path`.
void writeFile(const std::string& path, const std::string& text);

/// A fresh directory made current for the test's lifetime and removed after.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::string& path() const { return dir; }

private:
    std::string dir;
    std::string previous;
};

#endif
