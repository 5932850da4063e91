#pragma once
// No exception crosses an interface: every operation runs its body through
// GuardedCall, which turns an escaping exception into a result code.
#include "rob/com/GuardedCall.h"

namespace rob::vc {

using com::GuardedCall;

}  // namespace rob::vc
