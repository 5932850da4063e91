// Unsubscribe: ends the subscription with the given cookie at the channel. The
// cookie is passed on as it is: the helper object never knew it.
#include "core/RequestFrame.h"
#include "core/RobKelvoImpl.h"

namespace {

using namespace rob::core;

class UnsubscribeRequest final : public RequestOperation {
 public:
  static constexpr RequestShape kShape{
      .source = kRobKelvoImpl,
      .verb = nullptr,  // the channel's own unsubscribe operation takes no strings
      .resource = nullptr,
      .sinkCheckLine = 1782,
      .notInitialized = {L"RobKelvo used before Initialized", 1787},
      .channelFailureLine = 1791,
      .unpackTraceLine = kNoLine,
      .controllerErrorLine = 1800,
  };

  explicit UnsubscribeRequest(ULONG cookie) noexcept : cookie_(cookie) {}

  CheckResult CheckArguments(RequestContext&, RequestText& request) noexcept override {
    request.args.SendAsNull();  // nothing to build
    return CheckResult::Pass();
  }

  HRESULT Send(const ChannelCall& call) noexcept override {
    return call.channel->Unsubscribe(call.pRip, call.reply, cookie_);
  }

 private:
  ULONG cookie_;
};

}  // namespace

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::Unsubscribe(RobInParams* prin, ULONG dw) {
  UnsubscribeRequest op(dw);
  return RunRequest(*this, prin, op);
}
