#include "channel/ModuleCount.h"

#include "channel/ChannelWorker.h"

namespace rob::vc {

std::atomic<long>& ModuleObjectCount() {
  static std::atomic<long> count{0};
  return count;
}

bool ModuleUnused() {
  return ModuleObjectCount().load(std::memory_order_acquire) == 0 && ChannelWorker::RunningThreads() == 0;
}

}  // namespace rob::vc
