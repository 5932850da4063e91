// CheckSymbolSearchProperties: the search options that the controller cannot
// take. Each failure writes its report; the body of the searches delivers it.
#include "core/ErrorSite.h"
#include "core/RobSymbolSearch.h"

namespace {

using rob::core::ErrorSite;
using rob::core::kRobSymbolSearchImpl;

// The three checks run in a fixed order, output, method, then stack frame, and the first failure
// returns at once, so properties with several bad values report just one of them, with the
// offending number in the message.
constexpr ErrorSite<LONG> kUnknownOutput{L"CheckSymbolSearchProperties. Unknown desired search output %d", 617};
constexpr ErrorSite<LONG> kUnknownMethod{L"CheckSymbolSearchProperties. Unknown search method: %d", 622};
constexpr ErrorSite<LONG> kBadStackFrame{L"CRobSymbolSearch::CheckSymbolSearchProperties. Invalid stackFrame: %d",
                                         627};

constexpr ULONG kLargestOutput = 15;  // the four output bits

// Compares against the named methods instead of a range, so a new method must be added here before
// a search can use it.
bool IsSearchMethod(RobSymbolSearchMethod method) noexcept {
  return method == RobSymbolSearchMethod_Block || method == RobSymbolSearchMethod_Scope ||
         method == RobSymbolSearchMethod_Stack;
}

}  // namespace

HRESULT CRobSymbolSearch::CheckSymbolSearchProperties(const RobSymbolSearchProperties& props) noexcept {
  // The unsigned cast lets one comparison refuse both ends: -1 becomes 4294967295, which exceeds
  // 15, while 0 to 15 pass.
  if (static_cast<ULONG>(props.output) > kLargestOutput) {
    return ReportError(E_INVALIDARG, kRobSymbolSearchImpl, kUnknownOutput, static_cast<LONG>(props.output));
  }
  if (!IsSearchMethod(props.searchMethod)) {
    return ReportError(E_INVALIDARG, kRobSymbolSearchImpl, kUnknownMethod, static_cast<LONG>(props.searchMethod));
  }
  // Applies whatever the search method is; 0 passes, and AppendSearchOptions then sends no
  // "-Stack".
  if (props.stackFrame < 0) {
    return ReportError(E_INVALIDARG, kRobSymbolSearchImpl, kBadStackFrame, static_cast<LONG>(props.stackFrame));
  }
  return S_OK;
}
