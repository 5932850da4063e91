// The component bound to virtual controllers that misbehave on purpose (the
// controller's fault injection): whatever the channel does, every asynchronous
// call ends in exactly one result at its sink, nothing reaches a sink after its
// object is released or after Unsubscribe returned (restarts included), a
// restarted controller serves the same bound object again, and each failure
// leaves a whole last-error text.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cwchar>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "channel/FaultInjection.h"
#include "tests/tools/EndToEndFixture.h"
#include "tools/kelvo/FaultsOption.h"
#include "tools/soak/CallLedger.h"

namespace rob::kelvo::testing {
namespace {

using namespace std::chrono_literals;
using rob::soak::CallLedger;
using rob::soak::LedgerSink;
using rob::soak::Outcome;
using rob::soak::WatchSink;
using rob::vc::FaultSettings;

// Together 180 calls for each case, enough that a share of 100 per mille comes to about 18 of
// them.
constexpr int kThreads = 3;
constexpr int kCallsPerThread = 60;

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the deadline, so it is looked at least once even with a timeout
  // of zero, and a condition met during the last sleep still counts.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Asynchronous calls of three kinds, round-robin, on one object.
void AsyncCalls(IRobKelvo* object, LedgerSink* sink, int count) {
  // The return values are left aside on purpose: the tests judge each call by what the sink's
  // ledger recorded for it.
  for (int i = 0; i < count; ++i) {
    // Each call takes its own Params from the sink, so that the ledger can match a result to its
    // call and tell a missing one from a doubled one.
    RobInParams rip = sink->Params();
    ULONG total = 0, used = 0;
    RobRetrievalParams ret{};
    ret.noOfElts = 3;
    rob::ComPtr<IRobEnumTaskPanel> tasks;
    rob::Bstr task(L"T_ROB2");
    switch (i % 3) {
      case 0: object->GetPgmMem(&rip, &total, &used); break;
      case 1: object->GetTaskPanel(&rip, &ret, tasks.out()); break;
      // Reached for i = 2, 5, 8 and so on, where i % 2 gives 0, 1, 0: the selection alternates
      // between Off and On.
      default: object->SetTaskSelectionState(&rip, task.get(), i % 2 ? TaskSelectionState_On : TaskSelectionState_Off);
    }
  }
}

struct FaultCase {
  const char* name;
  FaultSettings faults;
  Outcome shows;  // an outcome these faults must produce among the results
};

class FaultResultTest : public EndToEndTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultResultTest, EveryAsynchronousCallEndsInExactlyOneResult) {
  rob::ComPtr<IRobKelvo> object = Bound();
  ASSERT_TRUE(object);
  // Set only after Bound, so that the faults cannot hit Init and leave the test without a bound
  // object.
  controller->Faults().Set(GetParam().faults);
  rob::ComPtr<LedgerSink> sink = LedgerSink::Make();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      // Each thread enters an apartment of its own before it calls the shared object; the
      // fixture's apartment belongs to the test's thread.
      ComApartment threadApartment;
      AsyncCalls(object.get(), sink.get(), kCallsPerThread);
    });
  }
  // The joins come before the wait: until the threads are done the ledger does not know all calls,
  // and it could look complete between two of them.
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(sink->Ledger().WaitForAll(30000));
  std::this_thread::sleep_for(20ms);  // room for a second result, which must not come
  const CallLedger::Summary s = sink->Ledger().Tally();
  EXPECT_EQ(static_cast<std::uint64_t>(kThreads * kCallsPerThread), s.calls);
  // Equal totals alone could hide one missing result behind another that came twice, hence the
  // separate counts below.
  EXPECT_EQ(s.calls, s.results);
  EXPECT_EQ(0u, s.missing);
  EXPECT_EQ(0u, s.duplicates);
  EXPECT_EQ(0u, s.unknown);
  // For LateAndReordered the outcome is Success, since a late or reordered reply is still a good
  // one; this check and the next then ask the same.
  EXPECT_GT(s.byOutcome[static_cast<int>(GetParam().shows)], 0u) << "the faults did not show";
  EXPECT_GT(s.byOutcome[static_cast<int>(Outcome::Success)], 0u);
  controller->Faults().Set(FaultSettings{});
}

// The shares stay well below 1000 because the test wants both the fault and some successes: at 300
// per mille about 54 of the 180 calls fail and about 126 succeed.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultResultTest,
    ::testing::Values(
        FaultCase{"LostWithText", FaultSettings{.failPerMille = 300}, Outcome::ChannelFailure},
        FaultCase{"LostWithoutText", FaultSettings{.failPerMille = 300, .withoutText = true}, Outcome::ChannelFailure},
        FaultCase{"LateAndReordered",
                  FaultSettings{.latePerMille = 300, .lateBy = 1ms, .reorderPerMille = 500}, Outcome::Success},
        FaultCase{"Disconnects", FaultSettings{.disconnectPerMille = 300}, Outcome::ConnectionLost},
        FaultCase{"Restarts", FaultSettings{.restartPerMille = 100}, Outcome::Restarted}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Synchronous calls under faults: the text each failure leaves, read on the
// failing thread, is one whole text.
struct TextCase {
  const char* name;
  FaultSettings faults;
  HRESULT code;          // the failure looked at
  // A function rather than a fixed string, because the controller's name is given in SetUp, after
  // this table has been built.
  std::wstring (*text)(const std::wstring& controllerName);  // its first segment
};

class FaultTextTest : public EndToEndTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(FaultTextTest, EachFailureLeavesAWholeText) {
  rob::ComPtr<IRobKelvo> object = Bound();
  ASSERT_TRUE(object);
  controller->Faults().Set(GetParam().faults);
  std::atomic<int> seen{0}, broken{0}, wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      ComApartment threadApartment;
      for (int i = 0; i < kCallsPerThread; ++i) {
        ULONG total = 0, used = 0;
        const HRESULT hr = object->GetPgmMem(nullptr, &total, &used);
        if (SUCCEEDED(hr)) continue;
        const std::wstring text = LastErrorText(object.get());
        // Wholeness is asked of every failure, whatever its code; the beginning of the text is
        // compared only for the code that the case looks at.
        if (!rob::soak::IsWholeErrorText(text)) broken.fetch_add(1);
        if (hr != GetParam().code) continue;
        seen.fetch_add(1);
        // Threads share the object's text: it may be another thread's failure,
        // of the same kind here. A report and its trace are two writes, so
        // between threads a trace may be missing or doubled; the first segment
        // is always whole and the rest are traces.
        if (!text.starts_with(GetParam().text(name))) wrong.fetch_add(1);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  controller->Faults().Set(FaultSettings{});
  // Without a failure of the expected kind the two checks below would pass and prove nothing.
  EXPECT_GT(seen.load(), 0);
  EXPECT_EQ(0, broken.load());
  EXPECT_EQ(0, wrong.load());
}

// Truncated may take all calls, 1000 per mille, because this test needs no success. For a
// controller named E2E7 the first text begins "The channel lost the request to E2E7; "; without
// the channel's text the trace itself comes first.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTextTest,
    ::testing::Values(
        TextCase{"LostWithText", FaultSettings{.failPerMille = 500}, rob::vc::kRequestLost.code,
                 [](const std::wstring& n) { return L"The channel lost the request to " + n + L"; "; }},
        TextCase{"LostWithoutText", FaultSettings{.failPerMille = 500, .withoutText = true},
                 rob::vc::kRequestLost.code, [](const std::wstring&) { return Trace(251); }},
        TextCase{"Truncated", FaultSettings{.truncatePerMille = 1000}, E_FAIL,
                 [](const std::wstring&) { return Report(L"Could not parse data", 284); }},
        TextCase{"Disconnects", FaultSettings{.disconnectPerMille = 500}, rob::vc::kConnectionLost.code,
                 [](const std::wstring& n) {
                   return L"The connection to " + n + L" dropped during the request; ";
                 }}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(EndToEndTest, NoResultReachesASinkAfterTheObjectIsReleased) {
  rob::ComPtr<IRobKelvo> object = Bound();
  ASSERT_TRUE(object);
  // Every reply is held back by 2 ms, so that some of the 30 are still due when the object is
  // released.
  controller->Faults().Set(FaultSettings{.latePerMille = 1000, .lateBy = 2ms, .reorderPerMille = 300});
  rob::ComPtr<LedgerSink> sink = LedgerSink::Make();
  AsyncCalls(object.get(), sink.get(), 30);
  object = {};  // the last reference, with replies still on their way
  // Seal comes only after the release has returned: a result delivered while the release runs is
  // allowed, one that comes later counts as afterSeal.
  sink->Ledger().Seal();
  // Many times the 2 ms delay, so that a reply wrongly kept alive would have arrived by the time
  // of the tally.
  std::this_thread::sleep_for(100ms);
  controller->Faults().Set(FaultSettings{});
  const CallLedger::Summary s = sink->Ledger().Tally();
  EXPECT_EQ(0u, s.afterSeal);
  EXPECT_EQ(0u, s.duplicates);
  // Missing results are expected here, unlike in the tests that keep the object, and are what
  // shows that the release cut replies off.
  EXPECT_LT(s.results, s.calls) << "every reply came before the release: nothing was tested";
}

TEST_F(EndToEndTest, RequestsInFlightFailWhenTheControllerRestarts) {
  rob::ComPtr<IRobKelvo> object = Bound();
  ASSERT_TRUE(object);
  // The long delay keeps all four requests unanswered until Restart is called; with quick replies
  // they would end as successes.
  controller->Faults().Set(FaultSettings{.latePerMille = 1000, .lateBy = 100ms});
  rob::ComPtr<LedgerSink> sink = LedgerSink::Make();
  for (int i = 0; i < 4; ++i) {
    RobInParams rip = sink->Params();
    ULONG total = 0, used = 0;
    ASSERT_EQ(S_OK, object->GetPgmMem(&rip, &total, &used));
  }
  controller->Restart();
  ASSERT_TRUE(sink->Ledger().WaitForAll(30000));
  controller->Faults().Set(FaultSettings{});
  const CallLedger::Summary s = sink->Ledger().Tally();
  // The restart must answer the waiting requests itself: all four end as Restarted, none is
  // dropped and none succeeds late.
  EXPECT_EQ(4u, s.byOutcome[static_cast<int>(Outcome::Restarted)]);
  EXPECT_EQ(0u, s.duplicates);
}

TEST_F(EndToEndTest, ARestartedControllerServesTheSameObjectAgain) {
  rob::ComPtr<IRobKelvo> object = Bound();
  ASSERT_TRUE(object);
  rob::ComPtr<IRobSubscribe> subscriber = As<IRobSubscribe>(object.get());
  // A value that the restart must undo; reading anything but 1000 afterwards shows that the memory
  // went back to its initial state.
  controller->SetProgramMemory(rob::vc::ProgramMemory{1000, 10});
  rob::ComPtr<WatchSink> before = WatchSink::Make();
  RobEventParams rep = before->Params();
  ULONG oldCookie = 0;
  ASSERT_EQ(S_OK, subscriber->Subscribe(nullptr, &rep, &oldCookie));
  controller->SelectTask(L"T_ROB2", rob::vc::Selection::On);
  // Waits for the event before restarting, since the restart ends the subscription and the count
  // of 1 is compared again at the end.
  ASSERT_TRUE(WaitUntil([&] { return before->Events() == 1; }));

  controller->Restart();
  // Its subscription ended with the restart.
  controller->SelectTask(L"T_ROB2", rob::vc::Selection::On);
  // The same object, no new Init: the cell is the initial one again.
  ULONG total = 0, used = 0;
  ASSERT_EQ(S_OK, object->GetPgmMem(nullptr, &total, &used)) << LastErrorText(object.get());
  EXPECT_NE(1000u, total);
  rob::ComPtr<WatchSink> after = WatchSink::Make();
  rep = after->Params();
  ULONG newCookie = 0;
  ASSERT_EQ(S_OK, subscriber->Subscribe(nullptr, &rep, &newCookie));
  // The task was put On after the restart, so Off is a change that the new subscription can
  // report.
  controller->SelectTask(L"T_ROB2", rob::vc::Selection::Off);
  EXPECT_TRUE(WaitUntil([&] { return after->Events() == 1; }));
  // Checked after the new sink has its event: neither of the two selections made since the restart
  // reached the old one.
  EXPECT_EQ(1u, before->Events());
  EXPECT_EQ(S_OK, subscriber->Unsubscribe(nullptr, newCookie));
  // The cookie of a subscription that the restart ended is still accepted, so a client can close
  // it without knowing of the restart.
  EXPECT_EQ(S_OK, subscriber->Unsubscribe(nullptr, oldCookie));
}

TEST_F(EndToEndTest, NoEventReachesASinkAfterUnsubscribeAlsoDuringRestarts) {
  rob::ComPtr<IRobKelvo> object = Bound();
  ASSERT_TRUE(object);
  rob::ComPtr<IRobSubscribe> subscriber = As<IRobSubscribe>(object.get());
  std::atomic<bool> stop{false};
  std::atomic<int> failures{0};
  // One list for each thread, so the threads append without a lock; the lists are read only after
  // the joins.
  std::vector<rob::ComPtr<WatchSink>> sinks[kThreads];
  std::thread cell([&] {
    // Flips the selection each time, so that there is always a change to report while
    // subscriptions open and close.
    for (bool on = true; !stop.load(); on = !on) {
      controller->SelectTask(L"T_ROB2", on ? rob::vc::Selection::On : rob::vc::Selection::Off);
      std::this_thread::sleep_for(100us);
    }
  });
  std::thread restarts([&] {
    while (!stop.load()) {
      std::this_thread::sleep_for(3ms);
      controller->Restart();
    }
  });
  std::vector<std::thread> subscribers;
  for (int t = 0; t < kThreads; ++t) {
    subscribers.emplace_back([&, t] {
      ComApartment threadApartment;
      for (int round = 0; round < 40; ++round) {
        rob::ComPtr<WatchSink> sink = WatchSink::Make();
        RobEventParams rep = sink->Params();
        ULONG cookie = 0;
        if (subscriber->Subscribe(nullptr, &rep, &cookie) != S_OK) {
          failures.fetch_add(1);
          continue;
        }
        // The pause runs through 0, 500, 1000 and 1500 microseconds, so that Unsubscribe comes
        // both straight after Subscribe and in the middle of the stream of events.
        std::this_thread::sleep_for(std::chrono::microseconds(500 * (round % 4)));
        if (subscriber->Unsubscribe(nullptr, cookie) != S_OK) failures.fetch_add(1);
        // Told only after Unsubscribe has returned, because the sink counts as late what comes
        // from here on; an earlier call would blame deliveries that are still allowed.
        sink->Closed();
        // Keeps the sink alive beyond its round, so that a late event is still counted in the
        // final sum.
        sinks[t].push_back(sink);
      }
    });
  }
  // The subscribers finish first, while changes and restarts go on; stopping those earlier would
  // leave nothing that could arrive late during the pause.
  for (std::thread& s : subscribers) s.join();
  std::this_thread::sleep_for(20ms);  // room for an event that must not come
  stop.store(true);
  cell.join();
  restarts.join();
  std::uint64_t events = 0, late = 0;
  for (const auto& list : sinks) {
    for (const auto& sink : list) {
      events += sink->Events();
      late += sink->Late();
    }
  }
  EXPECT_EQ(0, failures.load());
  EXPECT_GT(events, 0u);
  EXPECT_EQ(0u, late);
}

TEST(WholeErrorText, TellsWholeTextsFromMixedOnes) {
  struct Case {
    const wchar_t* text;
    bool whole;
  };
  // A message followed by traces is whole, and so is a trace alone. A second message, a trace that
  // is cut off, one without a number and an empty text are not.
  const Case cases[] = {
      {L"Could not parse data:RobKelvoImpl[284]; RobKelvoImpl[262]; ", true},
      {L"RobKelvoImpl[251]; ", true},
      {L"The channel lost the request to C1; RobKelvoImpl[251]; ", true},
      {L"The channel lost the request to C1; Could not parse data:RobKelvoImpl[284]; ", false},
      {L"Could not parse data:RobKelvoImpl[284]; RobKelvoImpl[2", false},
      {L"RobKelvoImpl[251]; RobKelvoImpl[]; ", false},
      {L"", false},
  };
  // The text is narrowed character by character for the failure message, which suits these rows
  // because they are plain ASCII.
  for (const Case& c : cases) EXPECT_EQ(c.whole, rob::soak::IsWholeErrorText(c.text)) << std::string(c.text, c.text + std::wcslen(c.text));
}

TEST(FaultsOption, ReadsEachFaultAndRefusesAnythingElse) {
  struct Case {
    const char* text;
    bool accepted;
    // A pointer to member lets one loop check a different field in each row.
    unsigned FaultSettings::*share;  // the share the text sets, or null
    unsigned value;
  };
  // A share goes up to 1000, and 1001 is refused. A missing number, a sign, trailing characters,
  // an unknown name or an empty item between commas makes the whole text invalid, even when
  // another item is good.
  const Case cases[] = {
      {"fail=200", true, &FaultSettings::failPerMille, 200},
      {"late=5,late-ms=30", true, &FaultSettings::latePerMille, 5},
      {"reorder=1000", true, &FaultSettings::reorderPerMille, 1000},
      {"disconnect=7,notext", true, &FaultSettings::disconnectPerMille, 7},
      {"truncate=1", true, &FaultSettings::truncatePerMille, 1},
      {"garble=2,seed=9", true, &FaultSettings::garblePerMille, 2},
      {"restart=3", true, &FaultSettings::restartPerMille, 3},
      {"fail=1001", false, nullptr, 0},
      {"fail=", false, nullptr, 0},
      {"fail=-1", false, nullptr, 0},
      {"fail=10x", false, nullptr, 0},
      {"crash=1", false, nullptr, 0},
      {"fail=1,,late=1", false, nullptr, 0},
  };
  for (const Case& c : cases) {
    std::string why;
    const std::optional<FaultSettings> settings = ParseFaults(c.text, &why);
    EXPECT_EQ(c.accepted, settings.has_value()) << c.text;
    if (!settings) {
      EXPECT_NE(std::string::npos, why.find("not a fault")) << c.text;
      continue;
    }
    EXPECT_EQ(c.value, (*settings).*c.share) << c.text;
  }
  // These three options set no share, so the table cannot check their values; they are read here
  // from one text.
  const std::optional<FaultSettings> full = ParseFaults("late-ms=30,notext,seed=9", nullptr);
  ASSERT_TRUE(full);
  EXPECT_EQ(30, full->lateBy.count());
  EXPECT_TRUE(full->withoutText);
  EXPECT_EQ(9u, full->seed);
}

}  // namespace
}  // namespace rob::kelvo::testing
