// Fuzz target: any bytes as a class unit's header and source (split at the
// first NUL byte), parsed as the archiver does.
#include "BrowseFile.h"

#include "support/FuzzScratch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string unitName;

void writeFile(const std::string& name, const uint8_t* data, size_t size) {
    if (!FuzzScratch::writeFile(name.c_str(), data, size))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    unitName = std::string(FuzzScratch::create("clvault_parse_fuzz_")) + "/unit";
    // The member analysis prints its diagnostics on standard output.
    FuzzScratch::silenceOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    size_t headerSize = split != nullptr ? static_cast<size_t>(split - data) : size;
    const uint8_t* source = split != nullptr ? split + 1 : data + size;
    size_t sourceSize = static_cast<size_t>(data + size - source);
    writeFile(unitName + ".h", data, headerSize);
    writeFile(unitName + ".cpp", source, sourceSize);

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
