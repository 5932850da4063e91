// Many client threads on channels bound to one controller, with subscriptions
// being opened and closed all the while (run it in the ThreadSanitizer lane).
#include <gtest/gtest.h>

#include <map>

#include "ChannelTestSupport.h"

namespace rob::vc::testing {
namespace {

// Counts events, and the ones that came after its Unsubscribe had returned.
class GuardedEventSink final : public TestSink<IRobEventSink> {
 public:
  // Touches only atomics, so the subscriber thread can read the counters while an event is being
  // delivered. SysStringLen gives 0 for a null BSTR too, so null and empty texts both count as
  // malformed.
  HRESULT STDMETHODCALLTYPE OnEvent(RobEventData* pEvent) override {
    if (closed_.load()) late_.fetch_add(1);
    if (pEvent->data.vt != VT_BSTR || SysStringLen(pEvent->data.bstrVal) == 0) malformed_.fetch_add(1);
    events_.fetch_add(1);
    return S_OK;
  }
  std::atomic<bool> closed_{false};
  std::atomic<int> late_{0}, malformed_{0}, events_{0};
};

// Counts every reply by its userDef.
class CountingResultSink final : public TestSink<IRobResultSink> {
 public:
  // One sink serves several channels at once, so calls can come from different workers together
  // and the mutex guards the map. A failed reply is counted in the map as well.
  HRESULT STDMETHODCALLTYPE OnResult(RobOutParams* pResult) override {
    std::lock_guard lock(mutex_);
    ++byUserDef_[pResult->userDef];
    if (pResult->hr != S_OK) ++failed_;
    return S_OK;
  }
  // Hands out a copy, so the caller can walk it without the lock while replies still come in.
  std::map<ULONG, int> Counts() {
    std::lock_guard lock(mutex_);
    return byUserDef_;
  }
  int Failed() {
    std::lock_guard lock(mutex_);
    return failed_;
  }

 private:
  std::mutex mutex_;
  std::map<ULONG, int> byUserDef_;
  int failed_ = 0;
};

// Counts tabs instead of parsing: each comparison adds 0 or 1, so "a\tb\t" gives 2 and an empty
// text 0.
std::size_t CountElements(const std::wstring& text) {
  std::size_t count = 0;
  for (wchar_t c : text) count += c == L'\t';
  return count;
}

TEST(ChannelConcurrency, ManyClientsWithSubscriptionsComingAndGoing) {
  const std::wstring name = UniqueControllerName();
  // That makes 8 client threads of 150 rounds. Rounds 0, 5, up to 145 also send an asynchronous
  // request, 30 for each client and 240 in all if every one is accepted.
  constexpr int kChannels = 4, kThreadsPerChannel = 2, kRounds = 150, kAsyncEvery = 5;
  std::vector<ComPtr<IRobControllerChannel>> channels;
  for (int i = 0; i < kChannels; ++i) channels.push_back(OpenChannel(name));
  ComPtr<CountingResultSink> results = ComPtr<CountingResultSink>::Attach(new CountingResultSink());
  const wchar_t* tasks[] = {L"T_ROB2", L"T_VISION", L"T_GRIPPER", L"T_LOGGER"};

  std::atomic<bool> clientsDone{false};
  std::atomic<int> badReads{0}, badSelects{0};
  std::atomic<ULONG> nextUserDef{1};
  std::atomic<int> asyncSent{0};
  std::vector<std::thread> clients;
  for (int t = 0; t < kChannels * kThreadsPerChannel; ++t) {
    clients.emplace_back([&, t] {
      // Clients t and t + 4 share a channel, such as 0 and 4 on channel 0. The bare pointer holds
      // because the vector is not changed until the threads are joined.
      IRobControllerChannel* channel = channels[static_cast<std::size_t>(t % kChannels)].get();
      for (int round = 0; round < kRounds; ++round) {
        const wchar_t* task = tasks[(t + round) % 4];
        // Four rounds go once through the tasks, and the next four do the opposite: rounds 0 to 3
        // select, 4 to 7 deselect. Client 1 begins with T_VISION and reaches T_ROB2 in round 3.
        if (Set(channel, name, L"TaskPanel", SelectArgs(task, (round / 4) % 2 == 0).c_str()).hr != S_OK) ++badSelects;
        const CallResult read = Get(channel, name, L"TaskPanel", L"-mark 0 -noelts -1");
        // The count has to be 8 whatever the other clients are selecting at that moment; any other
        // number means a torn or partial read.
        if (read.hr != S_OK || CountElements(read.text) != 8) ++badReads;
        if (round % kAsyncEvery == 0) {
          // fetch_add gives each request a number no other thread gets, so a count above 1 in the
          // sink can only be a repeated reply.
          RobInParams rip{&rob::IidOf<IRobResultSink>(), results.get(), Async, 0, nextUserDef.fetch_add(1), 0, 0};
          if (CallRequest(channel, UrlOf(name), L"GET", L"PgmMem", L"", &rip).call == S_OK) ++asyncSent;
        }
      }
    });
  }

  std::atomic<int> late{0}, malformed{0}, delivered{0}, subscriptions{0};
  std::vector<std::thread> subscribers;
  for (int s = 0; s < 2; ++s) {
    subscribers.emplace_back([&, s] {
      IRobControllerChannel* channel = channels[static_cast<std::size_t>(s)].get();
      while (!clientsDone.load()) {
        ComPtr<GuardedEventSink> sink = ComPtr<GuardedEventSink>::Attach(new GuardedEventSink());
        const ULONG cookie = SubscribeTaskPanel(channel, name, sink.get(), static_cast<ULONG>(s));
        // A cookie of 0 means that no subscription was opened, so there is nothing to close or
        // count.
        if (cookie == 0) continue;
        ++subscriptions;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Closed from another thread than the one that opened it, half of the time.
        if (s == 0) {
          std::thread closer([&] { UnsubscribeSync(channel, cookie); });
          // The join makes sure Unsubscribe has returned before closed_ is set below.
          closer.join();
        } else {
          UnsubscribeSync(channel, cookie);
        }
        // Must come after Unsubscribe has returned: from here on an event counts as late. The
        // short sleep that follows gives such an event time to arrive before the counters are
        // read.
        sink->closed_ = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        late += sink->late_.load();
        malformed += sink->malformed_.load();
        delivered += sink->events_.load();
      }
    });
  }

  for (std::thread& client : clients) client.join();
  // Set only once the clients are joined, so subscriptions come and go for as long as there is
  // traffic. The subscribers are joined before the channels are cleared because they use bare
  // pointers to them.
  clientsDone = true;
  for (std::thread& subscriber : subscribers) subscriber.join();
  channels.clear();  // stops the workers: every accepted reply has been delivered or dropped

  EXPECT_EQ(badSelects.load(), 0);
  EXPECT_EQ(badReads.load(), 0);
  EXPECT_EQ(late.load(), 0);
  EXPECT_EQ(malformed.load(), 0);
  // Without a single subscription the zero for late events would prove nothing.
  EXPECT_GT(subscriptions.load(), 0);
  // Each reply came at most once; releasing the channels may drop the last ones.
  const std::map<ULONG, int> counts = results->Counts();
  for (const auto& [userDef, count] : counts) EXPECT_EQ(count, 1) << "userDef " << userDef;
  EXPECT_LE(static_cast<int>(counts.size()), asyncSent.load());
  EXPECT_EQ(results->Failed(), 0);
}

// Unlike the test above, this one keeps the channel until the replies are in, so none may be
// dropped and the exact number is required.
TEST(ChannelConcurrency, EveryAcceptedReplyArrivesExactlyOnceWhileTheChannelLives) {
  const std::wstring name = UniqueControllerName();
  ComPtr<IRobControllerChannel> channel = OpenChannel(name);
  ComPtr<CountingResultSink> results = ComPtr<CountingResultSink>::Attach(new CountingResultSink());
  constexpr int kThreads = 6, kEach = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // The userDefs run from 1 to 600 without overlap: thread 2 at i = 5 sends 2 * 100 + 5 + 1
        // = 206.
        RobInParams rip{&rob::IidOf<IRobResultSink>(), results.get(), Async, 0,
                        static_cast<ULONG>(t * kEach + i + 1), 0, 0};
        EXPECT_EQ(CallRequest(channel.get(), UrlOf(name), L"GET", L"PgmMem", L"", &rip).call, S_OK);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Ends as soon as 600 different userDefs are in, or after about ten seconds. The size counts
  // userDefs and not replies, so repeats have to be looked for separately below.
  for (int i = 0; i < 2000 && results->Counts().size() < kThreads * kEach; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const std::map<ULONG, int> counts = results->Counts();
  ASSERT_EQ(counts.size(), static_cast<std::size_t>(kThreads * kEach));
  for (const auto& [userDef, count] : counts) EXPECT_EQ(count, 1) << "userDef " << userDef;
}

}  // namespace
}  // namespace rob::vc::testing
