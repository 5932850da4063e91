#pragma once
// Thread model of the enumerators: how the reference count changes and which
// critical section the object root carries. Enumerators are handed to clients
// that may take and drop references on any thread, so the count is atomic.
#include <atomic>

#include "rob/owners.h"
#include "rob/platform.h"

namespace rob {

struct RobMultiThreadModel {
  using RefCount = std::atomic<ULONG>;
  using CriticalSection = CritSec;

  static ULONG Increment(RefCount& count) noexcept {
    return count.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  // acq_rel so that the thread that drops the last reference sees every write
  // made through the other references before it destroys the object.
  static ULONG Decrement(RefCount& count) noexcept {
    return count.fetch_sub(1, std::memory_order_acq_rel) - 1;
  }
};

}  // namespace rob
