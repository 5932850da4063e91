#pragma once
// Thread model of the enumerators: which critical section the object root
// carries for them. The reference count is the one of every object root
// (rob/com/RefCount.h).
#include "rob/owners.h"
#include "rob/platform.h"

namespace rob {

struct RobMultiThreadModel {
  using CriticalSection = CritSec;
};

}  // namespace rob
