// Asynchronous requests: accepted at once, answered later to OnResult of the
// sink, from the channel's thread, exactly once, with the caller's userDef.
#include <gtest/gtest.h>

#include "ChannelTestSupport.h"
#include "channel/ControllerCodes.h"

namespace rob::vc::testing {
namespace {

// Exercises requests whose reply goes to a sink instead of back to the caller. The tests fill a
// RobInParams with AsyncParams, send it, and then wait on the sink, because the return from
// CallRequest says only that the request was accepted. Where a test needs something to stay
// queued, it parks the worker inside OnResult of a blocking sink, then cancels or drops what waits
// behind it. Reference counts on the sinks show when the channel has let go of them.
class ChannelAsync : public ChannelTest {
 protected:
  void SetUp() override {
    ChannelTest::SetUp();
    // Attach takes over the reference the new object starts with, so a count of 1 later means that
    // only the fixture holds the sink.
    sink = ComPtr<ResultRecorder>::Attach(new ResultRecorder());
  }
  // pCallback is the bare pointer of the fixture's sink, so the fixture has to keep that sink
  // alive while the struct is in use. The cid is the number Cancel looks for; tests that cancel
  // nothing leave it at 0.
  RobInParams AsyncParams(ULONG userDef, ULONG cid = 0, RobCallType type = Async) {
    RobInParams rip{};
    rip.riid = &rob::IidOf<IRobResultSink>();
    rip.pCallback = sink.get();
    rip.callType = type;
    rip.userDef = userDef;
    rip.cid = cid;
    return rip;
  }
  ComPtr<ResultRecorder> sink;
};

TEST_F(ChannelAsync, ReplyArrivesOnceFromAnotherThreadWithUserDef) {
  for (int callType : {0, 2, -7}) {  // every value but Sync is asynchronous
    SCOPED_TRACE(callType);
    // The 10 keeps the sum above its base for the negative call type: 0, 2 and -7 give low parts
    // of 10, 12 and 3. With a different userDef in each round, a reply of an earlier round cannot
    // pass for the current one.
    RobInParams rip = AsyncParams(0xBEEF0000u + static_cast<ULONG>(callType + 10), 0, static_cast<RobCallType>(callType));
    const std::size_t before = sink->Results().size();
    const CallResult accepted = CallRequest(channel.get(), UrlOf(name), L"GET", L"PgmMem", L"", &rip);
    EXPECT_EQ(accepted.call, S_OK);
    EXPECT_EQ(accepted.hr, S_OK);
    // The sink keeps the results of earlier rounds, so the wait is for one more than before. It is
    // an ASSERT because back() on an empty vector is undefined.
    ASSERT_TRUE(sink->WaitFor(before + 1));
    const RecordedResult result = sink->Results().back();
    EXPECT_EQ(result.hr, S_OK);
    EXPECT_EQ(result.text, L"-tot_mem 33554432 -used_mem 4718592");
    EXPECT_EQ(result.userDef, rip.userDef);
    EXPECT_NE(result.thread, std::this_thread::get_id());
  }
  // Nothing more comes: one reply per request.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(sink->Results().size(), 3u);
}

TEST_F(ChannelAsync, RepliesComeInRequestOrderAndRefusalsToo) {
  RobInParams rip = AsyncParams(1);
  const wchar_t* resources[] = {L"PgmMem", L"Bogus", L"TaskPanel"};
  for (ULONG i = 0; i < 3; ++i) {
    // One struct is rewritten for each request while earlier ones may still be queued, so the
    // expected 0, 1, 2 also need the channel to have taken the value before CallRequest returns.
    rip.userDef = i;
    // Bogus is accepted with S_OK like the others; its refusal comes later, as hr and text of its
    // own reply.
    EXPECT_EQ(CallRequest(channel.get(), UrlOf(name), L"GET", resources[i], i == 2 ? L"-mark 0 -noelts 1" : L"", &rip)
                  .call,
              S_OK);
  }
  ASSERT_TRUE(sink->WaitFor(3));
  const std::vector<RecordedResult> results = sink->Results();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].userDef, 0u);
  EXPECT_EQ(results[1].userDef, 1u);
  EXPECT_EQ(results[1].hr, kUnknownResource.code);
  EXPECT_EQ(results[1].text, L"Unknown resource Bogus; ");
  EXPECT_EQ(results[2].userDef, 2u);
  // Only the header is compared: 27 characters and the tab that ends it.
  EXPECT_EQ(results[2].text.substr(0, 28), L"-noelts,all,mark,cc 1,0,1,0\t");
}

TEST_F(ChannelAsync, SelectionIsCarriedOutWithoutASink) {
  RobInParams rip = AsyncParams(7);
  rip.pCallback = nullptr;  // accepted, carried out, answered to nobody
  EXPECT_EQ(CallRequest(channel.get(), UrlOf(name), L"SET", L"TaskPanel", SelectArgs(L"T_ROB2", true).c_str(), &rip)
                .call,
            S_OK);
  // A later asynchronous request on the same channel runs after it.
  RobInParams probe = AsyncParams(8);
  CallRequest(channel.get(), UrlOf(name), L"GET", L"PgmMem", L"", &probe);
  ASSERT_TRUE(sink->WaitFor(1));
  // Reading the selection makes sense only after the probe's reply, since the SET has no sink to
  // report that it has run. Index 1 is T_ROB2, the task the SET named.
  EXPECT_EQ(FindController(name)->Tasks()[1].selection, Selection::On);
}

// A sink that is not a result sink.
class NotAResultSink final : public TestSink<IRobEventSink> {
 public:
  HRESULT STDMETHODCALLTYPE OnEvent(RobEventData*) override { return S_OK; }
};

TEST_F(ChannelAsync, SinkWithoutTheResultInterfaceIsAChannelFailure) {
  ComPtr<NotAResultSink> wrong = ComPtr<NotAResultSink>::Attach(new NotAResultSink());
  RobInParams rip = AsyncParams(1);
  rip.pCallback = wrong.get();
  // The failure is the return value of the call itself, not a reply, as there is no usable sink to
  // carry one. Its text is fetched from the channel.
  EXPECT_EQ(CallRequest(channel.get(), UrlOf(name), L"GET", L"PgmMem", L"", &rip).call, E_NOINTERFACE);
  EXPECT_EQ(ChannelErrorText(channel.get()), L"The result sink does not offer IRobResultSink; ");
  EXPECT_EQ(wrong->References(), 1u);  // nothing kept
}

TEST_F(ChannelAsync, SinkIsHeldWhileQueuedAndReleasedAfter) {
  RobInParams rip = AsyncParams(1);
  CallRequest(channel.get(), UrlOf(name), L"GET", L"PgmMem", L"", &rip);
  ASSERT_TRUE(sink->WaitFor(1));
  // The worker lets go of its reference after OnResult returned.
  for (int i = 0; i < 200 && sink->References() != 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The loop above gives up after 200 waits of 5 ms, about a second, and leaves the verdict to
  // this check.
  EXPECT_EQ(sink->References(), 1u);
}

// A result sink that blocks in OnResult until released, to hold the worker busy.
class BlockingSink final : public TestSink<IRobResultSink> {
 public:
  // The wait gives up the mutex while it blocks, so WaitEntered and Let can take it. The call is
  // counted only after its release, so Calls() stays 0 while the worker is parked here.
  HRESULT STDMETHODCALLTYPE OnResult(RobOutParams*) override {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return released_; });
    ++calls_;
    return S_OK;
  }
  // Returns at once if OnResult was entered before, because entered_ is not set back.
  void WaitEntered() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return entered_; });
  }
  // The release is lasting: later calls of OnResult find released_ set and pass straight through.
  void Let() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  int Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false, released_ = false;
  int calls_ = 0;
};

TEST_F(ChannelAsync, CancelWithdrawsAPendingRequest) {
  ComPtr<BlockingSink> blocker = ComPtr<BlockingSink>::Attach(new BlockingSink());
  // The three requests get different cids, 100, 200 and 300, so that each Cancel below can name
  // just one.
  RobInParams first = AsyncParams(1, 100);
  first.pCallback = blocker.get();
  CallRequest(channel.get(), UrlOf(name), L"GET", L"PgmMem", L"", &first);
  blocker->WaitEntered();  // the worker is busy with the first request

  RobInParams second = AsyncParams(2, 200);
  RobInParams third = AsyncParams(3, 300);
  CallRequest(channel.get(), UrlOf(name), L"SET", L"TaskPanel", SelectArgs(L"T_ROB2", true).c_str(), &second);
  CallRequest(channel.get(), UrlOf(name), L"GET", L"PgmMem", L"", &third);
  // The worker is parked in the first request, so the second is certain to be still queued here.
  EXPECT_EQ(channel->Cancel(200), S_OK);
  EXPECT_EQ(channel->Cancel(200), S_FALSE);  // gone already
  EXPECT_EQ(channel->Cancel(100), S_FALSE);  // running: too late
  blocker->Let();

  ASSERT_TRUE(sink->WaitFor(1));
  // The third reply shows that the second's turn has passed; the pause leaves time for a stray one
  // to show up.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::vector<RecordedResult> results = sink->Results();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].userDef, 3u);
  EXPECT_EQ(blocker->Calls(), 1);
  EXPECT_EQ(FindController(name)->Tasks()[1].selection, Selection::Off);  // never carried out
}

TEST_F(ChannelAsync, ReleasingTheChannelDropsWhatIsQueuedAndWaitsForTheRunningCall) {
  ComPtr<BlockingSink> blocker = ComPtr<BlockingSink>::Attach(new BlockingSink());
  RobInParams first = AsyncParams(1);
  first.pCallback = blocker.get();
  CallRequest(channel.get(), UrlOf(name), L"GET", L"PgmMem", L"", &first);
  blocker->WaitEntered();
  RobInParams queued = AsyncParams(2);
  CallRequest(channel.get(), UrlOf(name), L"GET", L"PgmMem", L"", &queued);

  std::atomic<bool> released{false};
  // The release runs on a thread of its own because it blocks until Let; on the test's thread it
  // would leave nobody to call Let.
  std::thread releaser([&] {
    channel.Reset();  // the last reference: waits for the call in progress
    released = true;
  });
  // Gives the release time to get through if it did not wait for the blocked call.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(released.load());
  blocker->Let();
  releaser.join();
  EXPECT_TRUE(released.load());
  EXPECT_EQ(blocker->Calls(), 1);
  EXPECT_TRUE(sink->Results().empty());  // the queued one never ran, and never will
  EXPECT_EQ(sink->References(), 1u);     // and its sink was let go
}

// Releases the last reference to the channel from inside OnResult.
class ReleasingSink final : public TestSink<IRobResultSink> {
 public:
  explicit ReleasingSink(IRobControllerChannel* channel) : channel_(channel) {}
  HRESULT STDMETHODCALLTYPE OnResult(RobOutParams*) override {
    // This runs on the channel's worker, so a release that waited here for the call in progress
    // would wait for itself. done_ is set afterwards and therefore also shows that Reset returned.
    channel_.Reset();
    done_ = true;
    return S_OK;
  }
  ComPtr<IRobControllerChannel> channel_;
  std::atomic<bool> done_{false};
};

TEST_F(ChannelAsync, LastReleaseFromInsideTheCallbackDoesNotHang) {
  ComPtr<ReleasingSink> releasing = ComPtr<ReleasingSink>::Attach(new ReleasingSink(channel.get()));
  RobInParams rip = AsyncParams(1);
  rip.pCallback = releasing.get();
  CallRequest(channel.get(), UrlOf(name), L"GET", L"PgmMem", L"", &rip);
  channel.Reset();  // the sink now holds the last reference
  // Waits at most 1000 times 5 ms, so a hang shows as a failed check after about five seconds.
  for (int i = 0; i < 1000 && !releasing->done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(releasing->done_.load());
}

TEST_F(ChannelAsync, AsynchronousPingAnswersToTheSink) {
  RobInParams rip = AsyncParams(42);
  RobOutParams record{};
  ASSERT_EQ(channel->Ping(&rip, &record), S_OK);
  // The caller owns the VARIANT in the record and must clear it; on the zeroed, empty one this
  // does nothing.
  VariantClear(&record.data);
  ASSERT_TRUE(sink->WaitFor(1));
  EXPECT_EQ(sink->Results()[0].hr, S_OK);
  EXPECT_EQ(sink->Results()[0].userDef, 42u);
}

}  // namespace
}  // namespace rob::vc::testing
