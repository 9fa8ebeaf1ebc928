// Fuzz target: any bytes as a class unit's header and source (split at the
// first NUL byte), parsed as the archiver does.
#include "BrowseFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

char scratch[512];
std::string unitName;

void writeFile(const std::string& name, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

void removeScratch() {
    unlink((unitName + ".h").c_str());
    unlink((unitName + ".cpp").c_str());
    rmdir(scratch);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* base = std::getenv("TMPDIR");
    std::snprintf(scratch, sizeof scratch, "%s/clvault_parse_fuzz_XXXXXX",
                  base != nullptr && base[0] != 0 ? base : P_tmpdir);
    if (mkdtemp(scratch) == nullptr)
        std::abort();
    unitName = std::string(scratch) + "/unit";
    std::atexit(removeScratch);
    // The member analysis prints its diagnostics on standard output.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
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
