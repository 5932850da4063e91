#pragma once
// The current time as the platform's FILETIME: 100-nanosecond intervals since
// 1601-01-01 UTC, split into two 32-bit words.
#include "rob/platform.h"

namespace rob::vc {

FILETIME FileTimeNow();

}  // namespace rob::vc
