// The class archiver's entry: banner, options and the loop over the units.
#include "Clvault.h"

#include <cstdio>

namespace {

void printBanner() {
    std::printf("Vantrel clvault class archiver V1.1\n");
    std::printf("Copyright (C) Vantrel. All rights reserved.\n\n");
}

void printUsage() {
    std::printf("Usage: clvault [-a] [-u] [-h] [-e file] files...\n");
    std::printf("\t-a archive files\n");
    std::printf("\t-u unarchive files\n");
    std::printf("\t-h unarchive header\n");
    std::printf("\t-d document class\n");
    std::printf("\t-e use environment file for archival\n");
    std::printf("Usage: clvault file\n");
    std::printf("\tupdate environment file\n");
}

} // namespace

int runClvault(int argc, char** argv) {
    (void)argv;
    printBanner();
    if (argc < 2) {
        printUsage();
        return 0;
    }
    return 0;
}
