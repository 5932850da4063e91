#pragma once
// The reference count of every object root: objects are handed to clients that
// may take and drop references on any thread, so the count is atomic.
#include <atomic>

#include "rob/platform.h"

namespace rob::com {

class RefCount {
 public:
  RefCount() = default;
  RefCount(const RefCount&) = delete;
  RefCount& operator=(const RefCount&) = delete;

  ULONG Increment() noexcept { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  // acq_rel so that the thread that drops the last reference sees every write
  // made through the other references before it destroys the object.
  ULONG Decrement() noexcept { return count_.fetch_sub(1, std::memory_order_acq_rel) - 1; }

 private:
  std::atomic<ULONG> count_{0};
};

}  // namespace rob::com
