// Many client threads on objects bound to one virtual controller: requests of
// every kind, synchronous and asynchronous, on shared and own objects, while
// subscriptions open and close, one of them closed from another thread while
// its events are being delivered. No event may reach a sink after Unsubscribe
// has returned. Run in the ThreadSanitizer lane, this is the race check of the
// component and the virtual controller together.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/EndToEndFixture.h"
#include "tools/kelvo/EventQueue.h"
#include "tools/kelvo/ResultWaiter.h"
#include "tools/kelvo/SinkObject.h"

namespace rob::kelvo::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kWorkers = 6;
constexpr int kRounds = 60;
constexpr int kSubscribers = 2;

// An event sink that takes its time in OnEvent, so that an Unsubscribe from
// another thread finds a delivery in progress, and counts what comes late.
class SlowSink : public SinkObject<SlowSink, IRobEventSink> {
 public:
  HRESULT STDMETHODCALLTYPE OnEvent(RobEventData* pEvent) override {
    inside_.store(true);
    std::this_thread::sleep_for(2ms);
    received_.fetch_add(1);
    // Checked on the way out: a delivery that began before Unsubscribe must
    // also have ended before it returned.
    if (closed_.load()) late_.fetch_add(1);
    inside_.store(false);
    return pEvent ? S_OK : E_POINTER;
  }
  void Close() { closed_.store(true); }
  int Received() const { return received_.load(); }
  int Late() const { return late_.load(); }
  bool Inside() const { return inside_.load(); }

 protected:
  SlowSink() = default;

 private:
  std::atomic<bool> closed_{false};
  std::atomic<bool> inside_{false};
  std::atomic<int> received_{0};
  std::atomic<int> late_{0};
};

// Every kind of request once: program memory, all pages, a selection change
// of the worker's own task, and an asynchronous read.
void RequestRound(IRobKelvo* object, LONG pageSize, const std::wstring& task, bool on, std::atomic<int>& failures) {
  const auto expect = [&](bool ok) {
    if (!ok) failures.fetch_add(1);
  };
  ULONG total = 0, used = 0;
  expect(object->GetPgmMem(nullptr, &total, &used) == S_OK && total != 0);

  RobRetrievalParams ret{};
  int pages = 0;
  do {
    ret.noOfElts = pageSize;
    rob::ComPtr<IRobEnumTaskPanel> tasks;
    const HRESULT hr = object->GetTaskPanel(nullptr, &ret, tasks.out());
    expect(hr == S_OK);
    if (hr != S_OK) break;
    Drain(tasks.get());
  } while (!ret.bLast && ++pages < 1000);

  rob::Bstr name(task.c_str());
  expect(object->SetTaskSelectionState(nullptr, name.get(), on ? TaskSelectionState_On : TaskSelectionState_Off) ==
         S_OK);

  auto waiter = ResultWaiter::Make();
  RobInParams rip = waiter->Params(1);
  expect(object->GetPgmMem(&rip, &total, &used) == S_OK);
  HRESULT replyHr = E_FAIL;
  rob::Variant data;
  expect(waiter->Wait(10s, &replyHr, data.get()) && replyHr == S_OK);
}

TEST_F(EndToEndTest, ManyThreadsWithSubscriptionsOpeningAndClosing) {
  for (int i = 0; i < kWorkers; ++i) {
    ASSERT_TRUE(controller->AddTask(rob::vc::TaskInfo{L"W" + std::to_wstring(i), rob::vc::Selection::Off, false}));
  }
  // Every third worker shares one object, the others have one of their own, of
  // class 6 or 5. All are bound here: Init returns before other threads call.
  rob::ComPtr<IRobKelvo> shared = Bound();
  std::vector<rob::ComPtr<IRobKelvo>> objects;
  std::vector<LONG> pageSizes;
  for (int i = 0; i < kWorkers; ++i) {
    const LONG classVersion = i % 3 == 2 ? 5 : 6;
    objects.push_back(i % 3 == 0 ? shared : Bound(classVersion));
    // Class 5 reads the newest level's elements only one to a page.
    pageSizes.push_back(classVersion == 5 ? 1 : 0);
  }
  std::atomic<int> failures{0};
  std::atomic<int> lateEvents{0};
  std::atomic<bool> stop{false};

  std::vector<std::thread> threads;
  for (int i = 0; i < kWorkers; ++i) {
    threads.emplace_back([&, i] {
      ComApartment apartment;
      for (int round = 0; round < kRounds; ++round) {
        RequestRound(objects[i].get(), pageSizes[i], L"W" + std::to_wstring(i), round % 2 == 0, failures);
      }
    });
  }
  for (int s = 0; s < kSubscribers; ++s) {
    threads.emplace_back([&, s] {
      ComApartment apartment;
      rob::ComPtr<IRobSubscribe> subscriber = As<IRobSubscribe>(objects[s + 1].get());
      while (!stop.load()) {
        auto events = EventQueue::Make();
        RobEventParams params = events->Params(TaskPanelEvents, s);
        ULONG cookie = 0;
        if (subscriber->Subscribe(nullptr, &params, &cookie) != S_OK) {
          failures.fetch_add(1);
          return;
        }
        events->Take(200ms);
        if (subscriber->Unsubscribe(nullptr, cookie) != S_OK) failures.fetch_add(1);
        events->Close();
        std::this_thread::sleep_for(5ms);
        lateEvents.fetch_add(static_cast<int>(events->LateEvents()));
      }
    });
  }

  // One subscription closed from another thread while its slow sink is busy.
  auto slow = SlowSink::Make();
  rob::ComPtr<IRobSubscribe> subscriber = As<IRobSubscribe>(shared.get());
  RobEventParams params{};
  params.riid = rob::IidOf<IRobEventSink>();
  params.pSink = static_cast<IRobEventSink*>(slow.get());
  params.subscriptionType = TaskPanelEvents;
  ULONG cookie = 0;
  ASSERT_EQ(S_OK, subscriber->Subscribe(nullptr, &params, &cookie));
  std::thread closer([&] {
    ComApartment apartment;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (slow->Received() < 5 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    while (!slow->Inside() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    if (subscriber->Unsubscribe(nullptr, cookie) != S_OK) failures.fetch_add(1);
    slow->Close();
  });

  for (int i = 0; i < kWorkers; ++i) threads[i].join();
  closer.join();
  stop.store(true);
  for (std::size_t i = kWorkers; i < threads.size(); ++i) threads[i].join();
  std::this_thread::sleep_for(50ms);

  EXPECT_EQ(0, failures.load());
  EXPECT_GE(slow->Received(), 5) << "the workers' changes should have raised events";
  EXPECT_EQ(0, slow->Late()) << "an event reached the sink after Unsubscribe had returned";
  EXPECT_EQ(0, lateEvents.load()) << "an event reached a sink after Unsubscribe had returned";
}

}  // namespace
}  // namespace rob::kelvo::testing
