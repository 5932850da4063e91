/*
 * Acts as a controller channel whose replies come from a settable function, and logs the calls it
 * gets. COM creation goes through the class object to a factory, whose Connect returns the one
 * shared channel. Request, Ping, Subscribe and Unsubscribe fill in a RecordedCall and pass it to
 * Carry, which runs the responder and then fills the caller's record or queues a Delivery for the
 * worker thread. One mutex guards the script, the log and the queue; it is released while a
 * responder or a sink runs, so that either can call channel operations.
 */
#include "tests/support/ScriptedChannel.h"

#include <utility>

namespace rob::testing {

namespace {

std::optional<std::wstring> CopyOf(BSTR s) {
  if (s == nullptr) return std::nullopt;
  return std::wstring(s, SysStringLen(s));
}

bool IsCleared(const RobOutParams* r) {
  return r != nullptr && r->hr == S_OK && r->data.vt == VT_EMPTY && r->userDef == 0 && r->reserved == 0;
}

bool IsAsynchronous(const RobInParams* pRip) { return pRip != nullptr && pRip->callType != Sync; }

void FillReply(RobOutParams* record, const ChannelAnswer& answer) {
  // userDef and reserved are left alone; RunDeliveries sets userDef itself. FillInto starts with
  // VariantInit, so a value already in the record would be overwritten without being released.
  record->hr = answer.controllerHr;
  answer.data.FillInto(&record->data);
}

// The channel component's creatable object: opens channels.
class ScriptedChannelFactory final : public ComObject<ScriptedChannelFactory, IRobChannelFactory> {
 public:
  explicit ScriptedChannelFactory(ScriptedChannel* channel) : channel_(channel) {}

  HRESULT STDMETHODCALLTYPE Connect(RobInParams* pRip, RobOutParams* pResult, BSTR controllerUrl, REFIID riid,
                                    void** ppChannel) override {
    // The factory is asked without call parameters; a record would be a fault.
    if (pRip != nullptr) return E_INVALIDARG;
    return channel_->Connect(pResult, controllerUrl, riid, ppChannel);
  }

 private:
  rob::ComPtr<ScriptedChannel> channel_;
};

// The class object registered under CLSID_RobControllerChannel.
class ScriptedClassObject final : public ComObject<ScriptedClassObject, IClassFactory> {
 public:
  explicit ScriptedClassObject(ScriptedChannel* channel) : channel_(channel) {}

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // Counted before the scripted result is looked at, so refused creations show in CreateCount
    // too.
    channel_->CountCreate();
    if (const HRESULT hr = channel_->CreateResult(); FAILED(hr)) return hr;
    auto factory = ScriptedChannelFactory::Make(channel_.get());
    return factory->QueryInterface(riid, ppv);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  rob::ComPtr<ScriptedChannel> channel_;
};

}  // namespace

ScriptedChannel::~ScriptedChannel() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that the worker cannot miss it between testing its condition and
    // going to sleep.
    stopping_ = true;
  }
  work_.notify_all();
  if (deliverer_.joinable()) {
    if (deliverer_.get_id() == std::this_thread::get_id()) {
      deliverer_.detach();
    } else {
      deliverer_.join();
    }
  }
}

void ScriptedChannel::SetAnswer(ChannelAnswer answer) {
  SetResponder([answer = std::move(answer)](const RecordedCall&) { return answer; });
}

void ScriptedChannel::SetResponder(Responder responder) {
  // Carry copies this pointer under the lock and calls the function after unlocking, so a
  // responder replaced meanwhile stays alive until the calls using it finish.
  auto shared = std::make_shared<const Responder>(std::move(responder));
  std::lock_guard lock(mutex_);
  responder_ = std::move(shared);
}

void ScriptedChannel::SetConnectAnswer(ConnectAnswer answer) {
  std::lock_guard lock(mutex_);
  connectAnswer_ = answer;
}

void ScriptedChannel::SetCreateResult(HRESULT hr) {
  std::lock_guard lock(mutex_);
  createResult_ = hr;
}

void ScriptedChannel::SetErrorText(std::optional<std::wstring> text) {
  std::lock_guard lock(mutex_);
  errorText_ = std::move(text);
}

void ScriptedChannel::SetRecording(bool on) {
  std::lock_guard lock(mutex_);
  recording_ = on;
}

std::vector<RecordedCall> ScriptedChannel::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::size_t ScriptedChannel::CallCount() const {
  std::lock_guard lock(mutex_);
  return calls_.size();
}

std::size_t ScriptedChannel::CreateCount() const {
  std::lock_guard lock(mutex_);
  return creates_;
}

void ScriptedChannel::ClearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

void ScriptedChannel::WaitIdle() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: the worker removes a delivery before calling the sink, and
  // delivering_ covers that gap.
  idle_.wait(lock, [this] { return queue_.empty() && !delivering_; });
}

HRESULT ScriptedChannel::CreateResult() const {
  std::lock_guard lock(mutex_);
  return createResult_;
}

void ScriptedChannel::CountCreate() {
  std::lock_guard lock(mutex_);
  ++creates_;
}

bool ScriptedChannel::Answers(REFIID iid) const {
  if (!IsEqualIID(iid, rob::IidOf<IRobChannelErrorInfo>())) return true;
  std::lock_guard lock(mutex_);
  return errorText_.has_value();
}

HRESULT ScriptedChannel::Connect(RobOutParams* pResult, BSTR controllerUrl, REFIID riid, void** ppChannel) {
  RecordedCall call;
  call.operation = ChannelOperation::Connect;
  call.controllerUrl = CopyOf(controllerUrl);
  call.recordWasCleared = IsCleared(pResult);
  call.thread = std::this_thread::get_id();
  ConnectAnswer answer;
  {
    std::lock_guard lock(mutex_);
    // Logged before the arguments are checked, so that calls ending in E_POINTER or a scripted
    // failure are seen as well.
    calls_.push_back(call);
    answer = connectAnswer_;
  }
  if (ppChannel == nullptr || pResult == nullptr) return E_POINTER;
  *ppChannel = nullptr;
  if (FAILED(answer.callResult)) return answer.callResult;
  if (!IsEqualIID(riid, rob::IidOf<IRobControllerChannel>())) return E_NOINTERFACE;
  {
    // "/name/KELVO": the name is what lies between the first two slashes.
    const std::wstring url = controllerUrl ? std::wstring(controllerUrl, SysStringLen(controllerUrl)) : std::wstring();
    // For "/C1/KELVO" the search from index 1 finds the slash at 3, and substr(1, 2) gives "C1";
    // without a second slash the rest of the string is the name.
    const std::size_t end = url.find(L'/', 1);
    std::lock_guard lock(mutex_);
    controllerName_ = url.substr(1, end == std::wstring::npos ? std::wstring::npos : end - 1);
  }
  // A failing controllerHr does not stop the hand-out: Connect still returns S_OK with a
  // referenced channel, which the caller has to release.
  pResult->hr = answer.controllerHr;
  answer.data.FillInto(&pResult->data);
  *ppChannel = static_cast<IRobControllerChannel*>(this);
  AddRef();
  return S_OK;
}

RecordedCall& ScriptedChannel::RecordBare(ChannelOperation operation) {
  // Built in place, in the list or (while recording is off) in scratch_.
  RecordedCall& call = recording_ ? calls_.emplace_back() : scratch_;
  // scratch_ still holds the previous call, so it is reset. The returned reference is good only
  // while mutex_ is held, as a later call may reallocate calls_ or reuse scratch_.
  call = RecordedCall{};
  call.operation = operation;
  call.thread = std::this_thread::get_id();
  return call;
}

HRESULT ScriptedChannel::Carry(RecordedCall call, RobOutParams* pResult, ULONG* pCookie) {
  call.thread = std::this_thread::get_id();
  if (call.pRip != nullptr) call.rip = *call.pRip;
  call.recordWasCleared = IsCleared(pResult);
  std::shared_ptr<const Responder> responder;
  {
    std::lock_guard lock(mutex_);
    if (recording_) calls_.push_back(call);
    responder = responder_;
  }
  const ChannelAnswer answer = responder ? (*responder)(call) : ChannelAnswer{};
  const bool asynchronous = IsAsynchronous(call.pRip);
  // A synchronous success fills the caller's record; a failure or an asynchronous call leaves it
  // untouched unless fillCallerRecordAlways is set.
  if (pResult != nullptr && (answer.fillCallerRecordAlways || (SUCCEEDED(answer.callResult) && !asynchronous))) {
    FillReply(pResult, answer);
  }
  if (FAILED(answer.callResult)) return answer.callResult;
  // Also written for an asynchronous subscription, before its reply is queued, so the sink cannot
  // get that reply before the cookie is there.
  if (pCookie != nullptr) *pCookie = answer.cookie;
  if (asynchronous && call.pRip->pCallback != nullptr) {
    std::lock_guard lock(mutex_);
    // The queued entry holds its own sink reference and a copy of userDef, since the caller's
    // RobInParams need not outlive this call.
    queue_.push_back(Delivery{rob::ComPtr<IUnknown>(call.pRip->pCallback), answer, call.pRip->userDef});
    // Started under the mutex, so concurrent first calls cannot start two workers.
    if (!deliverer_.joinable()) deliverer_ = std::thread([this] { RunDeliveries(); });
    work_.notify_one();
  }
  return answer.callResult;
}

void ScriptedChannel::RunDeliveries() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and everything delivered
    Delivery delivery = std::move(queue_.front());
    queue_.pop_front();
    // Set in the same locked stretch as pop_front, so WaitIdle never sees an empty queue while a
    // delivery is still under way.
    delivering_ = true;
    lock.unlock();
    {
      // The record is the channel's own: filled for this call, cleared after it.
      RobOutParams record{};
      VariantInit(&record.data);
      FillReply(&record, delivery.answer);
      record.userDef = delivery.userDef;
      rob::ComPtr<IRobResultSink> sink;
      // A callback that lacks the result sink interface is skipped silently, yet the delivery
      // still counts as done.
      if (SUCCEEDED(delivery.sink.As(sink))) sink->OnResult(&record);
      VariantClear(&record.data);
      record = RobOutParams{};
    }
    // Released before delivering_ is cleared, so that once WaitIdle returns the worker no longer
    // holds this sink's reference and a test can check reference counts.
    delivery.sink.Reset();
    lock.lock();
    delivering_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

HRESULT STDMETHODCALLTYPE ScriptedChannel::Request(RobInParams* pRip, RobOutParams* pResult, BSTR verb,
                                                   BSTR controllerUrl, BSTR resource, BSTR args) {
  RecordedCall call;
  call.operation = ChannelOperation::Request;
  call.pRip = pRip;
  call.verb = CopyOf(verb);
  call.controllerUrl = CopyOf(controllerUrl);
  call.resource = CopyOf(resource);
  call.args = CopyOf(args);
  return Carry(std::move(call), pResult, nullptr);
}

HRESULT STDMETHODCALLTYPE ScriptedChannel::Cancel(ULONG cid) {
  std::lock_guard lock(mutex_);
  RecordBare(ChannelOperation::Cancel).cid = cid;
  // S_FALSE whatever the cid; answers already queued are still delivered.
  return S_FALSE;
}

HRESULT STDMETHODCALLTYPE ScriptedChannel::Unsubscribe(RobInParams* pRip, RobOutParams* pResult, ULONG cookie) {
  RecordedCall call;
  call.operation = ChannelOperation::Unsubscribe;
  call.pRip = pRip;
  call.cookie = cookie;
  return Carry(std::move(call), pResult, nullptr);
}

// Gives the name taken from the URL of the latest Connect that got as far as parsing it, or an
// empty string before that; the caller frees the string.
HRESULT STDMETHODCALLTYPE ScriptedChannel::GetControllerName(BSTR* pName) {
  if (pName == nullptr) return E_POINTER;
  std::lock_guard lock(mutex_);
  RecordBare(ChannelOperation::GetControllerName);
  *pName = SysAllocStringLen(controllerName_.data(), static_cast<UINT>(controllerName_.size()));
  return *pName ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE ScriptedChannel::Ping(RobInParams* pRip, RobOutParams* pResult) {
  RecordedCall call;
  call.operation = ChannelOperation::Ping;
  call.pRip = pRip;
  return Carry(std::move(call), pResult, nullptr);
}

HRESULT STDMETHODCALLTYPE ScriptedChannel::Disconnect() {
  std::lock_guard lock(mutex_);
  RecordBare(ChannelOperation::Disconnect);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ScriptedChannel::Subscribe(RobInParams* pRip, RobOutParams* pResult, RobEventParams* pRep,
                                                     BSTR controllerUrl, BSTR resource, BSTR args, LONG kind,
                                                     ULONG* pCookie) {
  RecordedCall call;
  call.operation = ChannelOperation::Subscribe;
  call.pRip = pRip;
  call.pRep = pRep;
  if (pRep != nullptr) call.eventParams = *pRep;
  call.controllerUrl = CopyOf(controllerUrl);
  call.resource = CopyOf(resource);
  call.args = CopyOf(args);
  call.kind = kind;
  call.pCookie = pCookie;
  return Carry(std::move(call), pResult, pCookie);
}

HRESULT STDMETHODCALLTYPE ScriptedChannel::GetLastErrorText(BSTR* pText) {
  if (pText == nullptr) return E_POINTER;
  std::lock_guard lock(mutex_);
  if (!errorText_) {
    *pText = nullptr;
    return S_FALSE;
  }
  *pText = SysAllocStringLen(errorText_->data(), static_cast<UINT>(errorText_->size()));
  return S_OK;
}

rob::ComPtr<IClassFactory> ScriptedChannelRegistration::MakeClassObject(ScriptedChannel* channel) {
  auto classObject = ScriptedClassObject::Make(channel);
  return rob::ComPtr<IClassFactory>(classObject.get());
}

// The temporary class object pointer dies after the registration; CoRegisterClassObject keeps its
// own reference until it is revoked. The class object in turn holds the channel, so the channel
// lives at least that long.
ScriptedChannelRegistration::ScriptedChannelRegistration(ScriptedChannel* channel)
    : registration_(CLSID_RobControllerChannel, MakeClassObject(channel).get()) {}

}  // namespace rob::testing
