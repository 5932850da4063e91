#pragma once
// What keeps the virtual controller's module loaded: its live objects and the
// LockServer calls of its clients (worker threads count on their own, see
// ChannelWorker::RunningThreads). The module's count, not the component's.
#include <atomic>

namespace rob::vc {

std::atomic<long>& ModuleObjectCount();

// One count for the life of its owner.
class ModuleReference {
 public:
  ModuleReference() noexcept { ModuleObjectCount().fetch_add(1, std::memory_order_relaxed); }
  ModuleReference(const ModuleReference&) = delete;
  ModuleReference& operator=(const ModuleReference&) = delete;
  ~ModuleReference() { ModuleObjectCount().fetch_sub(1, std::memory_order_acq_rel); }
};

// True when nothing of the module is in use: no object, no lock, no thread.
bool ModuleUnused();

}  // namespace rob::vc
