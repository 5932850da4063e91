/*
 * Carries a client's calls to one virtual controller and brings answers and events back. A call is
 * checked first, then handed as work to Answer, which runs it on the caller's thread or queues it
 * on the worker for the result sink. The returned code tells whether the channel took the call;
 * the controller's verdict travels in the record, so a refused verb still returns S_OK. Subscribe,
 * Unsubscribe and Shutdown share the map of subscriptions under one mutex.
 */
#include "channel/ControllerChannel.h"

#include <vector>

#include "channel/ComGuard.h"
#include "channel/ReplyRecord.h"
#include "channel/SinkForWorker.h"

namespace rob::vc {

namespace {

// Cookies are unique in the process, so a cookie of another channel is unknown here.
ULONG NextCookie() {
  static std::atomic<ULONG> next{1};
  // Zero is skipped when the counter wraps, because Subscribe hands out 0 for no subscription:
  // after 0xFFFFFFFF the loop drops 0 and returns 1.
  ULONG cookie = next.fetch_add(1, std::memory_order_relaxed);
  while (cookie == 0) cookie = next.fetch_add(1, std::memory_order_relaxed);
  return cookie;
}

}  // namespace

ControllerChannel::ControllerChannel(std::shared_ptr<VirtualController> controller, std::wstring url)
    : controller_(std::move(controller)), url_(std::move(url)), worker_(ChannelWorker::Create()) {}

ControllerChannel::~ControllerChannel() { Shutdown(); }

template <class... Args>
HRESULT ControllerChannel::Fail(const CodedMessage<Args...>& entry, const Args&... args) {
  // Formatted before the lock is taken, so an exception here leaves the earlier text whole.
  std::wstring text = CodedText(entry, args...);
  std::lock_guard lock(errorMutex_);
  errorText_ = std::move(text);
  hasErrorText_ = true;
  return entry.code;
}

HRESULT ControllerChannel::CheckUsable(BSTR controllerUrl) {
  if (disconnected_.load(std::memory_order_acquire)) return Fail(kChannelClosed);
  if (View(controllerUrl) != url_) return Fail(kWrongController, Counted(url_), Counted(View(controllerUrl)));
  if (!controller_->Answering()) return Fail(kChannelNotAnswering, Counted(controller_->Name()));
  return S_OK;
}

HRESULT ControllerChannel::FailInjected(const FaultDecision& fault) {
  // Both branches return the same code; the textless one also wipes an older failure's text, which
  // GetLastErrorText would otherwise report for this request.
  if (!fault.withoutText) return Fail(kRequestLost, Counted(controller_->Name()));
  std::lock_guard lock(errorMutex_);
  errorText_.clear();
  hasErrorText_ = false;
  return kRequestLost.code;
}

HRESULT ControllerChannel::Answer(RobInParams* pRip, RobOutParams* pResult, std::function<Reply()> work,
                                  const FaultDecision& fault) {
  if (!IsAsync(pRip)) {
    if (pResult == nullptr) return Fail(kNullArgument);
    if (FAILED(WriteReply(pResult, work(), pRip ? pRip->userDef : 0))) return E_OUTOFMEMORY;
    return S_OK;
  }
  ComPtr<IRobResultSink> sink;
  // A null pCallback is accepted: the work still runs on the worker and its reply is dropped.
  if (pRip->pCallback != nullptr &&
      FAILED(pRip->pCallback->QueryInterface(rob::IidOf<IRobResultSink>(), sink.out_void()))) {
    return Fail(kNoResultSink);
  }
  const ULONG userDef = pRip->userDef;
  const std::optional<std::uint32_t> cid = pRip->cid;
  // The job holds copies and no reference to the channel, so it can outlive this call and pRip.
  const bool posted = worker_->Post(Reordered(
                                        fault, worker_, cid,
                                        [target = SinkForWorker<IRobResultSink>(sink), userDef,
                                         work = std::move(work)] {
                                          const Reply reply = work();
                                          const ComPtr<IRobResultSink> sink = target.Get();
                                          if (!sink) return;
                                          RobOutParams record;
                                          WriteReply(&record, reply, userDef);
                                          sink->OnResult(&record);
                                          VariantClear(&record.data);
                                        }),
                                    cid);
  // Shutdown sets disconnected_ before it stops the worker, so a job refused by a stopped worker
  // is reported as a closed channel; otherwise the thread could not be started.
  if (!posted) return disconnected_.load() ? Fail(kChannelClosed) : Fail(kNoWorker);
  // The outcome goes to the sink; the caller's record only says "accepted".
  if (pResult != nullptr) WriteReply(pResult, Reply{}, userDef);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ControllerChannel::Request(RobInParams* pRip, RobOutParams* pResult, BSTR verb,
                                                     BSTR controllerUrl, BSTR resource, BSTR args) {
  return GuardedCall([&] {
    if (const HRESULT hr = CheckUsable(controllerUrl); FAILED(hr)) return hr;
    // Drawn once for a request that passed the checks; the same decision steers the failure here,
    // WithFaults and the reordering in Answer.
    const FaultDecision fault = controller_->Faults().Decide();
    if (fault.fail) return FailInjected(fault);
    // The strings are the caller's only for this call: the work keeps copies.
    return Answer(pRip, pResult,
                  WithFaults(fault, controller_, controller_->Generation(),
                             [controller = controller_, verb = std::wstring(View(verb)),
                              resource = std::wstring(View(resource)), args = std::wstring(View(args))] {
                               return controller->Handle(verb, resource, args);
                             }),
                  fault);
  });
}

HRESULT STDMETHODCALLTYPE ControllerChannel::Cancel(ULONG cid) {
  // The worker takes a job off its queue before running it, so a job already under way gives
  // S_FALSE. Event deliveries are posted without a cid and are not withdrawn.
  return GuardedCall([&] { return worker_->Cancel(cid) ? S_OK : S_FALSE; });
}

HRESULT STDMETHODCALLTYPE ControllerChannel::Subscribe(RobInParams* pRip, RobOutParams* pResult,
                                                       RobEventParams* pRep, BSTR controllerUrl, BSTR resource,
                                                       BSTR args, LONG kind, ULONG* pCookie) {
  return GuardedCall([&]() -> HRESULT {
    if (pRep == nullptr || pCookie == nullptr) return Fail(kNullArgument);
    *pCookie = 0;
    if (const HRESULT hr = CheckUsable(controllerUrl); FAILED(hr)) return hr;
    if (const FaultDecision fault = controller_->Faults().Decide(); fault.fail) return FailInjected(fault);
    ComPtr<IRobEventSink> sink;
    if (pRep->pSink == nullptr || !IsEqualIID(pRep->riid, rob::IidOf<IRobEventSink>()) ||
        FAILED(pRep->pSink->QueryInterface(rob::IidOf<IRobEventSink>(), sink.out_void()))) {
      return Fail(kNoEventSink);
    }
    EventTopic topic{};
    // A refusal here is not a channel failure: it goes out through Answer, no subscription is
    // made, and the call returns S_OK with cookie 0.
    const Reply reply = controller_->CheckSubscription(View(resource), View(args), kind, &topic);
    // The subscription starts now, also for an asynchronous call: the cookie is
    // the caller's to keep, and only the outcome goes to the result sink later.
    std::shared_ptr<EventSubscription> subscription;
    if (SUCCEEDED(reply.hr)) {
      subscription = std::make_shared<EventSubscription>(NextCookie(), sink, pRep->userDef, worker_);
    }
    // Answered before anything is registered, so a failure here leaves neither a map entry nor a
    // listener behind.
    if (const HRESULT hr = Answer(pRip, pResult, [reply] { return reply; }); FAILED(hr)) return hr;
    if (!subscription) return S_OK;
    {
      std::lock_guard lock(subscriptionsMutex_);
      // Looked at again under the mutex in which Shutdown sets the flag: either Shutdown came
      // first and this call fails, or the entry is in the map and Shutdown closes it.
      if (disconnected_.load(std::memory_order_acquire)) return Fail(kChannelClosed);
      subscriptions_.emplace(subscription->Cookie(), subscription);
    }
    // If Shutdown closes the subscription just before this line, a later event still goes nowhere,
    // as the worker refuses jobs once stopped.
    controller_->AddListener(topic, subscription);
    *pCookie = subscription->Cookie();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE ControllerChannel::Unsubscribe(RobInParams* pRip, RobOutParams* pResult, ULONG cookie) {
  return GuardedCall([&]() -> HRESULT {
    if (disconnected_.load(std::memory_order_acquire)) return Fail(kChannelClosed);
    std::shared_ptr<EventSubscription> subscription;
    {
      // Taking the entry out under the lock lets only one of two calls with the same cookie close
      // it; the other gets the unknown cookie refusal. Close runs after the lock is released,
      // because it may wait for a sink that is itself calling Subscribe or Unsubscribe here.
      std::lock_guard lock(subscriptionsMutex_);
      if (const auto it = subscriptions_.find(cookie); it != subscriptions_.end()) {
        subscription = std::move(it->second);
        subscriptions_.erase(it);
      }
    }
    Reply reply;
    if (subscription) {
      // Waits for a delivery in progress, so no event follows this call; done
      // now also for an asynchronous call.
      subscription->Close();
    } else {
      reply = Refuse(kUnknownCookie, static_cast<unsigned>(cookie));
    }
    return Answer(pRip, pResult, [reply] { return reply; });
  });
}

HRESULT STDMETHODCALLTYPE ControllerChannel::GetControllerName(BSTR* pName) {
  return GuardedCall([&] {
    if (pName == nullptr) return Fail(kNullArgument);
    const std::wstring& name = controller_->Name();
    *pName = SysAllocStringLen(name.data(), static_cast<UINT>(name.size()));
    return *pName ? S_OK : E_OUTOFMEMORY;
  });
}

HRESULT STDMETHODCALLTYPE ControllerChannel::Ping(RobInParams* pRip, RobOutParams* pResult) {
  return GuardedCall([&] {
    if (disconnected_.load(std::memory_order_acquire)) return Fail(kChannelClosed);
    return Answer(pRip, pResult, [controller = controller_] { return controller->Greeting(); });
  });
}

HRESULT STDMETHODCALLTYPE ControllerChannel::Disconnect() {
  return GuardedCall([&] {
    Shutdown();
    return S_OK;
  });
}

// Runs from Disconnect and again from the destructor; the second run finds an empty map and no
// thread to join.
void ControllerChannel::Shutdown() {
  std::map<ULONG, std::shared_ptr<EventSubscription>> ended;
  {
    std::lock_guard lock(subscriptionsMutex_);
    disconnected_.store(true, std::memory_order_release);
    ended.swap(subscriptions_);
  }
  // Closed outside the lock, since Close can wait for a running OnEvent. When called from a sink
  // on the worker thread, neither Close nor Stop waits for that callback.
  for (auto& [cookie, subscription] : ended) subscription->Close();
  worker_->Stop();
}

HRESULT STDMETHODCALLTYPE ControllerChannel::GetLastErrorText(BSTR* pText) {
  return GuardedCall([&] {
    // Returned without Fail, which would overwrite the stored text. A success does not clear that
    // text, so it is meaningful only right after a failed call.
    if (pText == nullptr) return E_POINTER;
    std::lock_guard lock(errorMutex_);
    if (!hasErrorText_) {
      *pText = nullptr;
      return S_OK;
    }
    *pText = SysAllocStringLen(errorText_.data(), static_cast<UINT>(errorText_.size()));
    return *pText ? S_OK : E_OUTOFMEMORY;
  });
}

}  // namespace rob::vc
