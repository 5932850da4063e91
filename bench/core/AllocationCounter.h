#pragma once
// Counts the heap allocations made on the calling thread. The benchmark binary
// puts its own malloc family in front of the C library's (AllocationCounter.cpp),
// so every allocation of the process passes here, the platform's strings included.
#include <cstdint>

namespace rob::bench {

std::uint64_t AllocationsOnThisThread() noexcept;

}  // namespace rob::bench
