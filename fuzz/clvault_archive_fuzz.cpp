// Fuzz target: any bytes as a class archive. The unit loads it whole or not
// at all; a unit that loaded is restored (header and source expanded from
// what was read), archived again and destroyed, and must neither leak nor
// free twice. The first byte, when odd, gives the unit a base class first,
// so the archive must also agree with bases already known.
#include "BrowseFile.h"

#include "containers/String.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace {

void writeFile(const char* name, const void* data, size_t size) {
    FILE* file = std::fopen(name, "wb");
    if (file == nullptr)
        std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

char scratch[512];

// Removes what a run wrote, so that every input starts alike.
void removeOutputs() {
    DIR* dir = opendir(".");
    if (dir == nullptr)
        return;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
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

// At exit: the scratch directory and what is left in it.
void removeScratch() {
    removeOutputs();
    if (chdir("..") == 0)
        rmdir(scratch);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The archive is read from and the files restored into the current
    // directory: give it one of its own, after making the paths given to
    // libFuzzer independent of it.
    static char start[4096];
    if (getcwd(start, sizeof start) == nullptr)
        std::abort();
    static char** arguments = absoluteArguments(*argc, *argv, start);
    *argv = arguments;
    const char* base = std::getenv("TMPDIR");
    std::snprintf(scratch, sizeof scratch, "%s/clvault_archive_fuzz_XXXXXX",
                  base != nullptr && base[0] != 0 ? base : P_tmpdir);
    if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0)
        std::abort();
    std::atexit(removeScratch);
    unsetenv("BROWSE");
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    writeFile("unit.arc", data + 1, size - 1);
    BrowseFile* unit = new BrowseFile();
    unit->name.put("unit");
    if (data[0] & 1)
        unit->baseClasses.add(new String("Base"));
    unit->flags |= BrowseFile::unloaded;
    // An archive without a source part loads its header part only.
    unit->loadArchive();
    if (unit->headerSkeleton != nullptr) {
        unit->requestHeader(1);
        unit->requestSource(unit->sourceMembers != nullptr ? 1 : 0);
        unit->restoreFiles(nullptr, nullptr);
        unit->name.put("again");
        unit->archiveTime = 0;
        unit->changeTime = 1;
        unit->saveArchive(1);
    }
    unit->destroy();
    std::fflush(stdout);
    removeOutputs();
    return 0;
}
