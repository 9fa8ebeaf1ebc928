// Tests of reallocate and the out-of-memory policy.
#include "object/Memory.h"
#include "object/Object.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Drives reallocate through its failure policy by swapping in an allocator that fails a chosen
// number of times. A test installs the handler or recovery point it needs, sets failuresLeft last,
// and reads the outcome from the result, handlerCalls, a jump or the exit status. The fixture then
// resets the shared state.
int failuresLeft = 0;
void* failingRealloc(void* block, std::size_t size) {
    if (failuresLeft > 0) {
        --failuresLeft;
        return nullptr;
    }
    return std::realloc(block, size);
}

int handlerCalls = 0;
int freeingHandler(Object*) {
    ++handlerCalls;
    return 1;
}
int givingUpHandler(Object*) {
    ++handlerCalls;
    return 0;
}

struct MemoryPolicy : testing::Test {
    // The policy lives in process-wide variables, so a handler left installed would point at an
    // owner that died with its test.
    void TearDown() override {
        setRawReallocator(nullptr);
        setMemoryHandler(nullptr, nullptr);
        disarmMemoryRecovery();
        failuresLeft = 0;
        handlerCalls = 0;
    }
};

} // namespace

TEST_F(MemoryPolicy, ZeroSizeReleases) {
    EXPECT_EQ(reallocate(nullptr, 0), nullptr);
    void* block = reallocate(nullptr, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reallocate(block, 0), nullptr);
}

TEST_F(MemoryPolicy, ResizeKeepsContents) {
    char* block = static_cast<char*>(reallocate(nullptr, 4));
    // The 4 bytes include the terminator, which the string comparison after the resize depends on.
    std::memcpy(block, "abc", 4);
    block = static_cast<char*>(reallocate(block, 4000));
    EXPECT_STREQ(block, "abc");
    reallocate(block, 0);
}

TEST_F(MemoryPolicy, HandlerThatFreesMemoryLetsTheRetrySucceed) {
    Object owner;
    setMemoryHandler(&owner, freeingHandler);
    setRawReallocator(failingRealloc);
    // Attempts one and two fail and each calls the handler; the third reaches the real realloc,
    // hence two calls.
    failuresLeft = 2;
    void* block = reallocate(nullptr, 64);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(handlerCalls, 2);
    reallocate(block, 0);
}

TEST_F(MemoryPolicy, HandlerWithoutOwnerIsNotConsulted) {
    setMemoryHandler(nullptr, freeingHandler);
    setRawReallocator(failingRealloc);
    failuresLeft = 1;
    // The exit happens in a child process, so the test run itself goes on.
    EXPECT_EXIT(reallocate(nullptr, 64), testing::ExitedWithCode(1), "");
}

using MemoryPolicyDeathTest = MemoryPolicy;

TEST_F(MemoryPolicyDeathTest, GivingUpPrintsOutOfMemoryAndExitsWithOne) {
    EXPECT_EXIT(
        {
            Object owner;
            setMemoryHandler(&owner, givingUpHandler);
            setRawReallocator(failingRealloc);
            failuresLeft = 1;
            // The message goes to standard output; copy it to standard error
            // where the death test can see it.
            std::fflush(stdout);
            dup2(2, 1);
            reallocate(nullptr, 64);
        },
        testing::ExitedWithCode(1), "^out of memory\n$");
}

TEST_F(MemoryPolicy, RecoveryPointReceivesTheCode) {
    setRawReallocator(failingRealloc);
    // A plain local changed after setjmp has an indeterminate value once longjmp returns; volatile
    // keeps it readable.
    volatile int reached = 0;
    if (catchMemoryFailure(7) != 0) {
        reached = 7;
    } else {
        failuresLeft = 1;
        reallocate(nullptr, 64);
        reached = -1; // not reached: the failed allocation jumps back
    }
    EXPECT_EQ(reached, 7);
}

TEST_F(MemoryPolicy, HandlerTakesPrecedenceOverRecoveryPoint) {
    Object owner;
    setMemoryHandler(&owner, freeingHandler);
    setRawReallocator(failingRealloc);
    volatile int jumped = 0;
    if (catchMemoryFailure(3) != 0) {
        jumped = 1;
    } else {
        // The single failure goes to the handler, whose non-zero answer leads to a retry that
        // succeeds, so the armed jump is never taken.
        failuresLeft = 1;
        void* block = reallocate(nullptr, 8);
        reallocate(block, 0);
    }
    EXPECT_EQ(jumped, 0);
    EXPECT_EQ(handlerCalls, 1);
}
