// Helpers of the pagegen tests: memory streams and scratch directories.
#ifndef ZQ_PAGEGEN_TEST_TESTSUPPORT_H
#define ZQ_PAGEGEN_TEST_TESTSUPPORT_H

#include "support/ScratchDir.h"
#include "support/StreamText.h"

#include <string>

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
    const std::string& path() const { return dir.root(); }

private:
    ScratchDir dir;
    std::string previous;
};

#endif
