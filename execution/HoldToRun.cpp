// HoldToRunCommand and GetHoldToRunState: the controller's hold-to-run function.
// Requests: SET HdTRCmd "-cmd pressed|held|released" (no reply data), and
// GET HdTRState with an empty argument string, whose reply UnpackHoldToRunState reads.
#include <string_view>

#include "core/ErrorSite.h"
#include "core/RequestFrame.h"
#include "core/RobKelvoImpl.h"
#include "execution/PieceTable.h"

namespace {

using namespace rob::core;
using rob::execution::Piece;
using rob::execution::PieceOf;

constexpr ErrorSite<LONG> kUnknownCommand{L"HoldToRunCommand. Unknown command %d", 1414};
constexpr ErrorSite<> kNullState{L"", 1494};

// Each row holds the complete argument string, "-cmd " included, so nothing is added to it later.
// A command value without a row here is refused before anything is sent.
constexpr Piece<RobHoldToRunCommand> kCommands[] = {
    {HoldToRunCmd_Pressed, L"-cmd pressed"},
    {HoldToRunCmd_Held, L"-cmd held"},
    {HoldToRunCmd_Released, L"-cmd released"},
};

class HoldToRunCommandRequest final : public RequestOperation {
 public:
  // The reply carries no data, so there is no unpack setting and the unpack trace line is kNoLine.
  static constexpr RequestShape kShape{
      .source = kRobKelvoImpl,
      .verb = words::kSet,
      .resource = words::kHdTRCmd,
      .sinkCheckLine = 1393,
      .notInitialized = {L"RobKelvo used before Initialized", 1398},
      .channelFailureLine = 1425,
      .unpackTraceLine = kNoLine,
      .controllerErrorLine = 1434,
  };
  static_assert(IsListedRequest(kShape.verb, kShape.resource), "a request of the table of RequestWords.h");

  explicit HoldToRunCommandRequest(RobHoldToRunCommand command) noexcept : command_(command) {}

  CheckResult CheckArguments(RequestContext& ctx, RequestText& request) noexcept override {
    // The lookup is also the range check: HoldToRunCmd_Held gives "-cmd held", while a value
    // outside the table gives null and is rejected with its number in the message.
    const std::wstring_view* piece = PieceOf(kCommands, command_);
    if (piece == nullptr) return ctx.Reject(E_INVALIDARG, kUnknownCommand, static_cast<LONG>(command_));
    request.args.Append(*piece);
    return CheckResult::Pass();
  }

 private:
  RobHoldToRunCommand command_;
};

class HoldToRunStateRequest final : public UnpackingOperation {
 public:
  // Unpack is tied to a successful reply, so a refusal by the controller is not handed to the
  // decoder as if it were a state.
  static constexpr RequestShape kShape{
      .source = kRobKelvoImpl,
      .verb = words::kGet,
      .resource = words::kHdTRState,
      .sinkCheckLine = 1483,
      .notInitialized = {L"RobKelvo used before Initialized", 1488},
      .channelFailureLine = 1505,
      .unpackTraceLine = 1517,
      .controllerErrorLine = 1523,
      .unpack = UnpackWhen::ReplySucceeded,
  };
  static_assert(IsListedRequest(kShape.verb, kShape.resource), "a request of the table of RequestWords.h");

  HoldToRunStateRequest(IRobHoldToRun& self, RobHoldToRunState* pState) noexcept : self_(self), pState_(pState) {}

  // The request text is left untouched because this GET takes no arguments. A null pState is
  // refused here, before the request goes out, although the decoder would refuse it too. Unlike
  // GetAllModPossible, which tests its pointers in BeforeInitCheck, an object not yet bound is
  // reported first.
  CheckResult CheckArguments(RequestContext& ctx, RequestText&) noexcept override {
    if (pState_ == nullptr) return ctx.Reject(E_POINTER, kNullState);
    return CheckResult::Pass();
  }
  // Through the object's own interface, as a client would decode the reply.
  HRESULT Unpack(VARIANT* data) noexcept override { return self_.UnpackHoldToRunState(data, pState_); }

 private:
  IRobHoldToRun& self_;
  // The caller's variable, written only when the decoder recognises the word: "-HdTRState Waiting"
  // stores HoldToRunState_Waiting, and an unknown word leaves it as it was.
  RobHoldToRunState* pState_;
};

}  // namespace

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::HoldToRunCommand(RobInParams* pRip, RobHoldToRunCommand command) {
  HoldToRunCommandRequest op(command);
  return RunRequest(*this, pRip, op);
}

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::GetHoldToRunState(RobInParams* pRip, RobHoldToRunState* pState) {
  // The operation lives on this stack frame and borrows both the object and pState, so neither may
  // be kept through it after the return.
  HoldToRunStateRequest op(*this, pState);
  return RunRequest(*this, pRip, op);
}
