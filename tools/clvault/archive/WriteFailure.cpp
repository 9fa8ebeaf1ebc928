// Outputs that could not be written whole, and inputs that are no files.
#include "archive/WriteFailure.h"

#include "streams/File.h"

#include <cstdio>

namespace {
unsigned failures = 0;
} // namespace

void reportWriteFailure(const char* fileName) {
    std::printf("cannot write `%s'\n", fileName);
    ++failures;
}

void reportOutputFailure(File& file) {
    if (!file.createFailed()) {
        reportWriteFailure(file.name.text());
        return;
    }
    std::printf("cannot create `%s'\n", file.name.text());
    ++failures;
}

void reportRefusedInput(const char* name) {
    std::printf("`%s' is not a regular file\n", name);
    ++failures;
}

unsigned writeFailures() { return failures; }
