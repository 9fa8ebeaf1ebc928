// Fuzz target: any bytes as a dialog script, converted whole in both modes
// (the second run takes the first one's output files as its templates).
#include "Panelgen.h"

#include "support/FuzzScratch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const char headerTemplate[] = "// `file`.h\r\n/*`classes`*/\r\nclass `dialog` {\r\n/*`controls`*/\r\n};\r\n";
const char sourceTemplate[] =
    "/*`includes`*/\r\n`dialog`::`dialog`() : Dialog(/*`args`*/) {\r\n/*`source`*/\r\n}\r\n";

// The templates stay from input to input.
const char* const templates[] = {"dlgtmpl.h", "dlgtmpl.cpp", nullptr};

void writeFile(const char* name, const void* data, size_t size) {
    if (!FuzzScratch::writeFile(name, data, size))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The conversion writes into the current directory: each input runs in
    // a folder of its own, where the templates wait.
    FuzzScratch::prepare(argc, argv, "panelgen_fuzz_");
    FuzzScratch::visit();
    writeFile("dlgtmpl.h", headerTemplate, sizeof headerTemplate - 1);
    writeFile("dlgtmpl.cpp", sourceTemplate, sizeof sourceTemplate - 1);
    FuzzScratch::leave();
    FuzzScratch::silenceOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzScratch::visit();
    writeFile("input.dlg", data, size);
    const char* coordinates[] = {"panelgen", "input"};
    const char* resource[] = {"panelgen", "-r", "input"};
    Panelgen::run(2, coordinates);
    Panelgen::run(3, resource);
    std::fflush(stdout);
    // What a conversion wrote goes, so that every input starts alike.
    FuzzScratch::removeFiles(templates);
    FuzzScratch::leave();
    return 0;
}
