// Counts the library's raw allocations, for tests of buffer growth.
#ifndef ZQ_TEST_SUPPORT_ALLOCATIONS_H
#define ZQ_TEST_SUPPORT_ALLOCATIONS_H

#include "object/Memory.h"

#include <cstdint>
#include <cstdlib>

/// While it lives, every block that `reallocate` obtains or resizes is
/// counted: `calls` of the raw routine, the `bytes` they asked for and the
/// `largest` block asked for.
class CountedAllocations {
public:
    CountedAllocations() {
        current() = this;
        setRawReallocator(&counted);
    }
    ~CountedAllocations() {
        setRawReallocator(nullptr);
        current() = nullptr;
    }
    CountedAllocations(const CountedAllocations&) = delete;
    CountedAllocations& operator=(const CountedAllocations&) = delete;

    uint64_t calls = 0;
    uint64_t bytes = 0;
    uint64_t largest = 0;

private:
    static CountedAllocations*& current() {
        static CountedAllocations* counter = nullptr;
        return counter;
    }
    static void* counted(void* block, std::size_t size) {
        if (CountedAllocations* c = current()) {
            ++c->calls;
            c->bytes += size;
            if (size > c->largest)
                c->largest = size;
        }
        return std::realloc(block, size);
    }
};

#endif
