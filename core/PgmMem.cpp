// GetPgmMem and UnpackPgmMem: the controller's program memory, total and used.
// Reply: "-tot_mem <total> -used_mem <used>", anything after the second number ignored.
#include "core/RequestFrame.h"
#include "core/RobKelvoImpl.h"
#include "platform/text/CompiledScan.h"

namespace {

using namespace rob::core;
using namespace rob::text::literals;

constexpr ErrorSite<> kNullOutput{L"", 240};
constexpr ErrorSite<> kUnpackNullOutput{L"", 277};
constexpr ErrorSite<> kUnpackNotString{L"UnpackPgmMem. Non-BSTR VARIANT", 280};
constexpr ErrorSite<> kUnpackNotParsed{L"Could not parse data", 284};

// Lives on GetPgmMem's stack for one RunRequest call; it borrows the object and both output
// pointers and frees nothing.
class PgmMemRequest final : public UnpackingOperation {
 public:
  // With ReplySucceeded, a failed controller reply skips Unpack and goes straight to
  // ReportControllerError. An asynchronous call returns before that step, so it leaves both
  // outputs unwritten.
  static constexpr RequestShape kShape{
      .source = kRobKelvoImpl,
      .verb = words::kGet,
      .resource = words::kPgmMem,
      .sinkCheckLine = 229,
      .notInitialized = {L"GetPgmMem. Helper used before initialized", 234},
      .channelFailureLine = 251,
      .unpackTraceLine = 262,
      .controllerErrorLine = 268,
      .unpack = UnpackWhen::ReplySucceeded,
  };
  static_assert(IsListedRequest(kShape.verb, kShape.resource), "a request of the table of RequestWords.h");

  PgmMemRequest(IRobKelvo& self, ULONG* totMem, ULONG* usedMem) noexcept
      : self_(self), totMem_(totMem), usedMem_(usedMem) {}

  CheckResult CheckArguments(RequestContext& ctx, RequestText&) noexcept override {
    // Runs before Send, so a null output costs no channel call; asynchronous calls are held to it
    // too.
    if (totMem_ == nullptr || usedMem_ == nullptr) return ctx.Reject(E_POINTER, kNullOutput);
    return CheckResult::Pass();
  }
  // Shares the public decoder, which has already written its error text when it fails; RunRequest
  // then only appends a trace.
  HRESULT Unpack(VARIANT* data) noexcept override { return self_.UnpackPgmMem(data, totMem_, usedMem_); }

 private:
  IRobKelvo& self_;
  ULONG* totMem_;
  ULONG* usedMem_;
};

}  // namespace

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::GetPgmMem(RobInParams* pRip, ULONG* totMem, ULONG* usedMem) {
  PgmMemRequest op(*this, totMem, usedMem);
  return RunRequest(*this, pRip, op);
}

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::UnpackPgmMem(VARIANT* data, ULONG* totMem, ULONG* usedMem) {
  const wchar_t* const source = kRobKelvoImpl;
  // Repeated here because clients can call the decoder directly, without CheckArguments.
  if (totMem == nullptr || usedMem == nullptr) return ReportError(E_POINTER, source, kUnpackNullOutput);
  // A missing VARIANT is no string either.
  if (data == nullptr || data->vt != VT_BSTR) return ReportError(E_FAIL, source, kUnpackNotString);
  // "-tot_mem 1000 -used_mem 250" fills two fields, 1000 and 250; "-tot_mem 1000" alone fills one
  // and fails. Scan gets the caller's pointers directly, so the outputs count only after S_OK.
  if (rob::text::Scan(data->bstrVal, L"-tot_mem %u -used_mem %u"_scan, totMem, usedMem) != 2) {
    return ReportError(E_FAIL, source, kUnpackNotParsed);
  }
  return S_OK;
}
