#include "bench/core/AllocationCounter.h"

#include <cstddef>

// The C library's own entry points, which these forward to.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
}

namespace {
// Per thread, so that counting adds no sharing between benchmark threads.
thread_local std::uint64_t allocations = 0;
}  // namespace

extern "C" {
void* malloc(std::size_t size) {
  ++allocations;
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  ++allocations;
  return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
  ++allocations;
  return __libc_realloc(block, size);
}
void free(void* block) { __libc_free(block); }
}

namespace rob::bench {

std::uint64_t AllocationsOnThisThread() noexcept { return allocations; }

}  // namespace rob::bench
