// Subscriptions: events of the task panel on every selection change, and the
// promises of Unsubscribe and of shutting down: no event after they returned.
#include <gtest/gtest.h>

#include "ChannelTestSupport.h"
#include "channel/ControllerCodes.h"

namespace rob::vc::testing {
namespace {

// Adds an event recorder to the open channel of the base fixture. The fixture holds one reference
// to it, so a reference count of 1 later in a test means that the channel no longer keeps the
// sink.
class ChannelSubscription : public ChannelTest {
 protected:
  void SetUp() override {
    ChannelTest::SetUp();
    // A new recorder starts with one reference, and Attach takes it over without adding another.
    // An extra one would break the checks for a count of 1.
    events = ComPtr<EventRecorder>::Attach(new EventRecorder());
  }
  // An ASSERT in here ends only this helper; the calling test is marked as failed but goes on.
  void Select(const wchar_t* task, bool on) {
    ASSERT_EQ(Set(channel.get(), name, L"TaskPanel", SelectArgs(task, on).c_str()).hr, S_OK);
  }
  std::wstring WholePanel() { return Get(channel.get(), name, L"TaskPanel", L"-mark 0 -noelts -1").text; }

  ComPtr<EventRecorder> events;
};

// Joins the two 32-bit halves into one number of 100 ns steps: high 1 and low 5 give 4294967301.
// Widening the high half before the shift keeps its bits.
std::uint64_t Ticks(const FILETIME& t) { return (std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime; }

// Follows two real changes and one repeated selection. The event text has to equal a full read
// made at the same state, so a client can use one parser for both.
TEST_F(ChannelSubscription, SelectionChangeSendsTheWholePanel) {
  CallResult outcome;
  const ULONG cookie = SubscribeTaskPanel(channel.get(), name, events.get(), 0x5150, &outcome);
  ASSERT_NE(cookie, 0u);
  EXPECT_EQ(outcome.hr, S_OK);

  Select(L"T_ROB2", true);
  ASSERT_TRUE(events->WaitFor(1));
  // Read before the next change, since the panel and its change count move on after it.
  const std::wstring afterFirst = WholePanel();
  Select(L"T_ROB2", true);  // no change, no event
  Select(L"T_ROB1", false);
  ASSERT_TRUE(events->WaitFor(2));

  const std::vector<RecordedEvent> seen = events->Events();
  // Three selections but two events: the repeated T_ROB2 sent none.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, afterFirst);  // the text of a full read, at the time of the change
  EXPECT_EQ(seen[1].text, WholePanel());
  EXPECT_NE(seen[0].text.find(L"-task \"T_ROB2\" -state On -motion TRUE -change TRUE"), std::wstring::npos);
  for (const RecordedEvent& e : seen) {
    EXPECT_TRUE(e.textIsBstr);
    EXPECT_EQ(e.userDef, 0x5150u);
    EXPECT_EQ(e.status, S_OK);
    // Events are delivered on a thread other than the one that made the change, so a sink has to
    // be ready for calls from another thread.
    EXPECT_NE(e.thread, std::this_thread::get_id());
    // Some time after 2020-01-01 (132223104000000000 in 100 ns since 1601).
    EXPECT_GT(Ticks(e.time), 132223104000000000ull);
  }
  EXPECT_LT(seen[0].eventId, seen[1].eventId);
  // The ids must rise strictly, but two events may fall within one step of the clock, so equal
  // times are accepted.
  EXPECT_LE(Ticks(seen[0].time), Ticks(seen[1].time));
  EXPECT_EQ(UnsubscribeSync(channel.get(), cookie).hr, S_OK);
}

TEST_F(ChannelSubscription, EventsFollowTheLevel) {
  controller->SetLevel(SoftwareLevel::Older);
  const ULONG cookie = SubscribeTaskPanel(channel.get(), name, events.get(), 1);
  // This goes straight to the controller and not through the channel, and subscribers must hear of
  // it all the same.
  controller->SelectTask(L"T_VISION", Selection::On);  // at the cell: an event too
  ASSERT_TRUE(events->WaitFor(1));
  EXPECT_EQ(events->Events()[0].text.find(L"-change"), std::wstring::npos);
  EXPECT_NE(events->Events()[0].text.find(L"-task \"T_VISION\" -state On -motion FALSE"), std::wstring::npos);
  UnsubscribeSync(channel.get(), cookie);
}

// Both channels subscribe, and the change comes through only one of them. Each recorder gets its
// own event with the same text, and the two cookies differ although they come from different
// channels.
TEST_F(ChannelSubscription, ChangesOnAnotherChannelReachEverySubscriber) {
  ComPtr<IRobControllerChannel> other = OpenChannel(name);
  ComPtr<EventRecorder> second = ComPtr<EventRecorder>::Attach(new EventRecorder());
  const ULONG a = SubscribeTaskPanel(channel.get(), name, events.get(), 1);
  const ULONG b = SubscribeTaskPanel(other.get(), name, second.get(), 2);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  ASSERT_EQ(Set(other.get(), name, L"TaskPanel", SelectArgs(L"T_GRIPPER", true).c_str()).hr, S_OK);
  ASSERT_TRUE(events->WaitFor(1));
  ASSERT_TRUE(second->WaitFor(1));
  EXPECT_EQ(events->Events()[0].text, second->Events()[0].text);
  // A cookie belongs to the channel that issued it.
  const CallResult foreign = UnsubscribeSync(channel.get(), b);
  // The call itself is carried out; the refusal is the controller's and is in the record. The
  // subscription of the other channel is named in the text but is not touched.
  EXPECT_EQ(foreign.call, S_OK);
  EXPECT_EQ(foreign.hr, kUnknownCookie.code);
  EXPECT_EQ(foreign.text, L"No subscription with cookie " + std::to_wstring(b) + L"; ");
}

TEST_F(ChannelSubscription, NoEventAfterUnsubscribeReturned) {
  const ULONG cookie = SubscribeTaskPanel(channel.get(), name, events.get(), 1);
  Select(L"T_ROB2", true);
  ASSERT_TRUE(events->WaitFor(1));
  ASSERT_EQ(UnsubscribeSync(channel.get(), cookie).hr, S_OK);
  // Counted after Unsubscribe returned, so an event that was still on its way before then does no
  // harm. From here on the number may not change.
  const std::size_t count = events->Count();
  Select(L"T_ROB2", false);
  Select(L"T_ROB2", true);
  // A later subscriber does get the next event, so the first one had its chance.
  ComPtr<EventRecorder> later = ComPtr<EventRecorder>::Attach(new EventRecorder());
  const ULONG next = SubscribeTaskPanel(channel.get(), name, later.get(), 2);
  Select(L"T_ROB2", false);
  // Waiting for the later subscriber gives a definite point to check at. Without it, an unchanged
  // count could just mean that nothing had been delivered yet.
  ASSERT_TRUE(later->WaitFor(1));
  EXPECT_EQ(events->Count(), count);
  EXPECT_EQ(events->References(), 1u);  // the channel let go of the sink
  EXPECT_EQ(UnsubscribeSync(channel.get(), cookie).hr, kUnknownCookie.code);  // once only
  UnsubscribeSync(channel.get(), next);
}

// Holds a delivery inside the sink by means of a hook, then unsubscribes from a second thread.
// Unsubscribe may return only after the hook has ended; a client could otherwise destroy its sink
// while an event was still using it.
TEST_F(ChannelSubscription, UnsubscribeFromAnotherThreadWaitsForTheDeliveryInProgress) {
  std::mutex gate;
  std::condition_variable changed;
  bool inside = false, release = false;
  std::atomic<bool> finished{false};
  events->SetHook([&](const RecordedEvent&) {
    std::unique_lock lock(gate);
    inside = true;
    changed.notify_all();
    // The wait gives up the lock while it sleeps, so the test can take it to see inside and later
    // to set release.
    changed.wait(lock, [&] { return release; });
    finished = true;
  });
  const ULONG cookie = SubscribeTaskPanel(channel.get(), name, events.get(), 1);
  Select(L"T_ROB2", true);
  {
    std::unique_lock lock(gate);
    // Makes sure the delivery is in progress before Unsubscribe starts. Otherwise there might be
    // nothing for it to wait for.
    changed.wait(lock, [&] { return inside; });
  }
  std::atomic<bool> returned{false};
  std::thread unsubscriber([&] {
    EXPECT_EQ(UnsubscribeSync(channel.get(), cookie).hr, S_OK);
    // When Unsubscribe is back, the delivery is over.
    EXPECT_TRUE(finished.load());
    EXPECT_FALSE(events->Inside());
    returned = true;
  });
  // Gives Unsubscribe time to return too early. On a slow machine the thread may not have started
  // yet, which makes the check weaker but cannot make it fail wrongly.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(returned.load());
  {
    std::lock_guard lock(gate);
    // Set under the lock, so the hook cannot test the condition, miss the change and then sleep
    // through the notification below.
    release = true;
  }
  changed.notify_all();
  // The thread uses locals of this test by reference, so it has to end before they go out of
  // scope.
  unsubscriber.join();
  EXPECT_TRUE(returned.load());
}

// Unsubscribe normally waits for the delivery in progress. Called from inside that delivery it
// would be waiting for itself, so this case has to return at once and still end the subscription.
TEST_F(ChannelSubscription, UnsubscribeFromInsideTheEventDoesNotDeadlock) {
  std::atomic<ULONG> cookie{0};
  // E_FAIL stands for "not tried yet". The hook tests it, so a further event would not unsubscribe
  // a second time and overwrite the first result.
  std::atomic<HRESULT> unsubscribed{E_FAIL};
  events->SetHook([&](const RecordedEvent&) {
    if (unsubscribed.load() == E_FAIL) unsubscribed = UnsubscribeSync(channel.get(), cookie.load()).hr;
  });
  // The cookie is stored before the selection below sends the first event, so the hook reads the
  // real value.
  cookie = SubscribeTaskPanel(channel.get(), name, events.get(), 1);
  Select(L"T_ROB2", true);
  ASSERT_TRUE(events->WaitFor(1));
  // A recorded event does not yet mean that the hook is done, so this waits up to 1000 times 2 ms,
  // about two seconds, for its result.
  for (int i = 0; i < 1000 && unsubscribed.load() == E_FAIL; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(unsubscribed.load(), S_OK);
  Select(L"T_ROB2", false);
  Select(L"T_ROB2", true);
  // Drain the channel's worker with an asynchronous request, then count.
  ComPtr<ResultRecorder> sink = ComPtr<ResultRecorder>::Attach(new ResultRecorder());
  RobInParams rip{&rob::IidOf<IRobResultSink>(), sink.get(), Async, 0, 0, 0, 0};
  CallRequest(channel.get(), UrlOf(name), L"GET", L"PgmMem", L"", &rip);
  ASSERT_TRUE(sink->WaitFor(1));
  EXPECT_EQ(events->Count(), 1u);
}

// Dropping the last reference must end the subscriptions without an Unsubscribe.
TEST_F(ChannelSubscription, ReleasingTheChannelEndsItsSubscriptions) {
  const ULONG cookie = SubscribeTaskPanel(channel.get(), name, events.get(), 1);
  ASSERT_NE(cookie, 0u);
  channel.Reset();
  // Checked right after the release and without waiting: the sink has to be given back by the time
  // Reset returns.
  EXPECT_EQ(events->References(), 1u);
  controller->SelectTask(L"T_ROB2", Selection::On);
  ComPtr<IRobControllerChannel> other = OpenChannel(name);
  ComPtr<EventRecorder> second = ComPtr<EventRecorder>::Attach(new EventRecorder());
  SubscribeTaskPanel(other.get(), name, second.get(), 2);
  controller->SelectTask(L"T_ROB2", Selection::Off);
  // The second recorder proves that events were being sent, so the count of 0 below is not just an
  // early look.
  ASSERT_TRUE(second->WaitFor(1));
  EXPECT_EQ(events->Count(), 0u);
}

// The last reference goes away on the delivery thread, inside the sink. Ending the channel must
// not wait there for the delivery it is part of, and the recorder must still be given back
// afterwards.
TEST_F(ChannelSubscription, LastReleaseFromInsideAnEventDoesNotHang) {
  std::atomic<IRobControllerChannel*> lastReference{nullptr};
  std::atomic<bool> released{false};
  events->SetHook([&](const RecordedEvent&) {
    // The exchange hands the pointer out once. A second event would find null and could not
    // release the channel again.
    if (IRobControllerChannel* last = lastReference.exchange(nullptr)) {
      last->Release();  // ends the subscription whose event is being delivered right now
      released = true;
    }
  });
  ASSERT_NE(SubscribeTaskPanel(channel.get(), name, events.get(), 1), 0u);
  // Detach leaves the fixture's pointer empty, so the reference is released by the hook alone. It
  // is stored before the selection below, because the event may arrive at once.
  lastReference = channel.Detach();  // the test's reference now belongs to the hook
  controller->SelectTask(L"T_ROB2", Selection::On);
  // Up to 2000 times 2 ms, about four seconds; a release that hangs then fails the ASSERT instead
  // of blocking the test here.
  for (int i = 0; i < 2000 && !released.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(released.load());
  // The hook reports back while its own delivery is still running, so the sink may be given back a
  // little later and this has to poll too.
  for (int i = 0; i < 2000 && events->References() != 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(events->References(), 1u);
  controller->SelectTask(L"T_ROB2", Selection::Off);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(events->Count(), 1u);
}

TEST_F(ChannelSubscription, DisconnectEndsSubscriptions) {
  SubscribeTaskPanel(channel.get(), name, events.get(), 1);
  ASSERT_EQ(channel->Disconnect(), S_OK);
  // No waiting here either: when Disconnect returns, the sink has been given back.
  EXPECT_EQ(events->References(), 1u);
  controller->SelectTask(L"T_ROB2", Selection::On);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(events->Count(), 0u);
  // After Disconnect the channel takes no new subscription, and the cookie stays 0, the value that
  // means none.
  EXPECT_EQ(SubscribeTaskPanel(channel.get(), name, events.get(), 1), 0u);
  // The failure is in call and not in hr: the closed channel answers before anyone looks at
  // whether cookie 1 exists.
  EXPECT_EQ(UnsubscribeSync(channel.get(), 1).call, kChannelClosed.code);
}

// One subscription the controller refuses, with the code and the text it puts in the record.
struct SubscribeRefusal {
  const wchar_t* resource;
  LONG kind;
  const wchar_t* args;
  HRESULT code;
  const wchar_t* text;
};

class SubscriptionRefusal : public ChannelSubscription, public ::testing::WithParamInterface<SubscribeRefusal> {};

TEST_P(SubscriptionRefusal, IsTheControllers) {
  const SubscribeRefusal& c = GetParam();
  RobEventParams params = EventParamsFor(events.get(), 1);
  RobOutParams record{};
  Bstr url(UrlOf(name).c_str()), resource(c.resource), args(c.args);
  // Starts with a value other than 0, so the check below shows that Subscribe itself cleared it on
  // a refusal.
  ULONG cookie = 99;
  EXPECT_EQ(channel->Subscribe(nullptr, &record, &params, url.get(), resource.get(), args.get(), c.kind, &cookie),
            S_OK);
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(record.hr, c.code);
  ASSERT_EQ(record.data.vt, VT_BSTR);
  EXPECT_EQ(std::wstring(record.data.bstrVal), c.text);
  VariantClear(&record.data);
  // A refused subscription must not keep a reference to the sink.
  EXPECT_EQ(events->References(), 1u);
}

// Subscriptions have resource names of their own: TaskPanel can be read but not subscribed to, and
// TaskPanelSub the other way round. Kind 2 fits TaskPanelSub and kind 1 does not, which has a code
// apart from that of an unknown resource.
INSTANTIATE_TEST_SUITE_P(
    Table, SubscriptionRefusal,
    ::testing::Values(SubscribeRefusal{L"TaskPanel", 2, L"", kUnknownResource.code, L"Unknown resource TaskPanel; "},
                      SubscribeRefusal{L"ExecStateSubX", 2, L"", kUnknownResource.code,
                                       L"Unknown resource ExecStateSubX; "},
                      SubscribeRefusal{L"TaskPanelSub", 1, L"", kBadSubscriptionKind.code,
                                       L"Subscription kind 1 does not fit TaskPanelSub; "},
                      SubscribeRefusal{L"TaskPanelSub", 2, L"-x", kBadArguments.code,
                                       L"Bad arguments for TaskPanelSub: \"-x\"; "}));

// These failures come from the channel, in the return value and before the controller is asked. A
// sink that is missing or of the wrong type gives E_NOINTERFACE; a missing parameter block or
// cookie pointer gives E_POINTER.
TEST_F(ChannelSubscription, EventSinkMustBeAnEventSink) {
  ComPtr<ResultRecorder> notEvents = ComPtr<ResultRecorder>::Attach(new ResultRecorder());
  Bstr url(UrlOf(name).c_str()), resource(L"TaskPanelSub");
  ULONG cookie = 5;
  RobOutParams record{};

  // The object is alive but is a result sink, so it cannot supply the event interface.
  RobEventParams wrongObject = EventParamsFor(notEvents.get(), 1);
  EXPECT_EQ(channel->Subscribe(nullptr, &record, &wrongObject, url.get(), resource.get(), nullptr, 2, &cookie),
            E_NOINTERFACE);
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(ChannelErrorText(channel.get()), L"The event sink is not an IRobEventSink; ");

  RobEventParams wrongIdentity = EventParamsFor(events.get(), 1);
  // The object is the right one here, but the parameters name another interface for it, and that
  // alone is enough for a refusal.
  wrongIdentity.riid = rob::IidOf<IRobResultSink>();
  EXPECT_EQ(channel->Subscribe(nullptr, &record, &wrongIdentity, url.get(), resource.get(), nullptr, 2, &cookie),
            E_NOINTERFACE);
  RobEventParams noSink = EventParamsFor(nullptr, 1);
  EXPECT_EQ(channel->Subscribe(nullptr, &record, &noSink, url.get(), resource.get(), nullptr, 2, &cookie),
            E_NOINTERFACE);
  EXPECT_EQ(channel->Subscribe(nullptr, &record, nullptr, url.get(), resource.get(), nullptr, 2, &cookie), E_POINTER);
  RobEventParams good = EventParamsFor(events.get(), 1);
  EXPECT_EQ(channel->Subscribe(nullptr, &record, &good, url.get(), resource.get(), nullptr, 2, nullptr), E_POINTER);
  // Neither sink may keep a reference from the failed attempts, including the last one, whose sink
  // was good and whose cookie pointer was null.
  EXPECT_EQ(events->References(), 1u);
  EXPECT_EQ(notEvents->References(), 1u);
}

// The cookie is valid as soon as Subscribe returns, while the outcome goes to the result sink
// later. The two user values are kept apart: 77 comes back with the results, 3 belongs to the
// events.
TEST_F(ChannelSubscription, AsynchronousSubscribeStartsAtOnceAndReportsToTheResultSink) {
  ComPtr<ResultRecorder> results = ComPtr<ResultRecorder>::Attach(new ResultRecorder());
  RobInParams rip{&rob::IidOf<IRobResultSink>(), results.get(), Async, 0, 77, 0, 0};
  RobEventParams params = EventParamsFor(events.get(), 3);
  RobOutParams record{};
  Bstr url(UrlOf(name).c_str()), resource(L"TaskPanelSub");
  ULONG cookie = 0;
  ASSERT_EQ(channel->Subscribe(&rip, &record, &params, url.get(), resource.get(), nullptr, 2, &cookie), S_OK);
  VariantClear(&record.data);
  EXPECT_NE(cookie, 0u);
  ASSERT_TRUE(results->WaitFor(1));
  EXPECT_EQ(results->Results()[0].hr, S_OK);
  EXPECT_EQ(results->Results()[0].userDef, 77u);

  Select(L"T_ROB2", true);
  ASSERT_TRUE(events->WaitFor(1));

  // An asynchronous Unsubscribe ends the subscription before it returns, too.
  RobOutParams unsubscribed{};
  ASSERT_EQ(channel->Unsubscribe(&rip, &unsubscribed, cookie), S_OK);
  VariantClear(&unsubscribed.data);
  // Taken straight after Unsubscribe returned and before its result has arrived, since the promise
  // of no further events holds from the return on.
  const std::size_t count = events->Count();
  Select(L"T_ROB2", false);
  // The second result belongs to Unsubscribe, because the first was already received above. By the
  // time it is here, the change before it has been made, and the count must still be the same.
  ASSERT_TRUE(results->WaitFor(2));
  EXPECT_EQ(results->Results()[1].hr, S_OK);
  EXPECT_EQ(events->Count(), count);
}

}  // namespace
}  // namespace rob::vc::testing
