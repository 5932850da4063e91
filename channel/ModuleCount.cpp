/*
 * Answers whether the module is idle from two separately kept counts.
 */
#include "channel/ModuleCount.h"

#include "channel/ChannelWorker.h"
#include "rob/ModuleLock.h"

namespace rob::vc {

bool ModuleUnused() noexcept { return module::LockCount() == 0 && ChannelWorker::RunningThreads() == 0; }

}  // namespace rob::vc
