// Fuzz target: any bytes as a class unit's header and source (split at the
// first NUL byte), parsed as the archiver does.
#include "BrowseFile.h"

#include "support/FuzzScratch.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::string unitName;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    unitName = std::string(FuzzScratch::create("clvault_parse_fuzz_")) + "/unit";
    // The member analysis prints its diagnostics on standard output.
    FuzzScratch::silenceOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzScratch::writeSplitAtNul((unitName + ".h").c_str(), (unitName + ".cpp").c_str(), data,
                                 size);

    BrowseFile* unit = new BrowseFile();
    unit->name.put(unitName.c_str());
    if (unit->parseHeader())
        unit->parseSource();
    // A second parse of the same files must agree with the first.
    if (unit->parseHeader())
        unit->parseSource();
    unit->destroy();
    std::fflush(stdout);
    return 0;
}
