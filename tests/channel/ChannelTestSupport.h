#pragma once
// Test helpers for the virtual controller: opening channels through its class
// object, synchronous calls that return the reply as text, and recording sinks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "channel/VirtualController.h"
#include "rob/owners.h"
#include "robkelvo/RobChannel.h"

namespace rob::vc::testing {

// A controller name of its own for each test, so tests share no state.
std::wstring UniqueControllerName();
inline std::wstring UrlOf(const std::wstring& name) { return L"/" + name + L"/KELVO"; }

ComPtr<IRobChannelFactory> MakeFactory();
// Opens a channel to /name/KELVO; fails the test when that is refused.
ComPtr<IRobControllerChannel> OpenChannel(const std::wstring& name);

// What one call to the channel gave.
struct CallResult {
  HRESULT call = E_FAIL;   // the operation's own result
  HRESULT hr = E_FAIL;     // RobOutParams::hr
  std::wstring text;       // RobOutParams::data, when it held a BSTR
  bool textIsBstr = false;
  ULONG userDef = 0;
};

CallResult CallRequest(IRobControllerChannel* channel, const std::wstring& url, const wchar_t* verb,
                       const wchar_t* resource, const wchar_t* args, RobInParams* pRip = nullptr);
// Through the channel's own URL.
CallResult Get(IRobControllerChannel* channel, const std::wstring& name, const wchar_t* resource,
               const wchar_t* args = L"");
CallResult Set(IRobControllerChannel* channel, const std::wstring& name, const wchar_t* resource,
               const wchar_t* args);
std::wstring ChannelErrorText(IRobControllerChannel* channel);

// A minimal counted object for the sinks below.
template <class Itf>
class TestSink : public Itf {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, rob::IidOf<IUnknown>()) || IsEqualIID(riid, rob::IidOf<Itf>())) {
      *ppv = static_cast<Itf*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  ULONG References() const { return references_.load(); }

 protected:
  virtual ~TestSink() = default;

 private:
  std::atomic<ULONG> references_{1};
};

// Keeps what a sink received, for a test to wait for and read.
template <class Itf, class Record>
class Recorder : public TestSink<Itf> {
 public:
  // Waits until at least count records came (false on time-out).
  bool WaitFor(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] { return records_.size() >= count; });
  }
  std::vector<Record> Records() {
    std::lock_guard lock(mutex_);
    return records_;
  }
  std::size_t Count() {
    std::lock_guard lock(mutex_);
    return records_.size();
  }

 protected:
  void Add(Record record) {
    {
      std::lock_guard lock(mutex_);
      records_.push_back(std::move(record));
    }
    arrived_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Record> records_;
};

struct RecordedResult {
  HRESULT hr;
  std::wstring text;
  bool textIsBstr;
  ULONG userDef;
  std::thread::id thread;
};

class ResultRecorder final : public Recorder<IRobResultSink, RecordedResult> {
 public:
  HRESULT STDMETHODCALLTYPE OnResult(RobOutParams* pResult) override;
  std::vector<RecordedResult> Results() { return Records(); }
};

struct RecordedEvent {
  ULONG userDef;
  std::wstring text;
  bool textIsBstr;
  FILETIME time;
  HRESULT status;
  ULONG eventId;
  std::thread::id thread;
};

class EventRecorder final : public Recorder<IRobEventSink, RecordedEvent> {
 public:
  HRESULT STDMETHODCALLTYPE OnEvent(RobEventData* pEvent) override;
  std::vector<RecordedEvent> Events() { return Records(); }
  // Runs inside OnEvent, after the event is recorded.
  void SetHook(std::function<void(const RecordedEvent&)> hook);
  // True while an OnEvent call is running.
  bool Inside() const { return inside_.load(); }

 private:
  std::mutex hookMutex_;
  std::function<void(const RecordedEvent&)> hook_;
  std::atomic<bool> inside_{false};
};

// A fresh controller of its own and one channel to it.
class ChannelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  std::wstring name;
  ComPtr<IRobControllerChannel> channel;
  std::shared_ptr<VirtualController> controller;
};

// Subscription parameters for the event sink.
RobEventParams EventParamsFor(IUnknown* sink, ULONG userDef, ULONG subscriptionType = 2);
// Subscribes to "TaskPanelSub" (kind 2) synchronously; returns the cookie, 0 on failure.
ULONG SubscribeTaskPanel(IRobControllerChannel* channel, const std::wstring& name, IRobEventSink* sink,
                         ULONG userDef, CallResult* outcome = nullptr);
CallResult UnsubscribeSync(IRobControllerChannel* channel, ULONG cookie);

// The selection argument text of SET TaskPanel.
std::wstring SelectArgs(const std::wstring& task, bool on);

}  // namespace rob::vc::testing
