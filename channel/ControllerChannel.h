#pragma once
// One open channel to one virtual controller. Synchronous requests run on the
// caller's thread; replies of asynchronous ones and subscription events go to the
// client's sinks from the channel's worker thread. Releasing the last reference
// (or Disconnect) ends every subscription and stops the worker: no callback runs
// after that has returned.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "channel/ChannelWorker.h"
#include "channel/ControllerReply.h"
#include "channel/EventSubscription.h"
#include "channel/VirtualController.h"
#include "rob/com/InterfaceMap.h"
#include "robkelvo/RobChannel.h"

namespace rob::vc {

// Made with com::CreateInstance (the object template gives it IUnknown).
class ControllerChannel : public IRobControllerChannel, public IRobChannelErrorInfo {
 public:
  using Interfaces = com::InterfaceList<com::Answer<IRobControllerChannel>, com::Answer<IRobChannelErrorInfo>>;
  static constexpr bool kAggregatable = false;

  ControllerChannel(const ControllerChannel&) = delete;
  ControllerChannel& operator=(const ControllerChannel&) = delete;

  // IRobControllerChannel
  HRESULT STDMETHODCALLTYPE Request(RobInParams* pRip, RobOutParams* pResult, BSTR verb, BSTR controllerUrl,
                                    BSTR resource, BSTR args) override;
  HRESULT STDMETHODCALLTYPE Cancel(ULONG cid) override;
  HRESULT STDMETHODCALLTYPE Unsubscribe(RobInParams* pRip, RobOutParams* pResult, ULONG cookie) override;
  HRESULT STDMETHODCALLTYPE GetControllerName(BSTR* pName) override;
  HRESULT STDMETHODCALLTYPE Ping(RobInParams* pRip, RobOutParams* pResult) override;
  HRESULT STDMETHODCALLTYPE Disconnect() override;
  HRESULT STDMETHODCALLTYPE Subscribe(RobInParams* pRip, RobOutParams* pResult, RobEventParams* pRep,
                                      BSTR controllerUrl, BSTR resource, BSTR args, LONG kind,
                                      ULONG* pCookie) override;

  // IRobChannelErrorInfo
  HRESULT STDMETHODCALLTYPE GetLastErrorText(BSTR* pText) override;

 protected:
  // url is the channel's normal-form URL "/NAME/KELVO".
  ControllerChannel(std::shared_ptr<VirtualController> controller, std::wstring url);
  ~ControllerChannel();

 private:

  // Carries out work now (synchronous) or on the worker (asynchronous) and hands
  // its reply to the caller's record or to the result sink of pRip.
  // A reordering fault sends an asynchronous reply behind later ones.
  HRESULT Answer(RobInParams* pRip, RobOutParams* pResult, std::function<Reply()> work,
                 const FaultDecision& fault = {});
  // A request that an injected fault keeps from being carried out.
  HRESULT FailInjected(const FaultDecision& fault);
  // The checks every request makes first; S_OK when it may go ahead.
  HRESULT CheckUsable(BSTR controllerUrl);
  void Shutdown();

  template <class... Args>
  HRESULT Fail(const CodedMessage<Args...>& entry, const Args&... args);

  const std::shared_ptr<VirtualController> controller_;
  const std::wstring url_;
  const std::shared_ptr<ChannelWorker> worker_;
  std::atomic<bool> disconnected_{false};

  std::mutex subscriptionsMutex_;
  std::map<ULONG, std::shared_ptr<EventSubscription>> subscriptions_;

  std::mutex errorMutex_;
  std::wstring errorText_;
  bool hasErrorText_ = false;
};

}  // namespace rob::vc
