// Outputs that could not be written whole.
#include "WriteFailure.h"

#include <cstdio>

namespace {
unsigned failures = 0;
} // namespace

void reportWriteFailure(const char* fileName) {
    std::printf("cannot write `%s'\n", fileName);
    ++failures;
}

unsigned writeFailures() { return failures; }
