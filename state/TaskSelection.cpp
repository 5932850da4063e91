// SetTaskSelectionState: selects or deselects one task of the task panel.
// Request: SET TaskPanel "-task \"<name>\" -state On|Off"; the reply carries no data.
#include <string_view>

#include "core/ErrorSite.h"
#include "core/RequestFrame.h"
#include "core/RobKelvoImpl.h"

namespace {

using namespace rob::core;

constexpr ErrorSite<LONG> kBadState{L"SetTaskSelectionState. Bad selection state %d", 719};
// Our own check, made after the state check: the name is sent between quote
// characters, so a quote or a control character (below 0x20, the terminator
// included) would change the structure of the request. No task is named so:
// the task panel reply cannot even carry such a name. A terminator within the
// string's length counts, since a reader of the text would cut the request
// there. Line 713 is used by no other message of RobKelvoImpl.
constexpr ErrorSite<> kUnsafeName{L"SetTaskSelectionState. Invalid task name", 713};

// The end of the argument string for each state that can be set.
struct StateWord {
  RobTaskSelectionState state;
  std::wstring_view text;
};
constexpr StateWord kStateWords[] = {
    {TaskSelectionState_On, L" -state On"},
    {TaskSelectionState_Off, L" -state Off"},
};

const std::wstring_view* StateWordOf(RobTaskSelectionState state) noexcept {
  for (const StateWord& w : kStateWords) {
    if (w.state == state) return &w.text;
  }
  return nullptr;
}

// The name as the caller's string holds it, its whole length; empty for null.
std::wstring_view NameOf(BSTR taskName) noexcept {
  return taskName ? std::wstring_view(taskName, SysStringLen(taskName)) : std::wstring_view();
}

bool CanBeQuoted(std::wstring_view name) noexcept {
  for (const wchar_t c : name) {
    if (c == L'"' || static_cast<unsigned>(c) < 0x20u) return false;
  }
  return true;
}

class TaskSelectionRequest final : public RequestOperation {
 public:
  static constexpr RequestShape kShape{
      .source = kRobKelvoImpl,
      .verb = words::kSet,
      .resource = words::kTaskPanel,
      .sinkCheckLine = 689,
      .notInitialized = {L"SetTaskSelectionState - Helper used before initialized", 695},
      .channelFailureLine = 730,
      .unpackTraceLine = kNoLine,
      .controllerErrorLine = 739,
  };
  static_assert(IsListedRequest(kShape.verb, kShape.resource), "a request of the table of RequestWords.h");

  TaskSelectionRequest(BSTR taskName, RobTaskSelectionState state) noexcept : taskName_(taskName), state_(state) {}

  CheckResult CheckArguments(RequestContext& ctx, RequestText& request) noexcept override {
    const std::wstring_view* stateWord = StateWordOf(state_);
    if (stateWord == nullptr) return ctx.Reject(E_INVALIDARG, kBadState, static_cast<LONG>(state_));
    const std::wstring_view name = NameOf(taskName_);
    if (!CanBeQuoted(name)) return ctx.Reject(E_INVALIDARG, kUnsafeName);
    // The name goes unchanged; nothing is escaped.
    request.args.Append(L"-task \"");
    request.args.Append(name);
    request.args.Append(L"\"");
    request.args.Append(*stateWord);
    return CheckResult::Pass();
  }

 private:
  BSTR taskName_;
  RobTaskSelectionState state_;
};

}  // namespace

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::SetTaskSelectionState(RobInParams* pRip, BSTR taskName,
                                                              RobTaskSelectionState state) {
  TaskSelectionRequest op(taskName, state);
  return RunRequest(*this, pRip, op);
}
