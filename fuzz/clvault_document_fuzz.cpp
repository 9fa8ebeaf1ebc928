// Fuzz target: any bytes as a class unit's header and source (split at the
// first NUL byte), parsed and documented as `clvault -d` does, then again
// with every member listed (`-d -m`).
#include "unit/BrowseFile.h"

#include "support/FuzzScratch.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::string unitName;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    unitName = std::string(FuzzScratch::create("clvault_document_fuzz_")) + "/unit";
    // The member analysis prints its diagnostics on standard output.
    FuzzScratch::silenceOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzScratch::writeSplitAtNul((unitName + ".h").c_str(), (unitName + ".cpp").c_str(), data,
                                 size);

    BrowseFile* unit = new BrowseFile();
    unit->name.put(unitName.c_str());
    if (unit->parseHeader()) {
        // The source is parsed by the first lookup of a definition.
        unit->writeDocumentation(0);
        unit->name.put(unitName.c_str());
        unit->writeDocumentation(1);
    }
    unit->destroy();
    std::fflush(stdout);
    return 0;
}
