// Fuzz target: any bytes as word.def and as a documentation file.
//
// The input is split at its first NUL byte: the bytes before it are the
// definition file, the bytes after it the documentation file. Both are
// formatted twice: in memory, and end to end by the program in a scratch
// directory (patterns, lookups ignoring case, classes.out and its cut).
#include "Definitions.h"
#include "Formatter.h"
#include "PageGen.h"

#include "streams/Stream.h"
#include "streams/TokenStream.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
void writeFile(const char* name, const uint8_t* data, size_t size) {
    if (FILE* f = std::fopen(name, "wb")) {
        if (size != 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

// Turns `arg` (a path, or "-flag=path") into an absolute one, so that the
// corpus and the findings stay where the caller meant after the change of
// directory. The strings live for the whole run.
char* absolute(char* arg, const std::string& cwd) {
    static const char* const pathFlags[] = {
        "-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-seed_inputs="};
    std::string text(arg);
    size_t at = 0;
    if (text[0] == '-') {
        at = std::string::npos;
        for (const char* flag : pathFlags)
            if (text.compare(0, std::strlen(flag), flag) == 0)
                at = std::strlen(flag);
        if (at == std::string::npos)
            return arg;
    }
    if (at >= text.size() || text[at] == '/')
        return arg;
    static std::vector<std::unique_ptr<std::string>> kept;
    kept.push_back(std::make_unique<std::string>(text.substr(0, at) + cwd + "/" + text.substr(at)));
    return &(*kept.back())[0];
}

// Made under the system's temporary folder (TMPDIR when set).
std::string scratch;

// The scratch directory goes when the run ends normally.
void removeScratch() {
    for (const char* name : {"word.def", "Doc.DOC", "doc.txt", "classes.out"})
        unlink((scratch + "/" + name).c_str());
    rmdir(scratch.c_str());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The program writes its files into the current directory, so the run
    // moves into a scratch directory; its messages go to standard output.
    char here[4096];
    if (getcwd(here, sizeof here) == nullptr)
        std::abort();
    for (int i = 1; i < *argc; ++i)
        (*argv)[i] = absolute((*argv)[i], here);
    std::error_code ec;
    scratch = (std::filesystem::temp_directory_path(ec) / "pagegen-fuzz-XXXXXX").string();
    if (ec || mkdtemp(scratch.data()) == nullptr || chdir(scratch.c_str()) != 0)
        std::abort();
    std::atexit(removeScratch);
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    size_t defSize = nul != nullptr ? static_cast<size_t>(nul - data) : size;
    const uint8_t* doc = nul != nullptr ? nul + 1 : data + size;
    size_t docSize = static_cast<size_t>(data + size - doc);

    {
        Definitions definitions;
        TokenStream tokens;
        Stream input;
        if (defSize != 0)
            input.write(data, static_cast<uint32_t>(defSize));
        definitions.readStream(tokens, input);
        Stream text;
        if (docSize != 0)
            text.write(doc, static_cast<uint32_t>(docSize));
        Stream output;
        Formatter formatter(definitions, output);
        formatter.formatStream(tokens, text);
        // A second pass starts with the class name of the first.
        formatter.formatStream(tokens, text);
    }

    writeFile("word.def", data, defSize);
    writeFile("Doc.DOC", doc, docSize);
    writeFile("doc.txt", doc, docSize);
    char program[] = "pagegen";
    char pattern[] = "*.DOC";
    char other[] = "doc.txt";
    char* argv[] = {program, pattern, other, nullptr};
    PageGen gen;
    gen.run(3, argv);
    std::fflush(stdout);
    return 0;
}
