// GetCtrlExecState and UnpackCtrlExecState: whether program execution on the
// controller runs. Request: GET CycleOn, no arguments; reply "-CycleOn On|Off",
// which is also the data of the controller's run/stop events.
#include <string_view>

#include "core/RobKelvoImpl.h"
#include "platform/text/CompiledScan.h"
#include "state/StateReply.h"
#include "state/StateRequest.h"

namespace {

using namespace rob::core;
using namespace rob::text::literals;

struct CtrlExecStateKind {
  static constexpr RequestShape kShape{
      .source = kRobKelvoImpl,
      .verb = words::kGet,
      .resource = words::kCycleOn,
      .sinkCheckLine = 1572,
      .notInitialized = {L"RobKelvo used before Initialized", 1577},
      .channelFailureLine = 1594,
      .unpackTraceLine = 1606,
      .controllerErrorLine = 1612,
      .unpack = UnpackWhen::ReplySucceeded,
  };
  static_assert(IsListedRequest(kShape.verb, kShape.resource), "a request of the table of RequestWords.h");
  static constexpr ErrorSite<> kNullOutput{L"", 1583};
  static constexpr const wchar_t* kArguments = L"";
  using Output = RobCtrlExecState;
  // The reply goes through the same public method that clients call on event data, so both sources
  // follow one set of rules.
  static HRESULT Decode(IRobKelvo& self, VARIANT* data, Output* out) noexcept {
    return self.UnpackCtrlExecState(data, out);
  }
};

constexpr rob::state::StateReplySites kReplySites{
    .nullData = {L"", 1622},
    .notString = {L"UnpackCtrlExecState - Non-BSTR VARIANT", 1626},
    .nullOutput = {L"", 1630},
    .notParsed = {L"UnpackCtrlExecState. Could not parse string; %s", 1637},
};
// Kept apart from the sites above because the shared reader stops once it has a token; whether
// that word is a known state is decided in UnpackCtrlExecState.
constexpr ErrorSite<const wchar_t*> kUnknownState{L"UnpackCtrlExecState. Unknown state: %s", 1650};

// Compared exactly, case included.
struct StateWord {
  std::wstring_view token;
  RobCtrlExecState state;
};
constexpr StateWord kStateWords[] = {
    {L"On", CtrlExecState_Running},
    {L"Off", CtrlExecState_Stopped},
};

// Four characters are enough to tell the words apart: "Offline" is cut to "Offl", which matches no
// state, instead of passing as "Off".
int ScanCycleOn(const wchar_t* text, rob::state::StateToken& token) noexcept {
  return rob::text::Scan(text, L"-CycleOn %4s"_scan, token.text);
}

}  // namespace

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::GetCtrlExecState(RobInParams* pRip, RobCtrlExecState* pExecState) {
  rob::state::StateRequest<CtrlExecStateKind> op(*this, pExecState);
  return RunRequest(*this, pRip, op);
}

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::UnpackCtrlExecState(VARIANT* pData, RobCtrlExecState* pExecState) {
  rob::state::StateToken token;
  const wchar_t* text = nullptr;
  // Argument, type and format failures come back already decided, so the code is passed on
  // unchanged. On success the token holds the word and text is kept for the report below.
  if (const HRESULT hr = rob::state::ReadStateToken(*this, pData, pExecState, kReplySites, &ScanCycleOn, token, &text);
      FAILED(hr)) {
    return hr;
  }
  for (const StateWord& w : kStateWords) {
    // For "-CycleOn Off" the token is "Off": the first row differs, the second matches and gives
    // CtrlExecState_Stopped. A token "off" matches neither row.
    if (token.view() == w.token) {
      *pExecState = w.state;
      return S_OK;
    }
  }
  // Reached when the format was right but the word is unknown; the message carries text, since the
  // token may have been cut short.
  return ReportError(E_FAIL, kRobKelvoImpl, kUnknownState, text);
}
