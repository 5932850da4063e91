// GetCycle, UnpackCycle and SetCycle: the controller's execution cycle.
// The request and the reply carry the bare value: "Once", "Forever", "Undefined"
// (read only) or a count in decimal. Cycle events carry the same text.
#include <string_view>

#include "core/BstrText.h"
#include "core/ErrorSite.h"
#include "core/RequestFrame.h"
#include "core/RobKelvoImpl.h"
#include "execution/CycleValues.h"
#include "platform/text/CompiledScan.h"

namespace {

using namespace rob::core;
using namespace rob::text::literals;

constexpr ErrorSite<> kNullCycle{L"", 1233};
constexpr ErrorSite<> kUnpackNullData{L"", 1336};
constexpr ErrorSite<> kUnpackNotString{L"UnpackCycle - Non-BSTR VARIANT", 1340};
constexpr ErrorSite<> kUnpackEmpty{L"UnpackCycle - Invalid data", 1345};
constexpr ErrorSite<> kUnpackNullCycle{L"", 1349};
constexpr ErrorSite<const wchar_t*> kUnpackUnknown{L"UnpackCycle - Unknown cycle: %s", 1370};
constexpr ErrorSite<LONG> kBadCycle{L"SetCycle - Bad cycle %d", 1301};

struct CycleWord {
  std::wstring_view text;
  ULONG value;
};

// The words a reply may hold in place of a number, compared case-sensitively
// with the whole text.
constexpr CycleWord kReplyWords[] = {
    {L"Once", rob::execution::kCycleOnce},
    {L"Forever", rob::execution::kCycleForever},
    {L"Undefined", rob::execution::kCycleUndefined},
};

// The words a set sends; every other value up to the count limit goes as its number.
constexpr CycleWord kSetWords[] = {
    {L"Forever", rob::execution::kCycleForever},
    {L"Once", rob::execution::kCycleOnce},
};

class GetCycleRequest final : public UnpackingOperation {
 public:
  static constexpr RequestShape kShape{
      .source = kRobKelvoImpl,
      .verb = words::kGet,
      .resource = words::kCycle,
      .sinkCheckLine = kNoLine,
      .notInitialized = {L"RobKelvo used before Initialized", 1227},
      .channelFailureLine = 1244,
      .unpackTraceLine = 1256,
      .controllerErrorLine = 1262,
      .sinkCheck = SinkCheck::Silent,
      .unpack = UnpackWhen::ReplySucceeded,
  };
  static_assert(IsListedRequest(kShape.verb, kShape.resource), "a request of the table of RequestWords.h");

  GetCycleRequest(IRobExecution& self, ULONG* pCycle) noexcept : self_(self), pCycle_(pCycle) {}

  CheckResult CheckArguments(RequestContext& ctx, RequestText&) noexcept override {
    if (pCycle_ == nullptr) return ctx.Reject(E_POINTER, kNullCycle);
    return CheckResult::Pass();
  }
  // Through the object's own interface, as a client would decode the reply.
  HRESULT Unpack(VARIANT* data) noexcept override { return self_.UnpackCycle(data, pCycle_); }

 private:
  IRobExecution& self_;
  ULONG* pCycle_;
};

class SetCycleRequest final : public RequestOperation {
 public:
  static constexpr RequestShape kShape{
      .source = kRobKelvoImpl,
      .verb = words::kSet,
      .resource = words::kCycle,
      .sinkCheckLine = 1276,
      .notInitialized = {L"SetCycle. Helper used before initialized", 1281},
      .channelFailureLine = 1311,
      .unpackTraceLine = kNoLine,
      .controllerErrorLine = 1320,
  };
  static_assert(IsListedRequest(kShape.verb, kShape.resource), "a request of the table of RequestWords.h");

  explicit SetCycleRequest(ULONG cycle) noexcept : cycle_(cycle) {}

  CheckResult CheckArguments(RequestContext& ctx, RequestText& request) noexcept override {
    for (const CycleWord& word : kSetWords) {
      if (word.value == cycle_) {
        request.args.Append(word.text);
        return CheckResult::Pass();
      }
    }
    if (cycle_ > rob::execution::kCycleCountLimit) return ctx.Reject(E_INVALIDARG, kBadCycle, static_cast<LONG>(cycle_));
    request.args.AppendFormat(L"%d", static_cast<LONG>(cycle_));
    return CheckResult::Pass();
  }

 private:
  ULONG cycle_;
};

}  // namespace

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::GetCycle(RobInParams* pRip, ULONG* pCycle) {
  GetCycleRequest op(*this, pCycle);
  return RunRequest(*this, pRip, op);
}

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::SetCycle(RobInParams* pRip, ULONG Cycle) {
  SetCycleRequest op(Cycle);
  return RunRequest(*this, pRip, op);
}

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::UnpackCycle(VARIANT* pData, ULONG* pCycle) {
  const wchar_t* const source = kRobKelvoImpl;
  if (pData == nullptr) return ReportError(E_INVALIDARG, source, kUnpackNullData);
  if (pData->vt != VT_BSTR) return ReportError(E_FAIL, source, kUnpackNotString);
  if (SysStringLen(pData->bstrVal) < 1) return ReportError(E_FAIL, source, kUnpackEmpty);
  if (pCycle == nullptr) return ReportError(E_POINTER, source, kUnpackNullCycle);

  const std::wstring_view text = TextOf(pData->bstrVal);
  for (const CycleWord& word : kReplyWords) {
    if (word.text == text) {
      *pCycle = word.value;
      return S_OK;
    }
  }
  // A number with the rest of the text ignored. Only a converted number counts:
  // a text of blanks alone holds no cycle and fails like any other text that
  // does not start with a number.
  LONG number = 0;
  if (rob::text::Scan(pData->bstrVal, L"%d"_scan, &number) != 1 || number < 0) {
    return ReportError(E_FAIL, source, kUnpackUnknown, pData->bstrVal);
  }
  *pCycle = static_cast<ULONG>(number);
  return S_OK;
}
