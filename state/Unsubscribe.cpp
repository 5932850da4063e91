// Unsubscribe: ends the subscription with the given cookie at the channel. The
// cookie is passed on as it is: the helper object never knew it.
#include "core/RequestFrame.h"
#include "core/RobKelvoImpl.h"

namespace {

using namespace rob::core;

struct UnsubscribeRequest : RequestOperation {
  static constexpr RequestShape kShape{
      .source = kRobKelvoImpl,
      .verb = nullptr,  // the channel's own unsubscribe operation takes no strings
      .resource = nullptr,
      .sinkCheckLine = 1782,
      .notInitialized = {L"RobKelvo used before Initialized", 1787},
      .channelFailureLine = 1791,
      .unpackTraceLine = 0,
      .controllerErrorLine = 1800,
  };

  ULONG cookie;

  CheckResult CheckArguments(RequestContext&, RequestText& request) noexcept {
    request.args.SendAsNull();  // nothing to build
    return CheckResult::Pass();
  }

  HRESULT Send(const ChannelCall& call) noexcept { return call.channel->Unsubscribe(call.pRip, call.reply, cookie); }
};

}  // namespace

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::Unsubscribe(RobInParams* prin, ULONG dw) {
  UnsubscribeRequest op{{}, dw};
  return RunRequest(*this, prin, op);
}
