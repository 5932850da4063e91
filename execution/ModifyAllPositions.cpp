// ModifyAllPositions and UnpackModifyAllPositions: modifies every position the
// controller can modify, at once, and names the task in which that failed.
//
// Request: SET ModposAll with "-LimitCheck" when limits are checked and
// " -CheckDeActAxes" when only active mechanical units are modified. Only a
// failed reply is read: "-ErrorTask <task>".
#include <cstdint>
#include <string_view>

#include "core/ErrorSite.h"
#include "core/RequestFrame.h"
#include "core/RobKelvoImpl.h"
#include "platform/text/CompiledScan.h"

namespace {

using namespace rob::core;
using namespace rob::text::literals;

constexpr ErrorSite<> kNullTaskName{L"", 1825};
constexpr ErrorSite<LONG> kUnknownLimitCheck{L"Modify position. Unknown LimitCheck %d", 1846};
constexpr ErrorSite<LONG> kUnknownUnitCheck{L"Modify position. Unknown ActiveCheck %d", 1856};
constexpr ErrorSite<> kUnpackNullTaskName{L"", 1896};
constexpr ErrorSite<> kUnpackNullData{L"NULL VARIANT", 1901};
constexpr ErrorSite<> kUnpackNotString{L"UnpackModifyAllPositions(). Non-BSTR VARIANT", 1906};
// Our own check: a name that cannot be made is a failure, not an empty name
// with S_OK. Line 1912 is used by no other message of RobKelvoImpl.
constexpr ErrorSite<> kUnpackNoMemory{L"", 1912};

// The piece of the argument string for each value; the limit piece comes first.
template <class E>
struct ArgumentPiece {
  E value;
  std::wstring_view text;
};
constexpr ArgumentPiece<RobModPosLimitCheck> kLimitPieces[] = {
    {RobModPosLimit_Check, L"-LimitCheck"},
    {RobModPosLimit_NoCheck, L""},
};
constexpr ArgumentPiece<RobModPosMecUnitCheck> kUnitPieces[] = {
    {MecUnitActiveCheck_None, L""},
    {MecUnitActiveCheck_OnlyIfActive, L" -CheckDeActAxes"},
};

template <class E, std::size_t N>
const std::wstring_view* PieceOf(const ArgumentPiece<E> (&pieces)[N], E value) noexcept {
  for (const ArgumentPiece<E>& p : pieces) {
    if (p.value == value) return &p.text;
  }
  return nullptr;
}

class ModifyAllPositionsRequest final : public UnpackingOperation {
 public:
  static constexpr RequestShape kShape{
      .source = kRobKelvoImpl,
      .verb = words::kSet,
      .resource = words::kModposAll,
      .sinkCheckLine = 1819,
      .notInitialized = {L"", 1834},
      .channelFailureLine = 1867,
      .unpackTraceLine = 1878,
      .controllerErrorLine = 1884,
      .unpack = UnpackWhen::ReplyFailed,
  };
  static_assert(IsListedRequest(kShape.verb, kShape.resource), "a request of the table of RequestWords.h");

  ModifyAllPositionsRequest(IRobModifyAllPositions& self, RobModPosLimitCheck limitCheck,
                            RobModPosMecUnitCheck unitCheck, BSTR* errorTaskName) noexcept
      : self_(self), limitCheck_(limitCheck), unitCheck_(unitCheck), errorTaskName_(errorTaskName) {}

  // The output is checked and cleared before the object's binding, so that every
  // later failure leaves it null.
  CheckResult BeforeInitCheck(RequestContext& ctx) noexcept override {
    if (errorTaskName_ == nullptr) return ctx.Reject(E_POINTER, kNullTaskName);
    *errorTaskName_ = nullptr;
    return CheckResult::Pass();
  }
  CheckResult CheckArguments(RequestContext& ctx, RequestText& request) noexcept override {
    const std::wstring_view* limit = PieceOf(kLimitPieces, limitCheck_);
    if (limit == nullptr) return ctx.Reject(E_INVALIDARG, kUnknownLimitCheck, static_cast<LONG>(limitCheck_));
    const std::wstring_view* unit = PieceOf(kUnitPieces, unitCheck_);
    if (unit == nullptr) return ctx.Reject(E_INVALIDARG, kUnknownUnitCheck, static_cast<LONG>(unitCheck_));
    request.args.Append(*limit);
    request.args.Append(*unit);
    return CheckResult::Pass();
  }
  // A failed reply names the task in error; through the object's own interface.
  HRESULT Unpack(VARIANT* data) noexcept override { return self_.UnpackModifyAllPositions(data, errorTaskName_); }

 private:
  IRobModifyAllPositions& self_;
  RobModPosLimitCheck limitCheck_;
  RobModPosMecUnitCheck unitCheck_;
  BSTR* errorTaskName_;
};

}  // namespace

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::ModifyAllPositions(RobInParams* pRip, RobModPosLimitCheck limitCheck,
                                                           RobModPosMecUnitCheck modPosMecUnitCheck,
                                                           BSTR* errorTaskName) {
  ModifyAllPositionsRequest op(*this, limitCheck, modPosMecUnitCheck, errorTaskName);
  return RunRequest(*this, pRip, op);
}

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::UnpackModifyAllPositions(VARIANT* var, BSTR* errorTaskName) {
  const wchar_t* const source = kRobKelvoImpl;
  if (errorTaskName == nullptr) return ReportError(E_POINTER, source, kUnpackNullTaskName);
  if (var == nullptr) return ReportError(E_INVALIDARG, source, kUnpackNullData);
  if (var->vt != VT_BSTR) return ReportError(E_FAIL, source, kUnpackNotString);
  // The task is one word of at most 33 characters. Any other text, a longer
  // word (which the scanner refuses rather than cuts) and a null string give an
  // empty name: the controller's code still tells that the modification failed.
  wchar_t task[34];
  if (rob::text::Scan(var->bstrVal, L"-ErrorTask %s"_scan, task) != 1) task[0] = L'\0';
  *errorTaskName = SysAllocString(task);
  if (*errorTaskName == nullptr) return ReportError(E_OUTOFMEMORY, source, kUnpackNoMemory);
  return S_OK;
}
