// Throughput of the stream classes on generated input: File::getChar, a
// ToFromStream echoing into its own buffer, the tokenizer, and an archive
// round trip, against a plain fread loop as the floor.
//
// The input files (4 MB and 64 MB of C-like text) are written into a fresh
// temporary directory before the benchmarks run and removed afterwards.
#include "containers/OrdCollect.h"
#include "containers/String.h"
#include "streams/Archiver.h"
#include "streams/File.h"
#include "streams/ToFromStream.h"
#include "streams/TokenStream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {
// Each benchmark repeats one full pass over a file in a shared directory and turns the passes into
// a rate. main sets the directory name first, then writes the inputs, runs the registered
// benchmarks and deletes the directory. The benchmark argument is the link between the two halves:
// it picks the input file by its size in megabytes and also gives the byte count reported, so file
// size and argument must agree exactly. The archive benchmark takes a number of strings instead
// and writes its own file.
std::string benchDir;

std::string inputPath(int64_t megabytes) {
    return benchDir + "/input" + std::to_string(megabytes) + ".txt";
}

// Writes `megabytes` MB of source-like lines: words, numbers, punctuation,
// white space and line ends, so that every token class occurs.
bool makeInput(int64_t megabytes) {
    // Binary mode keeps the \r\n pairs and the byte count as written on every platform.
    std::FILE* out = std::fopen(inputPath(megabytes).c_str(), "wb");
    if (out == nullptr)
        return false;
    const int64_t total = megabytes * 1024 * 1024;
    int64_t written = 0;
    char line[160];
    for (unsigned i = 0; written < total; ++i) {
        // The moduli vary the digits while keeping the line far below 160 bytes. For i = 10000 the
        // line has value_27, compute(0, 3.25e4), table[16] and step 10000.
        int n = std::snprintf(line, sizeof line,
                              "    int value_%u = compute(%u, 3.25e%u) + table[%u]; // step %u\r\n",
                              i % 9973, i % 1000, i % 7, i % 64, i);
        if (n <= 0)
            break;
        // The last line is cut, possibly inside a token, so that the file ends at exactly total
        // bytes, 4194304 for 4 MB.
        int64_t take = total - written < n ? total - written : n;
        std::fwrite(line, 1, static_cast<std::size_t>(take), out);
        written += take;
    }
    return std::fclose(out) == 0 && written == total;
}

void BM_FreadFloor(benchmark::State& state) {
    const std::string path = inputPath(state.range(0));
    char buf[1024];
    for (auto _ : state) {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        if (in == nullptr) {
            state.SkipWithError("cannot open the input");
            return;
        }
        // Summing the bytes and handing the sum to DoNotOptimize keeps the compiler from dropping
        // the loop.
        unsigned sum = 0;
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, in)) != 0)
            for (std::size_t i = 0; i < n; ++i)
                sum += static_cast<unsigned char>(buf[i]);
        std::fclose(in);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1024 * 1024);
}

void BM_FileGetChar(benchmark::State& state) {
    const std::string path = inputPath(state.range(0));
    for (auto _ : state) {
        // A new File in each pass starts again at the first byte, so the cost of opening is part
        // of the time.
        File file;
        if (file.open(File::fileRead, path.c_str()) != 1) {
            state.SkipWithError("cannot open the input");
            return;
        }
        unsigned sum = 0;
        for (int c = file.getChar(); c >= 0; c = file.getChar())
            sum += static_cast<unsigned>(c);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1024 * 1024);
}

void BM_ToFromStreamEcho(benchmark::State& state) {
    const std::string path = inputPath(state.range(0));
    for (auto _ : state) {
        File file;
        if (file.open(File::fileRead, path.c_str()) != 1) {
            state.SkipWithError("cannot open the input");
            return;
        }
        ToFromStream echo(&file, nullptr);
        while (echo.getChar() >= 0) {
        }
        // The echo must hold the whole input. The largest size, 64 MB or 67108864 bytes, still
        // fits in 32 bits.
        if (echo.length != static_cast<uint32_t>(state.range(0) * 1024 * 1024)) {
            state.SkipWithError("the echo lost bytes");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1024 * 1024);
}

void BM_TokenStreamNextToken(benchmark::State& state) {
    const std::string path = inputPath(state.range(0));
    // Runs on across all passes, because the rate counter divides the total by the total elapsed
    // time.
    int64_t tokens = 0;
    for (auto _ : state) {
        File file;
        if (file.open(File::fileRead, path.c_str()) != 1) {
            state.SkipWithError("cannot open the input");
            return;
        }
        TokenStream reader;
        reader.setStreams(&file, nullptr);
        while (reader.nextToken() != 0)
            ++tokens;
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1024 * 1024);
    state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}

void BM_ArchiveRoundTrip(benchmark::State& state) {
    const std::string path = benchDir + "/round.arc";
    const auto count = static_cast<unsigned>(state.range(0));
    // Built once before the timed loop, so creating the strings is not measured.
    OrdCollect strings;
    char text[40];
    for (unsigned i = 0; i < count; ++i) {
        std::snprintf(text, sizeof text, "member string %u", i);
        strings.add(new String(text));
    }
    for (auto _ : state) {
        Archiver out(path.c_str());
        if (out.open(File::fileCreate) != 1) {
            state.SkipWithError("cannot create the archive");
            return;
        }
        out.storeObject(&strings);
        // The archive is closed before a second Archiver opens the same path to read it.
        out.close();
        Archiver in(path.c_str());
        if (in.open(File::fileRead) != 1) {
            state.SkipWithError("cannot open the archive");
            return;
        }
        Object* back = in.readObject(nullptr);
        in.close();
        OrdCollect* copy = kindCast<OrdCollect>(back);
        // Worked out before the teardown below, which empties and destroys the collection being
        // counted. An object of another kind gives a null copy and fails the check.
        bool whole = copy != nullptr && copy->count() == count;
        // Releasing the objects read back is left out of the time: first the elements, then the
        // collection itself.
        state.PauseTiming();
        if (copy != nullptr)
            copy->destroyAll();
        if (back != nullptr)
            back->destroy();
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the round trip lost objects");
            break;
        }
    }
    strings.destroyAll();
    // A string counts once per pass, though it is both stored and read.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The arguments must be sizes that main passes to makeInput; with another size the input cannot be
// opened and the benchmark is skipped with an error.
BENCHMARK(BM_FreadFloor)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileGetChar)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToFromStreamEcho)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TokenStreamNextToken)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond);
// 6,250 and 100,000 strings: the same ratio of 16 as 4 MB to 64 MB.
BENCHMARK(BM_ArchiveRoundTrip)->Arg(6250)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "zq-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real directory name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::printf("cannot make a temporary directory\n");
        return 1;
    }
    benchDir = pattern;
    int status = 0;
    if (!makeInput(4) || !makeInput(64)) {
        std::printf("cannot write the input files\n");
        status = 1;
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    // Reached after a failed makeInput too, so partial inputs go as well. Passing ec keeps a
    // failed removal from throwing, and the exit status stays as it was.
    std::filesystem::remove_all(benchDir, ec);
    return status;
}
