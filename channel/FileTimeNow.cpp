/*
 * Reads the system clock in 100-nanosecond ticks and moves the count from the 1970 epoch to the
 * 1601 one before splitting it.
 */
#include "channel/FileTimeNow.h"

#include <chrono>
#include <cstdint>

namespace rob::vc {

namespace {
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDifferenceSeconds = 11644473600;
}  // namespace

FILETIME FileTimeNow() {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
  const std::int64_t sinceUnixEpoch =
      std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
  // The shift is added while the count is still signed, so a time before 1970 converts correctly
  // too.
  const std::uint64_t ticks = static_cast<std::uint64_t>(sinceUnixEpoch + kEpochDifferenceSeconds * 10000000);
  FILETIME time;
  time.dwLowDateTime = static_cast<decltype(time.dwLowDateTime)>(ticks & 0xFFFFFFFFu);
  time.dwHighDateTime = static_cast<decltype(time.dwHighDateTime)>(ticks >> 32);
  return time;
}

}  // namespace rob::vc
