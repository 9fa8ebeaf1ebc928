// The library's one routine for raw buffers and its out-of-memory policy.
#ifndef ZQ_OBJECT_MEMORY_H
#define ZQ_OBJECT_MEMORY_H

#include <csetjmp>
#include <cstddef>

class Object;

/// Allocates (`block` null), resizes keeping the contents, or with `size` 0
/// releases `block` and returns null. Never returns null for a non-zero
/// size: on failure it asks the installed out-of-memory function and retries
/// while that answers non-zero; otherwise it jumps to the recovery point armed
/// by `catchMemoryFailure`, or prints "out of memory\n" and exits with status 1.
void* reallocate(void* block, unsigned size);

/// Installs the out-of-memory function `fn` with its `owner`, replacing the
/// previous pair. `fn` is consulted only while `owner` is not null; it
/// answers non-zero when it freed memory and the allocation is to be retried.
void setMemoryHandler(Object* owner, int (*fn)(Object* owner));

/// Arms the recovery point for `code` (non-zero) and yields the buffer that
/// `catchMemoryFailure` jumps through. Used by that macro only.
std::jmp_buf* armMemoryRecovery(int code);
/// Disarms the recovery point.
void disarmMemoryRecovery();

/// Arms a recovery point like `setjmp`: evaluates to 0 at once, and to `code`
/// when a later allocation fails with no out-of-memory function installed.
/// Use it only as a whole condition (`if (catchMemoryFailure(7) != 0)`, or
/// `switch`), in a function that is still running when the jump comes.
/// The jump is a `longjmp`: it skips the destructors of every object between
/// the failing allocation and the recovery point, so nothing that owns
/// resources may live in the frames it crosses.
#define catchMemoryFailure(code) setjmp(*armMemoryRecovery(code))

/// Replaces the C library's realloc used by `reallocate` (null restores it).
/// Meant for tests that need an allocation to fail.
void setRawReallocator(void* (*fn)(void* block, std::size_t size));

#endif
