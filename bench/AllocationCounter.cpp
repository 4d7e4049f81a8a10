/*
 * Routes scalar and array new through one counting function over malloc, with matching deletes
 * over free; freeing does not lower the count, so callers subtract two readings.
 */
#include "bench/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

// Benchmarks run on one thread; a plain counter keeps the hook cheap.
std::uint64_t g_allocations = 0;

void* CountedAllocate(std::size_t size) {
    ++g_allocations;
    // malloc(0) may return null, which would look like exhaustion here, so zero becomes one byte.
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

}  // namespace

std::uint64_t AllocationCount() { return g_allocations; }

void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
