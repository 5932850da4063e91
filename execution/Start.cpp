// Start3, Start2 and Start: start program execution.
// Request: SET Start "-RegainMode <word> -ExecMode <word> -Cycle <cycle>
// -Condition <word>[ -StopAtBreakPoint][ -AllTasksByTSP]"; the reply carries no
// data. Start and Start2 are Start3 with the arguments they lack set to 0.
#include <string_view>

#include "core/ErrorSite.h"
#include "core/RequestFrame.h"
#include "core/RobKelvoImpl.h"
#include "execution/CycleValues.h"
#include "execution/PieceTable.h"

namespace {

using namespace rob::core;
using rob::execution::Piece;
using rob::execution::PieceOf;

constexpr ErrorSite<LONG> kUnknownRegainMode{L"RobKelvo::Start - Unknown regain mode %d", 2134};
constexpr ErrorSite<LONG> kUnknownExecutionMode{L"RobKelvo::Start - Unknown execution mode %d", 2163};
constexpr ErrorSite<LONG> kInvalidCycle{L"Start - Invalid cycle %d", 2188};
constexpr ErrorSite<LONG> kUnknownPreCheck{L"Start - Unknown PreCheck %d", 2201};
constexpr ErrorSite<LONG> kUnknownStopAtBreakpoint{L"Start - Unknown StopAtBreakpoint %d", 2214};

// Both Continue modes send the word Enter: that is what the controller reads.
constexpr Piece<RobRegainMode> kRegainModes[] = {
    {RobRegainMode_Continue, L"-RegainMode Enter"},
    {RobRegainMode_Regain, L"-RegainMode Regain"},
    {RobRegainMode_Clear, L"-RegainMode Clear"},
    {RobRegainMode_ContinueConsume, L"-RegainMode EnterConsume"},
};

// RobExecutionMode_Undefined has no word and is refused like any unknown value.
constexpr Piece<RobExecutionMode> kExecutionModes[] = {
    {RobExecutionMode_Continous, L" -ExecMode Continous"},
    {RobExecutionMode_StepIn, L" -ExecMode StepIn"},
    {RobExecutionMode_StepOver, L" -ExecMode StepOver"},
    {RobExecutionMode_StepOut, L" -ExecMode StepOutOf"},
    {RobExecutionMode_StepBack, L" -ExecMode StepBack"},
    {RobExecutionMode_StepLast, L" -ExecMode StepLast"},
    {RobExecutionMode_StepMotion, L" -ExecMode StepWise"},
};

// The special cycles; a count up to kCycleCountLimit is sent as its number (1 too).
struct SpecialCycle {
  ULONG value;
  std::wstring_view text;
  LONG lowestClassVersion;
};
constexpr SpecialCycle kSpecialCycles[] = {
    {rob::execution::kCycleForever, L" -Cycle Forever", 1},
    {rob::execution::kCycleAsIs, L" -Cycle AsIs", 1},
    {rob::execution::kCycleUndefined, L" -Cycle Undefined", rob::execution::kUndefinedCycleFromClassVersion},
};

constexpr Piece<RobStartPreCheck> kPreChecks[] = {
    {RobStartPreCheck_None, L" -Condition None"},
    {RobStartPreCheck_CallChain, L" -Condition CallChain"},
};

constexpr Piece<RobStopAtBreakpoint> kStopAtBreakpoint[] = {
    {RobStopAtBreakpoint_Disabled, L""},
    {RobStopAtBreakpoint_Enabled, L" -StopAtBreakPoint"},
};

// Any value other than AllTasks adds nothing and is not refused.
constexpr Piece<RobUseTSPState> kAllTasksByTSP[] = {
    {RobUseTSPState_AllTasks, L" -AllTasksByTSP"},
};

struct StartArguments {
  RobRegainMode regainMode;
  RobExecutionMode executionMode;
  ULONG cycle;
  RobStartPreCheck preCheck;
  RobStopAtBreakpoint stopAtBreakpoint;
  RobUseTSPState allTasksByTSP;
};

class StartRequest final : public RequestOperation {
 public:
  static constexpr RequestShape kShape{
      .source = kRobKelvoImpl,
      .verb = words::kSet,
      .resource = words::kStart,
      .sinkCheckLine = 2109,
      .notInitialized = {L"Start - Helper used before initialized", 2115},
      .channelFailureLine = 2229,
      .unpackTraceLine = kNoLine,
      .controllerErrorLine = 2238,
      .asyncResult = AsyncResult::ChannelCode,
  };
  static_assert(IsListedRequest(kShape.verb, kShape.resource), "a request of the table of RequestWords.h");

  StartRequest(const StartArguments& args, LONG classVersion) noexcept : args_(args), classVersion_(classVersion) {}

  // Each argument is checked when its piece is due, in the order of the text.
  CheckResult CheckArguments(RequestContext& ctx, RequestText& request) noexcept override {
    const std::wstring_view* regain = PieceOf(kRegainModes, args_.regainMode);
    if (regain == nullptr) return ctx.Reject(E_INVALIDARG, kUnknownRegainMode, static_cast<LONG>(args_.regainMode));
    request.args.Append(*regain);

    const std::wstring_view* mode = PieceOf(kExecutionModes, args_.executionMode);
    if (mode == nullptr) {
      return ctx.Reject(E_INVALIDARG, kUnknownExecutionMode, static_cast<LONG>(args_.executionMode));
    }
    request.args.Append(*mode);

    if (!AppendCycle(request.args)) return ctx.Reject(E_INVALIDARG, kInvalidCycle, static_cast<LONG>(args_.cycle));

    const std::wstring_view* preCheck = PieceOf(kPreChecks, args_.preCheck);
    if (preCheck == nullptr) return ctx.Reject(E_INVALIDARG, kUnknownPreCheck, static_cast<LONG>(args_.preCheck));
    request.args.Append(*preCheck);

    const std::wstring_view* breakpoint = PieceOf(kStopAtBreakpoint, args_.stopAtBreakpoint);
    if (breakpoint == nullptr) {
      return ctx.Reject(E_INVALIDARG, kUnknownStopAtBreakpoint, static_cast<LONG>(args_.stopAtBreakpoint));
    }
    request.args.Append(*breakpoint);

    if (const std::wstring_view* allTasks = PieceOf(kAllTasksByTSP, args_.allTasksByTSP)) request.args.Append(*allTasks);
    return CheckResult::Pass();
  }

 private:
  // False when the cycle is neither a special value offered at this class
  // version nor a count.
  bool AppendCycle(ArgumentText& args) const noexcept {
    for (const SpecialCycle& special : kSpecialCycles) {
      if (special.value != args_.cycle) continue;
      if (classVersion_ < special.lowestClassVersion) return false;
      args.Append(special.text);
      return true;
    }
    if (args_.cycle > rob::execution::kCycleCountLimit) return false;
    args.AppendFormat(L" -Cycle %d", static_cast<LONG>(args_.cycle));
    return true;
  }

  StartArguments args_;
  LONG classVersion_;
};

}  // namespace

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::Start3(RobInParams* pRip, RobRegainMode RegainMode,
                                               RobExecutionMode ExecutionMode, ULONG Cycle, RobStartPreCheck PreCheck,
                                               RobStopAtBreakpoint StopAtBreakpoint, RobUseTSPState AllTasksByTSP) {
  StartRequest op({RegainMode, ExecutionMode, Cycle, PreCheck, StopAtBreakpoint, AllTasksByTSP}, ClassVersion());
  return RunRequest(*this, pRip, op);
}

// The forwarders go through the object's own execution interface, as a client's
// call would.
HRESULT STDMETHODCALLTYPE CRobKelvoImpl::Start2(RobInParams* pRip, RobRegainMode RegainMode,
                                               RobExecutionMode ExecutionMode, ULONG Cycle, RobStartPreCheck PreCheck,
                                               RobStopAtBreakpoint StopAtBreakpoint) {
  IRobExecution3& self = *this;
  return self.Start3(pRip, RegainMode, ExecutionMode, Cycle, PreCheck, StopAtBreakpoint, RobUseTSPState_NormalTasks);
}

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::Start(RobInParams* pRip, RobRegainMode RegainMode,
                                              RobExecutionMode ExecutionMode, ULONG Cycle, RobStartPreCheck PreCheck) {
  IRobExecution3& self = *this;
  return self.Start2(pRip, RegainMode, ExecutionMode, Cycle, PreCheck, RobStopAtBreakpoint_Disabled);
}
