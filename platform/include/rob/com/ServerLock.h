#pragma once
// LockServer: a client can keep the module loaded without holding an object.
// Each server lock is one module lock. A LockServer(FALSE) without a server lock
// to give back changes nothing: an unbalanced call must not take away a lock
// that a live object holds, or the module could be unloaded under it.
#include <atomic>

#include "rob/ModuleLock.h"
#include "rob/platform.h"

namespace rob::com {

inline std::atomic<LONG>& ServerLockCount() noexcept {
  static std::atomic<LONG> count{0};
  return count;
}

inline void LockServer() noexcept {
  ServerLockCount().fetch_add(1, std::memory_order_relaxed);
  module::Lock();
}

inline void UnlockServer() noexcept {
  std::atomic<LONG>& count = ServerLockCount();
  LONG held = count.load(std::memory_order_relaxed);
  while (held > 0) {
    if (count.compare_exchange_weak(held, held - 1, std::memory_order_acq_rel)) {
      module::Unlock();
      return;
    }
  }
}

}  // namespace rob::com
