// Runs a fuzz target's entry point once on each file named, without
// fuzzing: the seeds and the kept regression inputs, replayed by the tests of
// the ordinary and the sanitizer builds.
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
    // Read before the target's set-up, which may change the directory.
    std::vector<std::vector<uint8_t>> inputs;
    for (int i = 1; i < argc; ++i) {
        std::FILE* f = std::fopen(argv[i], "rb");
        if (f == nullptr) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        std::vector<uint8_t> bytes;
        uint8_t block[4096];
        for (size_t n; (n = std::fread(block, 1, sizeof block, f)) != 0;)
            bytes.insert(bytes.end(), block, block + n);
        std::fclose(f);
        inputs.push_back(bytes);
    }
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);
    for (const std::vector<uint8_t>& bytes : inputs) {
        static const uint8_t none = 0;
        LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
    }
    std::fprintf(stderr, "%zu inputs replayed\n", inputs.size());
    return 0;
}
