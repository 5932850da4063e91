// Calls between apartments (Windows lanes, with robkelvops.dll registered): the
// component lives in one single-threaded apartment, bound to the virtual
// controller there; another single-threaded apartment gets its interface through
// the platform's marshalling and calls it through the generated proxy, with a
// result sink of its own that must be called back on its own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "channel/VirtualController.h"
#include "rob/com/CreateInstance.h"
#include "rob/com/InterfaceMap.h"
#include "rob/owners.h"
#include "robkelvo/RobChannel.h"
#include "robkelvo/RobKelvo.h"
#include "tools/kelvo/ComponentHost.h"

namespace rob::kelvo::testing {
namespace {

// How long a thread waits for what another apartment owes it before the test
// gives up (a hang would otherwise stop the lane); never a measure of speed.
constexpr DWORD kPatienceMs = 30000;

constexpr UINT kRunJob = WM_APP + 1;

// A thread that is a single-threaded apartment of its own. It runs the jobs
// handed to it and otherwise waits in its message loop, as such an apartment
// must, so that calls from other apartments reach its objects.
class StaThread {
 public:
  StaThread() {
    std::promise<DWORD> started;
    std::future<DWORD> id = started.get_future();
    thread_ = std::thread([this, &started] { Loop(started); });
    threadId_ = id.get();
  }
  ~StaThread() {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  StaThread(const StaThread&) = delete;
  StaThread& operator=(const StaThread&) = delete;

  DWORD ThreadId() const { return threadId_; }
  HRESULT Apartment() const { return apartment_; }

  // Runs job on the thread and waits until it has run.
  void Run(std::function<void()> job) {
    std::packaged_task<void()> task(std::move(job));
    std::future<void> done = task.get_future();
    ASSERT_TRUE(PostThreadMessageW(threadId_, kRunJob, 0, reinterpret_cast<LPARAM>(&task)));
    done.get();
  }

 private:
  void Loop(std::promise<DWORD>& started) {
    apartment_ = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // the thread's queue exists from here
    started.set_value(GetCurrentThreadId());
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (msg.hwnd == nullptr && msg.message == kRunJob) {
        (*reinterpret_cast<std::packaged_task<void()>*>(msg.lParam))();
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (SUCCEEDED(apartment_)) CoUninitialize();
  }

  std::thread thread_;
  DWORD threadId_ = 0;
  HRESULT apartment_ = E_FAIL;
};

// Serves the messages of the calling apartment until done() holds or patience
// runs out; false then.
bool PumpUntil(const std::function<bool()>& done) {
  const ULONGLONG until = GetTickCount64() + kPatienceMs;
  while (!done()) {
    const ULONGLONG now = GetTickCount64();
    if (now >= until) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(until - now), QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return true;
}

// A result sink of the calling apartment: it keeps a copy of the record and the
// thread that the call came on.
class RecordingSink : public IRobResultSink {
 public:
  using Interfaces = rob::com::InterfaceList<rob::com::Answer<IRobResultSink>>;

  HRESULT STDMETHODCALLTYPE OnResult(RobOutParams* result) override {
    thread = GetCurrentThreadId();
    hr = result->hr;
    userDef = result->userDef;
    VariantCopy(data.get(), &result->data);
    arrived = true;
    return S_OK;
  }

  std::atomic<bool> arrived{false};
  DWORD thread = 0;
  HRESULT hr = E_FAIL;
  ULONG userDef = 0;
  rob::Variant data;

 protected:
  ~RecordingSink() = default;
};

// An event sink of the calling apartment: it keeps the first event's text and
// the thread that it came on.
class RecordingEventSink : public IRobEventSink {
 public:
  using Interfaces = rob::com::InterfaceList<rob::com::Answer<IRobEventSink>>;

  HRESULT STDMETHODCALLTYPE OnEvent(RobEventData* event) override {
    if (events.load() == 0) {
      thread = GetCurrentThreadId();
      status = event->status;
      VariantCopy(data.get(), &event->data);
    }
    ++events;
    return S_OK;
  }

  std::atomic<int> events{0};
  DWORD thread = 0;
  HRESULT status = E_FAIL;
  rob::Variant data;

 protected:
  ~RecordingEventSink() = default;
};

// The component at home in one apartment, bound to a virtual controller of its
// own name that the home apartment registered.
struct HomeApartment {
  StaThread thread;
  std::unique_ptr<BuiltInController> builtIn;
  std::shared_ptr<rob::vc::VirtualController> controller;
  rob::ComPtr<IRobKelvo> kelvo;
  IStream* marshalled = nullptr;  // the interface on its way to the other apartment

  HomeApartment() {
    thread.Run([this] {
      ASSERT_TRUE(SUCCEEDED(thread.Apartment()));
      builtIn = std::make_unique<BuiltInController>();
      ASSERT_EQ(S_OK, builtIn->result());
      static std::atomic<int> next{1};
      const std::wstring name = L"STA" + std::to_wstring(next++);
      controller = rob::vc::BindController(name);
      const char* step = nullptr;
      ASSERT_EQ(S_OK, CreateComponent(6, kelvo, &step)) << step;
      rob::Bstr url((L"/" + name + L"/KELVO").c_str());
      ASSERT_EQ(S_OK, kelvo->Init(url.get())) << LastErrorText(kelvo.get());
      ASSERT_EQ(S_OK, CoMarshalInterThreadInterfaceInStream(rob::IidOf<IRobKelvo>(), kelvo.get(), &marshalled));
    });
  }
  ~HomeApartment() {
    thread.Run([this] {
      if (marshalled) {  // never taken by the other apartment
        LARGE_INTEGER start{};
        marshalled->Seek(start, STREAM_SEEK_SET, nullptr);
        CoReleaseMarshalData(marshalled);
        marshalled->Release();
      }
      kelvo.Reset();
      builtIn.reset();
    });
  }
  // The interface for the calling apartment (called there, once).
  rob::ComPtr<IRobKelvo> Unmarshal() {
    rob::ComPtr<IRobKelvo> proxy;
    EXPECT_EQ(S_OK, CoGetInterfaceAndReleaseStream(std::exchange(marshalled, nullptr), rob::IidOf<IRobKelvo>(),
                                                   proxy.out_void()));
    return proxy;
  }
};

class CrossApartment : public ::testing::Test {
 protected:
  HomeApartment home;
  StaThread caller;
};

TEST_F(CrossApartment, TheOtherApartmentGetsAProxyAndASynchronousReply) {
  caller.Run([&] {
    ASSERT_TRUE(SUCCEEDED(caller.Apartment()));
    rob::ComPtr<IRobKelvo> kelvo = home.Unmarshal();
    ASSERT_TRUE(kelvo);
    // Only a proxy answers the proxy manager's own interfaces.
    rob::ComPtr<IUnknown> multiQi;
    EXPECT_EQ(S_OK, kelvo->QueryInterface(IID_IMultiQI, multiQi.out_void()));
    ULONG total = 0, used = 0;
    ASSERT_EQ(S_OK, kelvo->GetPgmMem(nullptr, &total, &used)) << LastErrorText(kelvo.get());
    EXPECT_EQ(total, 33554432u);
    EXPECT_EQ(used, 4718592u);
    // The reply's text crosses back in a VARIANT and decodes alike.
    rob::Variant text;
    text.SetBstr(rob::Bstr(L"-tot_mem 100 -used_mem 40"));
    ASSERT_EQ(S_OK, kelvo->UnpackPgmMem(text.get(), &total, &used));
    EXPECT_EQ(total, 100u);
    EXPECT_EQ(used, 40u);
  });
}

TEST_F(CrossApartment, TheResultSinkIsCalledBackInTheCallingApartment) {
  caller.Run([&] {
    rob::ComPtr<IRobKelvo> kelvo = home.Unmarshal();
    ASSERT_TRUE(kelvo);
    rob::ComPtr<RecordingSink> sink;
    ASSERT_EQ(S_OK, rob::com::MakeObject(sink));
    static const IID kSinkIid = rob::IidOf<IRobResultSink>();
    RobInParams call{};
    call.riid = &kSinkIid;
    call.pCallback = static_cast<IRobResultSink*>(sink.get());
    call.callType = Async;
    call.userDef = 42;
    ULONG total = 0, used = 0;
    ASSERT_EQ(S_OK, kelvo->GetPgmMem(&call, &total, &used)) << LastErrorText(kelvo.get());
    ASSERT_TRUE(PumpUntil([&] { return sink->arrived.load(); })) << "no result came";
    EXPECT_EQ(sink->thread, caller.ThreadId());
    EXPECT_EQ(sink->hr, S_OK);
    EXPECT_EQ(sink->userDef, 42u);
    ASSERT_EQ(S_OK, kelvo->UnpackPgmMem(sink->data.get(), &total, &used));
    EXPECT_EQ(total, 33554432u);
    EXPECT_EQ(used, 4718592u);
  });
}

TEST_F(CrossApartment, TheEventSinkIsCalledBackInTheCallingApartment) {
  caller.Run([&] {
    rob::ComPtr<IRobKelvo> kelvo = home.Unmarshal();
    ASSERT_TRUE(kelvo);
    rob::ComPtr<IRobSubscribe> subscriber;
    ASSERT_EQ(S_OK, kelvo->QueryInterface(rob::IidOf<IRobSubscribe>(), subscriber.out_void()));
    rob::ComPtr<RecordingEventSink> sink;
    ASSERT_EQ(S_OK, rob::com::MakeObject(sink));
    RobEventParams params{};
    params.riid = rob::IidOf<IRobEventSink>();
    params.pSink = static_cast<IRobEventSink*>(sink.get());
    params.subscriptionType = TaskPanelEvents;
    ULONG cookie = 0;
    ASSERT_EQ(S_OK, subscriber->Subscribe(nullptr, &params, &cookie)) << LastErrorText(kelvo.get());
    rob::Bstr task(L"T_ROB2");
    ASSERT_EQ(S_OK, kelvo->SetTaskSelectionState(nullptr, task.get(), TaskSelectionState_On));
    ASSERT_TRUE(PumpUntil([&] { return sink->events.load() > 0; })) << "no event came";
    EXPECT_EQ(sink->thread, caller.ThreadId());
    EXPECT_EQ(sink->status, S_OK);
    ASSERT_EQ(sink->data.get()->vt, VT_BSTR);
    EXPECT_NE(std::wstring(sink->data.get()->bstrVal).find(L"T_ROB2"), std::wstring::npos);
    EXPECT_EQ(S_OK, subscriber->Unsubscribe(nullptr, cookie));
  });
}

}  // namespace
}  // namespace rob::kelvo::testing
