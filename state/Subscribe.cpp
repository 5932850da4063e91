// Subscribe: starts a subscription of one type at the channel, which issues the
// cookie and from then on sends the type's events to the client's event sink.
// The helper object keeps nothing of it.
#include "core/RequestFrame.h"
#include "core/RobKelvoImpl.h"
#include "state/SubscriptionTypes.h"

namespace {

using namespace rob::core;
using rob::state::FindSubscriptionType;
using rob::state::SubscriptionType;

constexpr ErrorSite<> kNullArgument{L"", 1685};
constexpr ErrorSite<LONG> kUnknownType{L"Unknown subscription type %d", 1750};

class SubscribeRequest final : public RequestOperation {
 public:
  static constexpr RequestShape kShape{
      .source = kRobKelvoImpl,
      .verb = nullptr,      // the channel's own subscribe operation takes none
      .resource = nullptr,  // chosen by the subscription type
      .sinkCheckLine = 1674,
      .notInitialized = {L"Subscribe. Helper used before initialized", 1679},
      // A failed channel call leaves the text alone; this line only marks a
      // request whose strings could not be had.
      .channelFailureLine = 1760,
      .unpackTraceLine = kNoLine,
      .controllerErrorLine = 1768,
      .channelFailureText = ChannelFailureText::Unchanged,
  };

  SubscribeRequest(LONG classVersion, RobEventParams* pRep, ULONG* cookie) noexcept
      : classVersion(classVersion), pRep(pRep), cookie(cookie) {}

  CheckResult CheckArguments(RequestContext& ctx, RequestText& request) noexcept override {
    if (pRep == nullptr || cookie == nullptr) return ctx.Reject(E_POINTER, kNullArgument);
    const SubscriptionType* type = FindSubscriptionType(pRep->subscriptionType);
    if (type == nullptr) return ctx.Reject(E_INVALIDARG, kUnknownType, pRep->subscriptionType);
    if (classVersion < type->lowestClassVersion) {
      return ctx.RejectUndelivered(rob::state::kSubscriptionNotOffered, type->notOffered);
    }
    copy = *pRep;
    if (type->fixedPollTime) copy.pollTime = rob::state::kFixedPollTime;
    request.resource = type->resource;
    kind = type->kind;
    return CheckResult::Pass();  // the argument string stays empty
  }

  HRESULT Send(const ChannelCall& call) noexcept override {
    return call.channel->Subscribe(call.pRip, call.reply, &copy, call.controllerUrl, call.resource, call.args, kind,
                                   cookie);
  }

 private:
  LONG classVersion;
  RobEventParams* pRep;
  ULONG* cookie;
  RobEventParams copy{};  // what the channel gets: the caller's record is never written
  LONG kind = 0;
};

}  // namespace

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::Subscribe(RobInParams* prin, RobEventParams* pRep, ULONG* cookie) {
  SubscribeRequest op(ClassVersion(), pRep, cookie);
  return RunRequest(*this, prin, op);
}
