#pragma once
// The texts of the controller's cycle and hold-to-run events and replies: what
// subscribers of "Cycle" and "HdTRSub" receive, and the answers to "GET Cycle"
// and "GET HdTRState". The component's decoders read exactly these texts.
#include <cstdint>
#include <optional>
#include <string>

#include "channel/SoftwareLevel.h"

namespace rob::vc {

// A controller's cycle: a count, or forever; none before one was set.
struct CycleValue {
  bool forever = false;
  std::uint32_t count = 1;  // when not forever
};

// "Forever", "Once" for a count of 1, the count in decimal, and "Undefined"
// before any cycle was set (at the newest software level; older controllers
// answer "Once", their cycle from the start).
std::wstring CycleText(const std::optional<CycleValue>& cycle, SoftwareLevel level);

// Whether a controller of this level tells a cycle that was never set.
constexpr bool SendsUndefinedCycle(SoftwareLevel level) { return level >= SoftwareLevel::Newest; }

// "HdTRSub" events: "-HdTREvent WaitEntered" or "-HdTREvent WaitLeft".
std::wstring HoldToRunEventText(bool waitEntered);

// The "GET HdTRState" reply: "-HdTRState Waiting" or "-HdTRState NotWaiting".
std::wstring HoldToRunStateText(bool waiting);

}  // namespace rob::vc
