// Throughput of the class scanners over the real-code corpus: parseHeader
// and parseSource of every header/source pair, against the tokenizer alone
// reading the same files as the floor.
#include "unit/BrowseFile.h"
#include "unit/Thunk.h"
#include "reading/TokenTables.h"

#include "streams/File.h"
#include "streams/TokenStream.h"
#include "streams/Tokens.h"
#include "support/CorpusPairs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

struct Pair {
    std::string base; // path without extension
    std::string header;
    std::string source;
    int64_t bytes = 0;
};

std::vector<Pair> loadPairs() {
    std::vector<Pair> pairs;
    const fs::path root = fs::path(ZQ_CORPUS_DIR) / "cxx";
    for (const CorpusPair& row : corpusPairs(root.string())) {
        fs::path h = row.headerPath;
        fs::path s = row.sourcePath;
        std::error_code ec;
        if (!fs::exists(h, ec) || !fs::exists(s, ec) || s.extension() != ".cpp")
            continue;
        Pair p;
        p.base = (h.parent_path() / h.stem()).string();
        p.header = h.string();
        p.source = s.string();
        p.bytes = static_cast<int64_t>(fs::file_size(h) + fs::file_size(s));
        pairs.push_back(p);
    }
    return pairs;
}

const std::vector<Pair>& pairs() {
    static const std::vector<Pair> loaded = loadPairs();
    return loaded;
}

// The member analysis prints diagnostics; they go to /dev/null while timed.
class QuietOutput {
public:
    QuietOutput() {
        std::fflush(stdout);
        saved = dup(1);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            close(null);
        }
    }
    ~QuietOutput() {
        std::fflush(stdout);
        if (saved >= 0) {
            dup2(saved, 1);
            close(saved);
        }
    }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

private:
    int saved = -1;
};

void BM_ParseUnits(benchmark::State& state) {
    if (pairs().empty()) {
        state.SkipWithError("corpus not present");
        return;
    }
    int64_t bytes = 0;
    QuietOutput quiet;
    for (auto _ : state) {
        for (const Pair& p : pairs()) {
            BrowseFile* unit = new BrowseFile();
            unit->name.put(p.base.c_str());
            if (unit->parseHeader())
                unit->parseSource();
            benchmark::DoNotOptimize(unit->headerMembers);
            unit->destroy();
            bytes += p.bytes;
        }
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ParseUnits)->Unit(benchmark::kMillisecond);

// Every token of both files of every pair read by a `Reader` under the
// class-body token set, echoing into its own buffer as the scanners do;
// `folding` turns the member records' folding reader on.
template <class Reader> void tokenizeAll(benchmark::State& state, bool folding) {
    if (pairs().empty()) {
        state.SkipWithError("corpus not present");
        return;
    }
    buildTokenTables();
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const Pair& p : pairs()) {
            for (const std::string* path : {&p.header, &p.source}) {
                File file(path->c_str());
                if (!file.open(File::fileRead))
                    continue;
                Reader stream;
                if (folding)
                    stream.flags |= Thunk::skipComments;
                stream.setStreams(&file, nullptr);
                stream.tokens = headTokens;
                int count = 0;
                while (stream.nextToken() != tokenEnd)
                    ++count;
                benchmark::DoNotOptimize(count);
                file.close();
            }
            bytes += p.bytes;
        }
    }
    state.SetBytesProcessed(bytes);
}

// The floor: the library's token stream alone.
void BM_TokenizerFloor(benchmark::State& state) {
    tokenizeAll<TokenStream>(state, false);
}
BENCHMARK(BM_TokenizerFloor)->Unit(benchmark::kMillisecond);

// The same with the folding reader of the member records (comments,
// preprocessor lines and literals folded).
void BM_FoldingTokenizer(benchmark::State& state) {
    tokenizeAll<Thunk>(state, true);
}
BENCHMARK(BM_FoldingTokenizer)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
