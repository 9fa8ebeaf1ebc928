// Raw buffer allocation with the library's out-of-memory policy.
#include "object/Memory.h"

#include "object/Object.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Serves buffer requests through one loop that retries, jumps or exits when an allocation fails,
// steered by the process-wide variables here. An installed handler is asked first, the recovery
// point counts only without one, and exiting is what remains.
Object* handlerOwner = nullptr;
int (*handlerFunction)(Object*) = nullptr;
std::jmp_buf recoveryPoint;
int recoveryCode = 0;
void* (*rawReallocator)(void*, std::size_t) = nullptr;

void* rawRealloc(void* block, std::size_t size) {
    if (rawReallocator != nullptr)
        return rawReallocator(block, size);
    return std::realloc(block, size);
}
} // namespace

void* reallocate(void* block, unsigned size) {
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    for (;;) {
        void* result = rawRealloc(block, size);
        if (result != nullptr)
            return result;
        // A handler that answers 0 goes on to the exit below even while a recovery point is armed,
        // because the jump sits in the else branch.
        if (handlerOwner != nullptr && handlerFunction != nullptr) {
            if (handlerFunction(handlerOwner) != 0)
                continue;
        } else if (recoveryCode != 0) {
            std::longjmp(recoveryPoint, recoveryCode);
        }
        printError("out of memory\n");
        std::fflush(stdout);
        std::exit(1);
    }
}

void setMemoryHandler(Object* owner, int (*fn)(Object*)) {
    handlerOwner = owner;
    handlerFunction = fn;
}

std::jmp_buf* armMemoryRecovery(int code) {
    recoveryCode = code;
    return &recoveryPoint;
}

void disarmMemoryRecovery() { recoveryCode = 0; }

void setRawReallocator(void* (*fn)(void*, std::size_t)) { rawReallocator = fn; }
