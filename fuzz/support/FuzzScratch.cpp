// The scratch folder of a fuzz target, and the file chores around it.
#include "support/FuzzScratch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

// Plain arrays, which the exit handler can use whatever the order in which
// objects are destroyed.
char scratch[4096];
char beforeVisit[4096];

// Whether an input is running in the folder.
bool visiting = false;

void removeScratch() {
    // Out of the folder before it goes (an input may have ended the run);
    // it goes all the same if the way back is gone.
    std::error_code ec;
    if (visiting)
        std::filesystem::current_path(beforeVisit, ec);
    std::filesystem::remove_all(scratch, ec);
}

std::string currentDirectory() {
    char here[4096];
    if (getcwd(here, sizeof here) == nullptr)
        std::abort();
    return here;
}

// `path` as seen from `directory`; absolute and empty paths are kept.
std::string absolute(const std::string& directory, const std::string& path) {
    if (path.empty() || path[0] == '/')
        return path;
    return directory + "/" + path;
}

// The strings put into argv: a deque keeps them in place as it grows.
std::deque<std::string>& kept() {
    static std::deque<std::string> strings;
    return strings;
}

} // namespace

const char* FuzzScratch::create(const char* prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] != 0 ? base : P_tmpdir) + "/" + prefix + "XXXXXX";
    pattern = absolute(currentDirectory(), pattern);
    if (pattern.size() >= sizeof scratch)
        std::abort();
    std::strcpy(scratch, pattern.c_str());
    if (mkdtemp(scratch) == nullptr)
        std::abort();
    std::atexit(removeScratch);
    return scratch;
}

const char* FuzzScratch::prepare(int* argc, char*** argv, const char* prefix) {
    absolutePaths(*argc, *argv);
    return create(prefix);
}

void FuzzScratch::visit() {
    if (getcwd(beforeVisit, sizeof beforeVisit) == nullptr || chdir(scratch) != 0)
        std::abort();
    visiting = true;
}

void FuzzScratch::leave() {
    if (chdir(beforeVisit) != 0)
        std::abort();
    visiting = false;
}

void FuzzScratch::absolutePaths(int argc, char** argv) {
    static const char* const pathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict="};
    static const char seedInputs[] = "-seed_inputs=";
    std::string here = currentDirectory();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string result;
        if (arg.empty() || arg[0] != '-') {
            result = absolute(here, arg);
        } else if (arg.compare(0, sizeof seedInputs - 1, seedInputs) == 0) {
            // A list of files, each one made absolute, or "@" and the file
            // that holds the list.
            size_t at = sizeof seedInputs - 1;
            result = seedInputs;
            if (arg.compare(at, 1, "@") == 0) {
                result += "@" + absolute(here, arg.substr(at + 1));
                at = std::string::npos;
            }
            for (bool first = true; at <= arg.size(); first = false) {
                size_t comma = arg.find(',', at);
                if (comma == std::string::npos)
                    comma = arg.size();
                result += (first ? "" : ",") + absolute(here, arg.substr(at, comma - at));
                at = comma + 1;
            }
        } else {
            result = arg;
            for (const char* flag : pathFlags) {
                size_t n = std::strlen(flag);
                if (arg.compare(0, n, flag) == 0)
                    result = flag + absolute(here, arg.substr(n));
            }
        }
        if (result != arg) {
            kept().push_back(result);
            argv[i] = &kept().back()[0];
        }
    }
}

void FuzzScratch::removeFiles(const char* const* keep) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(scratch, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        bool keepIt = false;
        for (const char* const* k = keep; k != nullptr && *k != nullptr; ++k)
            keepIt = keepIt || name == *k;
        std::error_code ignored;
        if (!keepIt)
            std::filesystem::remove_all(it->path(), ignored);
    }
}

bool FuzzScratch::writeFile(const char* name, const void* data, size_t size) {
    FILE* file = std::fopen(name, "wb");
    if (file == nullptr)
        return false;
    bool whole = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && whole;
}

void FuzzScratch::writeSplitAtNul(const char* first, const char* second, const void* data,
                                  size_t size) {
    const char* bytes = static_cast<const char*>(data);
    const char* split = size != 0 ? static_cast<const char*>(std::memchr(bytes, 0, size)) : nullptr;
    const size_t firstSize = split != nullptr ? static_cast<size_t>(split - bytes) : size;
    const size_t rest = split != nullptr ? size - firstSize - 1 : 0;
    if (!writeFile(first, bytes, firstSize) || !writeFile(second, bytes + size - rest, rest))
        std::abort();
}

void FuzzScratch::silenceOutput() {
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
}
