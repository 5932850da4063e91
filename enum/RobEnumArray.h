#pragma once
// Record arrays that enumerators own. An enumerator that owns its array (flag bit 1)
// frees it with RobEnumFreeArray, so every array handed over in take-over mode must
// come from RobEnumAllocArray: both use the platform's task allocator.
//
// RobEnumArray is the builder's owner of such an array while it fills it: until the
// array is handed to an enumerator, every path out of the builder releases the
// records already filled and the array.
#include <cstdint>
#include <cstring>
#include <utility>

#include "enum/RobEnumPolicies.h"
#include "rob/platform.h"

namespace rob {

// The largest array in bytes: record arrays are sized in 32 bits, so a count whose
// array would not fit there is refused like a failed allocation.
inline constexpr std::uint64_t kRobEnumMaxArrayBytes = 0xFFFFFFFFull;

// Whether an array of count records may be asked for at all: not negative, and
// within kRobEnumMaxArrayBytes.
template <RobEnumRecord T>
constexpr bool RobEnumArrayFits(long long count) noexcept {
  return count >= 0 && static_cast<std::uint64_t>(count) <= kRobEnumMaxArrayBytes / sizeof(T);
}

// A zero-filled array of count records, or null when the count does not fit
// (RobEnumArrayFits) or when memory runs out. A count of 0 gives a valid
// (non-null) empty array, so that null always means failure.
template <RobEnumRecord T>
T* RobEnumAllocArray(long long count) noexcept {
  if (!RobEnumArrayFits<T>(count)) return nullptr;
  const auto n = static_cast<std::uint64_t>(count);
  const std::size_t bytes = static_cast<std::size_t>(n == 0 ? 1 : n) * sizeof(T);
  void* memory = CoTaskMemAlloc(bytes);
  if (!memory) return nullptr;
  std::memset(memory, 0, bytes);
  return static_cast<T*>(memory);
}

// Frees an array from RobEnumAllocArray (the records' strings are the caller's
// business); null is accepted.
inline void RobEnumFreeArray(void* array) noexcept { CoTaskMemFree(array); }

// Releases count records with the copy policy, then frees the array.
template <class Copy, RobEnumRecord T>
  requires RobCopyPolicy<Copy, T>
void RobEnumDiscardArray(T* array, std::size_t count) noexcept {
  if (!array) return;
  for (std::size_t i = 0; i < count; ++i) Copy::Release(array[i]);
  RobEnumFreeArray(array);
}

template <RobEnumRecord T, class Copy>
  requires RobCopyPolicy<Copy, T>
class RobEnumArray {
 public:
  RobEnumArray() = default;
  RobEnumArray(const RobEnumArray&) = delete;
  RobEnumArray& operator=(const RobEnumArray&) = delete;
  RobEnumArray(RobEnumArray&& other) noexcept
      : records_(std::exchange(other.records_, nullptr)), count_(std::exchange(other.count_, 0)) {}
  RobEnumArray& operator=(RobEnumArray&& other) noexcept {
    if (this != &other) {
      Reset();
      records_ = std::exchange(other.records_, nullptr);
      count_ = std::exchange(other.count_, 0);
    }
    return *this;
  }
  ~RobEnumArray() { Reset(); }

  // Replaces what is held by count cleared records; E_OUTOFMEMORY (and nothing
  // held) when RobEnumAllocArray refuses.
  HRESULT Allocate(long long count) noexcept {
    Reset();
    records_ = RobEnumAllocArray<T>(count);
    if (!records_) return E_OUTOFMEMORY;
    count_ = static_cast<std::size_t>(count);
    return S_OK;
  }

  // Releases every record and the array.
  void Reset() noexcept {
    RobEnumDiscardArray<Copy>(std::exchange(records_, nullptr), std::exchange(count_, 0));
  }

  // Gives up the array (to an enumerator that now owns it).
  T* Detach() noexcept {
    count_ = 0;
    return std::exchange(records_, nullptr);
  }

  T* data() const noexcept { return records_; }
  std::size_t size() const noexcept { return count_; }
  T* begin() const noexcept { return records_; }
  T* end() const noexcept { return records_ + count_; }
  T& operator[](std::size_t i) const noexcept { return records_[i]; }
  explicit operator bool() const noexcept { return records_ != nullptr; }

 private:
  T* records_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace rob
