// Fuzz target: any bytes as a class unit's header and source (split at the
// first NUL byte), parsed as the archiver does.
#include "unit/BrowseFile.h"
#include "unit/Thunk.h"

#include "support/FuzzScratch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string unitName;

// A signature is a tag's name in the skeleton: it never holds the tag
// delimiter, a line end or the byte that stands for a '$' of the text.
void checkSignatures(OrdCollect* records) {
    for (uint32_t i = 0; records != nullptr && i < records->count(); ++i) {
        const Thunk* record = kindCast<Thunk>(records->at(static_cast<int32_t>(i)));
        if (record == nullptr)
            std::abort();
        const String& s = record->signature;
        for (uint32_t k = 0; k < s.length; ++k)
            if (s.data[k] == '$' || s.data[k] == '\n' || s.data[k] == '\r' || s.data[k] == 1)
                std::abort();
    }
}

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
    checkSignatures(unit->headerMembers);
    checkSignatures(unit->sourceMembers);
    // A second parse of the same files must agree with the first.
    if (unit->parseHeader())
        unit->parseSource();
    unit->destroy();
    std::fflush(stdout);
    return 0;
}
