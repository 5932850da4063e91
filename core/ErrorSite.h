#pragma once
// Where a failure is reported: the fixed message of one check and the line number
// that the last-error text carries with it. Operations keep their sites as
// constexpr tables next to their code; the compiler checks each message against
// the values it takes.
#include "platform/text/FormatString.h"
#include "rob/platform.h"

namespace rob::core {

template <class... Args>
struct ErrorSite {
  rob::text::BasicFormatString<Args...> message;
  LONG line;
};

// The source names that the error texts show: the helper object's core and
// subsystems 1 to 3 report as RobKelvoImpl, the symbol subsystem as
// RobSymbolSearchImpl. Fixed data, never derived from this build's file names.
inline constexpr wchar_t kRobKelvoImpl[] = L"RobKelvoImpl";
inline constexpr wchar_t kRobSymbolSearchImpl[] = L"RobSymbolSearchImpl";

}  // namespace rob::core
