// Sixteen threads issue GetPgmMem on one bound object for about two seconds, half
// of them failing in different ways, while the channel answers concurrently and
// asynchronously. Every last-error text read on the way must be one whole text,
// and every asynchronous result and delivered error must reach the sink once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/helper/HelperObjectFixture.h"

namespace rob::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kRunTime = std::chrono::seconds(2);
constexpr int kThreads = 16;
constexpr int kMaxCallsPerThread = 40000;

const HRESULT kChannelDown = HRESULT(0x80040201);
const HRESULT kRefused = HRESULT(0x80040202);
const std::wstring kGoodReply = L"-tot_mem 100 -used_mem 40";

// What one call does; the scripted channel reads it from the record's cid.
enum Scenario : ULONG {
  SyncOk,
  AsyncOk,
  WrongSink,
  NullOutputDelivered,
  ChannelFailsDelivered,
  ControllerFails,
  UnpackFails,
  AsyncControllerFailsLater,
  kScenarioCount
};

struct Expectation {
  HRESULT hr;                // what the call returns
  bool reachesSink;          // a record arrives at the sink, once
  HRESULT sinkHr;            // and with this code
};

constexpr Expectation kExpected[kScenarioCount] = {
    {S_OK, false, S_OK},
    {S_OK, true, S_OK},
    {E_INVALIDARG, false, S_OK},
    {E_POINTER, true, E_POINTER},
    {HRESULT(0x80040201), true, HRESULT(0x80040201)},
    {HRESULT(0x80040202), false, S_OK},
    {E_FAIL, false, S_OK},
    {S_OK, true, HRESULT(0x80040202)},
};

ChannelAnswer AnswerFor(const RecordedCall& call) {
  switch (call.rip ? call.rip->cid : SyncOk) {
    case ChannelFailsDelivered: return ChannelAnswer::CallFails(kChannelDown);
    case ControllerFails:
    case AsyncControllerFailsLater: return ChannelAnswer::Reply(kRefused, ReplyData::Text(L"Controller refused; "));
    case UnpackFails: return ChannelAnswer::Reply(S_OK, ReplyData::Text(L"-tot_mem 100"));
    default: return ChannelAnswer::Reply(S_OK, ReplyData::Text(kGoodReply));
  }
}

// A whole text: one of the reports, controller or channel texts that the
// scenarios write, followed by any number of the unpack's trace segments (a
// trace lands on whatever text is there when it is appended).
bool IsWholeText(const std::optional<std::wstring>& text) {
  static const std::set<std::wstring> kBases = {
      ReportText(L"", 229),
      ReportText(L"", 240),
      L"Link down; " + TraceText(251),
      L"Controller refused; " + TraceText(268),
      ReportText(L"Could not parse data", 284),
  };
  if (!text) return true;  // nothing failed yet
  static const std::wstring kTrace = TraceText(262);
  std::wstring rest = *text;
  while (rest.size() > kTrace.size() && rest.compare(rest.size() - kTrace.size(), kTrace.size(), kTrace) == 0 &&
         kBases.count(rest) == 0) {
    rest.resize(rest.size() - kTrace.size());
  }
  return kBases.count(rest) == 1;
}

// Even threads succeed; odd threads fail, each in its own way, the last ones in
// every way by turns.
Scenario ScenarioOf(int thread, int call) {
  if (thread % 2 == 0) return call % 2 == 0 ? SyncOk : AsyncOk;
  constexpr Scenario kFailures[] = {WrongSink,     NullOutputDelivered, ChannelFailsDelivered,
                                    ControllerFails, UnpackFails,       AsyncControllerFailsLater};
  const int way = thread / 2;
  return way < 6 ? kFailures[way] : kFailures[(way + call) % 6];
}

struct ThreadReport {
  std::map<ULONG, HRESULT> sinkExpects;  // userDef -> code the sink must receive
  int calls = 0;
  int wrongResults = 0;
  int brokenTexts = 0;
};

TEST_F(HelperObjectTest, ManyThreadsShareOneBoundObject) {
  Bind();
  channel->SetRecording(false);
  channel->SetErrorText(L"Link down; ");
  channel->SetResponder(AnswerFor);
  static const IID kOther = rob::IidOf<IRobHelperBase>();

  std::vector<ThreadReport> reports(kThreads);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  const auto deadline = Clock::now() + kRunTime;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      ThreadReport& report = reports[t];
      for (int i = 0; i < kMaxCallsPerThread && Clock::now() < deadline; ++i) {
        const Scenario scenario = ScenarioOf(t, i);
        const bool async = scenario == AsyncOk || scenario == NullOutputDelivered ||
                           scenario == AsyncControllerFailsLater;
        const ULONG userDef = (ULONG(t) << 24) | ULONG(i);
        RobInParams rip = sink->Params(async ? Async : Sync, userDef);
        rip.cid = scenario;
        if (scenario == SyncOk) rip.pCallback = nullptr;
        if (scenario == WrongSink) rip.riid = &kOther;
        ULONG total = 0, used = 0;
        const HRESULT hr = object->GetPgmMem(&rip, scenario == NullOutputDelivered ? nullptr : &total, &used);
        ++report.calls;
        if (hr != kExpected[scenario].hr) ++report.wrongResults;
        if (scenario == SyncOk && (total != 100 || used != 40)) ++report.wrongResults;
        if (kExpected[scenario].reachesSink) report.sinkExpects[userDef] = kExpected[scenario].sinkHr;
        if (!IsWholeText(LastError())) ++report.brokenTexts;
      }
    });
  }
  go = true;
  for (auto& thread : threads) thread.join();
  channel->WaitIdle();

  std::map<ULONG, HRESULT> expected;
  int calls = 0;
  for (const ThreadReport& report : reports) {
    EXPECT_EQ(0, report.wrongResults);
    EXPECT_EQ(0, report.brokenTexts);
    EXPECT_GT(report.calls, 0);
    calls += report.calls;
    expected.insert(report.sinkExpects.begin(), report.sinkExpects.end());
  }
  std::map<ULONG, int> seen;
  int wrongCodes = 0, brokenDelivered = 0;
  for (const ReceivedResult& result : sink->Results()) {
    ++seen[result.userDef];
    const auto it = expected.find(result.userDef);
    if (it != expected.end() && it->second != result.hr) ++wrongCodes;
    if (FAILED(result.hr) && result.hr != kRefused && !IsWholeText(result.text)) ++brokenDelivered;
    EXPECT_EQ(0u, result.reserved);
  }
  int missing = 0, duplicated = 0, unexpected = 0;
  for (const auto& [userDef, hr] : expected) {
    const int count = seen.count(userDef) ? seen[userDef] : 0;
    if (count == 0) ++missing;
    if (count > 1) ++duplicated;
  }
  for (const auto& [userDef, count] : seen) {
    if (expected.count(userDef) == 0) ++unexpected;
  }
  EXPECT_EQ(0, missing);
  EXPECT_EQ(0, duplicated);
  EXPECT_EQ(0, unexpected);
  EXPECT_EQ(0, wrongCodes);
  EXPECT_EQ(0, brokenDelivered);
  EXPECT_EQ(expected.size(), sink->Count());
  std::printf("%d calls on %d threads, %zu sink records\n", calls, kThreads, sink->Count());
}

}  // namespace
}  // namespace rob::testing
