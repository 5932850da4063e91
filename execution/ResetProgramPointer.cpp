// ResetPCP: resets the program pointer of the selected tasks.
// Request: SET ResetPP with no argument string at all; the reply carries no data.
#include "core/RequestFrame.h"
#include "core/RobKelvoImpl.h"

namespace {

using namespace rob::core;

class ResetProgramPointerRequest final : public RequestOperation {
 public:
  static constexpr RequestShape kShape{
      .source = kRobKelvoImpl,
      .verb = words::kSet,
      .resource = words::kResetPP,
      .sinkCheckLine = 1184,
      .notInitialized = {L"RobKelvo used before Initialized", 1189},
      .channelFailureLine = 1200,
      .unpackTraceLine = kNoLine,
      .controllerErrorLine = 1209,
  };
  static_assert(IsListedRequest(kShape.verb, kShape.resource), "a request of the table of RequestWords.h");

  CheckResult CheckArguments(RequestContext&, RequestText& request) noexcept override {
    request.args.SendAsNull();
    return CheckResult::Pass();
  }
};

}  // namespace

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::ResetPCP(RobInParams* pRip) {
  ResetProgramPointerRequest op;
  return RunRequest(*this, pRip, op);
}
