#pragma once
// The component's execution operations as the commands use them, in the
// session's mode. Each throws ComponentFailure when the component or the
// controller refuses, or when the object's class does not offer what is asked.
#include <optional>
#include <string>

#include "robkelvo/RobKelvo.h"
#include "tools/kelvo/Session.h"

namespace rob::kelvo {

inline constexpr ULONG kCycleForever = 4294967295u;
inline constexpr ULONG kCycleUndefined = 4294967294u;
inline constexpr ULONG kCycleAsIs = 4294967293u;

struct StartSettings {
  RobRegainMode regain = RobRegainMode_Continue;
  RobExecutionMode mode = RobExecutionMode_Continous;
  ULONG cycle = 1;
  RobStartPreCheck preCheck = RobStartPreCheck_None;
  bool stopAtBreakpoint = false;
  bool allTasks = false;
};

// Start3 where the class offers it; Start2 or Start otherwise, when the
// settings need nothing they lack.
void StartExecution(Session& session, const StartSettings& settings);
void StopExecution(Session& session, RobStopMode mode, bool allTasks);
void ResetProgramPointer(Session& session);
ULONG ReadCycle(Session& session);
void WriteCycle(Session& session, ULONG cycle);
void SendHoldToRun(Session& session, RobHoldToRunCommand command);
RobHoldToRunState ReadHoldToRunState(Session& session);

// "once", "forever", "undefined", "as-is" or the count, as the commands show a cycle.
std::string CycleName(ULONG cycle);
// A cycle as a command line gives it: "once", "forever", "as-is" (when allowed)
// or a count of up to 32 bits, which the component checks against its own limit.
std::optional<ULONG> ParseCycle(const std::string& text, bool allowAsIs);

}  // namespace rob::kelvo
