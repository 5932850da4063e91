#pragma once
// The module lock count: live objects, live enumerators, client references to
// class objects and LockServer calls. The module may be unloaded only at zero.
#include <atomic>

namespace rob::module {

inline std::atomic<long long>& LockCountStorage() noexcept {
  static std::atomic<long long> count{0};
  return count;
}

inline void Lock() noexcept { LockCountStorage().fetch_add(1, std::memory_order_relaxed); }
inline void Unlock() noexcept { LockCountStorage().fetch_sub(1, std::memory_order_acq_rel); }
inline long long LockCount() noexcept { return LockCountStorage().load(std::memory_order_acquire); }

// Holds one module lock for the life of its owner (an object or an enumerator).
class ModuleLockHolder {
 public:
  ModuleLockHolder() noexcept { Lock(); }
  ModuleLockHolder(const ModuleLockHolder&) noexcept { Lock(); }
  ModuleLockHolder& operator=(const ModuleLockHolder&) noexcept { return *this; }
  ~ModuleLockHolder() { Unlock(); }
};

}  // namespace rob::module
