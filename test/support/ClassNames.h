// Names like a real project's classes, for tests of large tables.
#ifndef ZQ_TEST_SUPPORT_CLASSNAMES_H
#define ZQ_TEST_SUPPORT_CLASSNAMES_H

#include <cstdint>
#include <string>

/// Distinct names made of three of fifteen words (`AccountBufferCache`),
/// then with a number: String's hash gives them few distinct values, so in a
/// set they form long runs of occupied slots, as real class names do.
inline std::string className(uint32_t i) {
    static const char* const words[] = {"Account", "Buffer", "Cache",  "Dialog", "Event",
                                        "Frame",   "Graph",  "Handle", "Index",  "Journal",
                                        "Kernel",  "Ledger", "Matrix", "Node",   "Object"};
    const uint32_t n = sizeof words / sizeof words[0];
    std::string name = std::string(words[i % n]) + words[(i / n) % n] + words[(i / (n * n)) % n];
    if (i >= n * n * n)
        name += std::to_string(i / (n * n * n));
    return name;
}

#endif
