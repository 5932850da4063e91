// GetMotionTasksSyncState, GetMotionPointersSyncState and
// UnpackMotionTasksSyncState: whether the motion tasks, or their program
// pointers, run synchronised. Request: GET TaskSyncState "-PPType PP" or
// "-PPType MotionPP"; reply "-SyncState On|Off", one decoder for both.
#include "core/RobKelvoImpl.h"
#include "platform/text/CompiledScan.h"
#include "state/StateReply.h"
#include "state/StateRequest.h"

namespace {

using namespace rob::core;
using namespace rob::text::literals;

// Both kinds inherit Output and Decode from here, since StateRequest looks them up as Kind::Output
// and Kind::Decode. A change to either affects both requests.
struct SyncStateDecode {
  using Output = RobCtrlMotionSyncState;
  static HRESULT Decode(IRobKelvo& self, VARIANT* data, Output* out) noexcept {
    return self.UnpackMotionTasksSyncState(data, out);
  }
};

struct MotionTasksKind : SyncStateDecode {
  static constexpr RequestShape kShape{
      .source = kRobKelvoImpl,
      .verb = words::kGet,
      .resource = words::kTaskSyncState,
      .sinkCheckLine = 754,
      .notInitialized = {L"GetMotionTasksSyncState. Helper used before initialized", 759},
      .channelFailureLine = 774,
      .unpackTraceLine = 786,
      .controllerErrorLine = 792,
      .unpack = UnpackWhen::ReplySucceeded,
  };
  // Stops the build if the verb and resource are changed to a pair that the request table does not
  // list.
  static_assert(IsListedRequest(kShape.verb, kShape.resource), "a request of the table of RequestWords.h");
  static constexpr ErrorSite<> kNullOutput{L"", 765};
  static constexpr const wchar_t* kArguments = L"-PPType PP";
};

// Differs from MotionTasksKind only in its argument string, messages and lines. The reply does not
// say which kind was asked for, so the caller has to remember it.
struct MotionPointersKind : SyncStateDecode {
  static constexpr RequestShape kShape{
      .source = kRobKelvoImpl,
      .verb = words::kGet,
      .resource = words::kTaskSyncState,
      .sinkCheckLine = 807,
      .notInitialized = {L"GetMotionPointersSyncState. Helper used before initialized", 812},
      .channelFailureLine = 827,
      .unpackTraceLine = 839,
      .controllerErrorLine = 845,
      .unpack = UnpackWhen::ReplySucceeded,
  };
  static_assert(IsListedRequest(kShape.verb, kShape.resource), "a request of the table of RequestWords.h");
  static constexpr ErrorSite<> kNullOutput{L"", 818};
  static constexpr const wchar_t* kArguments = L"-PPType MotionPP";
};

// Failures of either request's reply carry these texts, because the decoder is shared. nullOutput
// serves clients that call the decoder directly: a request has already rejected a null
// out-parameter in CheckArguments.
constexpr rob::state::StateReplySites kReplySites{
    .nullData = {L"", 856},
    .notString = {L"UnpackMotionTasksSyncState - Non-BSTR VARIANT", 860},
    .nullOutput = {L"", 864},
    .notParsed = {L"UnpackMotionTasksSyncState. Could not parse string; %s", 871},
};

// Only the exact token counts as synchronised; every other one, "Off" included, does not.
constexpr const wchar_t kSynchronisedToken[] = L"On";

// The width 4 and the terminator exactly fill StateToken::text, so a wider format needs a larger
// buffer. A longer word is cut, not refused: "-SyncState Offline" yields "Offl" and returns 1.
int ScanSyncState(const wchar_t* text, rob::state::StateToken& token) noexcept {
  return rob::text::Scan(text, L"-SyncState %4s"_scan, token.text);
}

}  // namespace

// A null pMotionSyncState is not tested here; op rejects it with E_POINTER before the arguments
// are appended.
HRESULT STDMETHODCALLTYPE CRobKelvoImpl::GetMotionTasksSyncState(RobInParams* pRip,
                                                                RobCtrlMotionSyncState* pMotionSyncState) {
  rob::state::StateRequest<MotionTasksKind> op(*this, pMotionSyncState);
  return RunRequest(*this, pRip, op);
}

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::GetMotionPointersSyncState(RobInParams* pRip,
                                                                   RobCtrlMotionSyncState* pMotionSyncState) {
  rob::state::StateRequest<MotionPointersKind> op(*this, pMotionSyncState);
  return RunRequest(*this, pRip, op);
}

// Writes the state only after a successful read, so a failure leaves the caller's value as it was.
// "-SyncState On" gives On, while "-SyncState Once" gives the token "Once" and therefore Off,
// without an error.
HRESULT STDMETHODCALLTYPE CRobKelvoImpl::UnpackMotionTasksSyncState(VARIANT* pData,
                                                                   RobCtrlMotionSyncState* pMotionSyncState) {
  rob::state::StateToken token;
  const wchar_t* text = nullptr;
  if (const HRESULT hr =
          rob::state::ReadStateToken(*this, pData, pMotionSyncState, kReplySites, &ScanSyncState, token, &text);
      FAILED(hr)) {
    return hr;
  }
  *pMotionSyncState = token.view() == kSynchronisedToken ? CtrlMotionSyncState_On : CtrlMotionSyncState_Off;
  return S_OK;
}
