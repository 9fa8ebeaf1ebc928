// Fuzz target: any bytes as a dialog script, converted whole in both modes
// (the second run takes the first one's output files as its templates).
#include "../tools/panelgen/Panelgen.h"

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

// A copy of `path` that still names it after the change of directory.
char* absolute(const char* directory, const char* path) {
    size_t length = std::strlen(directory) + std::strlen(path) + 2;
    char* result = static_cast<char*>(std::malloc(length));
    if (result == nullptr)
        std::abort();
    if (path[0] == '/')
        std::snprintf(result, length, "%s", path);
    else
        std::snprintf(result, length, "%s/%s", directory, path);
    return result;
}

// The arguments, with the corpus folders and the paths of the flags that
// name files made absolute (libFuzzer reads them after this returns).
char** absoluteArguments(int argc, char** argv, const char* directory) {
    static const char* const pathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict="};
    char** result = static_cast<char**>(std::calloc(static_cast<size_t>(argc) + 1, sizeof(char*)));
    if (result == nullptr)
        std::abort();
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        result[i] = argv[i];
        if (i > 0 && arg[0] != '-') {
            result[i] = absolute(directory, arg);
            continue;
        }
        for (const char* flag : pathFlags) {
            size_t n = std::strlen(flag);
            if (std::strncmp(arg, flag, n) == 0 && arg[n] != '/' && arg[n] != 0) {
                char* path = absolute(directory, arg + n);
                result[i] = static_cast<char*>(std::malloc(n + std::strlen(path) + 1));
                if (result[i] == nullptr)
                    std::abort();
                std::memcpy(result[i], flag, n);
                std::strcpy(result[i] + n, path);
                std::free(path);
            }
        }
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The conversion writes into the current directory: give it one of its
    // own, after making the paths given to libFuzzer independent of it.
    static char start[4096];
    if (getcwd(start, sizeof start) == nullptr)
        std::abort();
    static char** arguments = absoluteArguments(*argc, *argv, start);
    *argv = arguments;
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
