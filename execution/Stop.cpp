// Stop3 and Stop: stop program execution.
// Request: SET Stop "-StopMode <word>[ -AllTasksByTSP]"; the reply carries no
// data. Stop is Stop3 for the normal tasks.
#include <string_view>

#include "core/ErrorSite.h"
#include "core/RequestFrame.h"
#include "core/RobKelvoImpl.h"
#include "execution/PieceTable.h"

namespace {

using namespace rob::core;
using rob::execution::Piece;
using rob::execution::PieceOf;

constexpr ErrorSite<LONG> kUnknownStopMode{L"Stop - Unknown stop mode %d", 2273};

constexpr Piece<RobStopMode> kStopModes[] = {
    {RobStopMode_Cycle, L"-StopMode Cycle"},
    {RobStopMode_Instruction, L"-StopMode Instruction"},
    {RobStopMode_Stop, L"-StopMode Stop"},
};

// Any value other than AllTasks adds nothing and is not refused.
constexpr Piece<RobUseTSPState> kAllTasksByTSP[] = {
    {RobUseTSPState_AllTasks, L" -AllTasksByTSP"},
};

class StopRequest final : public RequestOperation {
 public:
  static constexpr RequestShape kShape{
      .source = kRobKelvoImpl,
      .verb = words::kSet,
      .resource = words::kStop,
      .sinkCheckLine = 2252,
      .notInitialized = {L"RobKelvo used before Initialized", 2257},
      .channelFailureLine = 2289,
      .unpackTraceLine = kNoLine,
      .controllerErrorLine = 2298,
      .asyncResult = AsyncResult::ChannelCode,
  };
  static_assert(IsListedRequest(kShape.verb, kShape.resource), "a request of the table of RequestWords.h");

  StopRequest(RobStopMode stopMode, RobUseTSPState allTasksByTSP) noexcept
      : stopMode_(stopMode), allTasksByTSP_(allTasksByTSP) {}

  CheckResult CheckArguments(RequestContext& ctx, RequestText& request) noexcept override {
    const std::wstring_view* mode = PieceOf(kStopModes, stopMode_);
    if (mode == nullptr) return ctx.Reject(E_INVALIDARG, kUnknownStopMode, static_cast<LONG>(stopMode_));
    request.args.Append(*mode);
    if (const std::wstring_view* allTasks = PieceOf(kAllTasksByTSP, allTasksByTSP_)) request.args.Append(*allTasks);
    return CheckResult::Pass();
  }

 private:
  RobStopMode stopMode_;
  RobUseTSPState allTasksByTSP_;
};

}  // namespace

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::Stop3(RobInParams* pRip, RobStopMode StopMode, RobUseTSPState AllTasksByTSP) {
  StopRequest op(StopMode, AllTasksByTSP);
  return RunRequest(*this, pRip, op);
}

// Through the object's own execution interface, as a client's call would.
HRESULT STDMETHODCALLTYPE CRobKelvoImpl::Stop(RobInParams* pRip, RobStopMode StopMode) {
  IRobExecution3& self = *this;
  return self.Stop3(pRip, StopMode, RobUseTSPState_NormalTasks);
}
