// Fuzz target: any bytes as a dialog script, converted whole in both modes
// (the second run takes the first one's output files as its templates).
#include "Panelgen.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace {

const char headerTemplate[] = "// `file`.h\r\n/*`classes`*/\r\nclass `dialog` {\r\n/*`controls`*/\r\n};\r\n";
const char sourceTemplate[] =
    "/*`includes`*/\r\n`dialog`::`dialog`() : Dialog(/*`args`*/) {\r\n/*`source`*/\r\n}\r\n";

void writeFile(const char* name, const void* data, size_t size) {
    FILE* file = std::fopen(name, "wb");
    if (file == nullptr)
        std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

// Removes what a conversion wrote, so that every input starts alike.
void removeOutputs() {
    DIR* dir = opendir(".");
    if (dir == nullptr)
        return;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 ||
            std::strcmp(name, "dlgtmpl.h") == 0 || std::strcmp(name, "dlgtmpl.cpp") == 0)
            continue;
        unlink(name);
    }
    closedir(dir);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The conversion writes into the current directory: give it one of its own.
    const char* base = std::getenv("TMPDIR");
    char pattern[512];
    std::snprintf(pattern, sizeof pattern, "%s/panelgen_fuzz_XXXXXX",
                  base != nullptr && base[0] != 0 ? base : P_tmpdir);
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0)
        std::abort();
    writeFile("dlgtmpl.h", headerTemplate, sizeof headerTemplate - 1);
    writeFile("dlgtmpl.cpp", sourceTemplate, sizeof sourceTemplate - 1);
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFile("input.dlg", data, size);
    const char* coordinates[] = {"panelgen", "input"};
    const char* resource[] = {"panelgen", "-r", "input"};
    Panelgen::run(2, coordinates);
    Panelgen::run(3, resource);
    std::fflush(stdout);
    removeOutputs();
    return 0;
}
