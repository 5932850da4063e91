#pragma once
// Readers of the argument texts of the execution requests. Each takes the exact
// grammar (words in their order, separated by blanks, blanks around the whole)
// and refuses anything else:
//   SET Start:   -RegainMode Enter|Regain|Clear|EnterConsume
//                -ExecMode Continous|StepIn|StepOver|StepOutOf|StepBack|StepLast|StepWise
//                -Cycle Forever|AsIs|Undefined|<0..32767> -Condition None|CallChain
//                [-StopAtBreakPoint] [-AllTasksByTSP]
//   SET Stop:    -StopMode Cycle|Instruction|Stop [-AllTasksByTSP]
//   SET Cycle:   Once|Forever|<0..32767>
//   SET HdTRCmd: -cmd pressed|held|released
//   SET ResetPP, GET Cycle, GET HdTRState: empty (blanks only)
// "Undefined" is a cycle word of the newest software level only.
#include <cstdint>
#include <optional>
#include <string_view>

#include "channel/SoftwareLevel.h"

namespace rob::vc {

enum class RegainMode : int { Enter, Regain, Clear, EnterConsume };
enum class ExecMode : int { Continuous, StepIn, StepOver, StepOut, StepBack, StepLast, StepWise };
enum class StopMode : int { Cycle, Instruction, Stop };
enum class HoldToRunCommand : int { Pressed, Held, Released };

// A cycle as a request names it: a count, forever, or the controller's own.
struct CycleChoice {
  enum class Kind : int { Count, Forever, AsIs } kind = Kind::Count;
  std::uint32_t count = 1;  // with Kind::Count
};

inline constexpr std::uint32_t kMaxCycleCount = 32767;

struct StartRequest {
  RegainMode regain = RegainMode::Enter;
  ExecMode mode = ExecMode::Continuous;
  CycleChoice cycle;
  bool callChainCheck = false;
  bool stopAtBreakpoint = false;
  bool allTasks = false;
};

struct StopRequest {
  StopMode mode = StopMode::Stop;
  bool allTasks = false;
};

std::optional<StartRequest> ReadStartRequest(std::wstring_view args, SoftwareLevel level);
std::optional<StopRequest> ReadStopRequest(std::wstring_view args);
// The value of SET Cycle: a count or forever (never AsIs).
std::optional<CycleChoice> ReadCycleSetting(std::wstring_view args);
std::optional<HoldToRunCommand> ReadHoldToRunCommand(std::wstring_view args);

}  // namespace rob::vc
