#pragma once
// The cycle of execution as the helper object's operations carry it: an
// unsigned 32-bit value with three special values and a count.
#include "rob/platform.h"

namespace rob::execution {

inline constexpr ULONG kCycleForever = 4294967295u;    // -1 as signed
inline constexpr ULONG kCycleUndefined = 4294967294u;  // -2 as signed
inline constexpr ULONG kCycleAsIs = 4294967293u;       // -3 as signed; only a start sends it
inline constexpr ULONG kCycleOnce = 1;
// The largest count a start or a set sends.
inline constexpr ULONG kCycleCountLimit = 32767;

// The classVersion from which the controller takes "Undefined" in a start.
inline constexpr LONG kUndefinedCycleFromClassVersion = 6;

}  // namespace rob::execution
