#pragma once
// The process's memory, for the soak's report: heap bytes in use (from the
// sanitizer's allocator when one runs, else from the C library) and resident bytes.
#include <cstdint>

namespace rob::soak {

std::uint64_t HeapInUse();
std::uint64_t Resident();

}  // namespace rob::soak
