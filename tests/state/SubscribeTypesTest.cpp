// Subscribe, type by type and class version by class version: the resource and
// kind that reach the channel, the pollTime of the copy, and the refusal of a
// type that the class does not offer yet.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "tests/state/SubscriptionFixture.h"

namespace rob::testing {
namespace {

// What each type has to become, written out here on its own so that the
// component's table is checked against it.
struct TypeExpectation {
  // Equals the row's index in kTypes, so the Type number in a generated test name is also the type
  // that is sent.
  ULONG type;
  const wchar_t* resource;
  LONG kind;
  // With 1 no version of the suite is refused, so those rows hold nullptr and 0 as refusal text
  // and line, and nothing reads them.
  LONG lowestClassVersion;
  const wchar_t* refusal;  // below lowestClassVersion
  LONG refusalLine;
  bool pollTimeFixed;      // the channel gets 2147483647 whatever the client gave
};

const wchar_t kOV506[] = L"Subscribe. The given subscription is supported from OV5.06.";
const wchar_t kOV509[] = L"Subscribe. The given subscription is supported from OV5.09.";

const TypeExpectation kTypes[] = {
    {0, L"ExecStateSub", 2, 1, nullptr, 0, true},      {1, L"HdTRSub", 2, 1, nullptr, 0, true},
    {2, L"TaskPanelSub", 2, 1, nullptr, 0, true},      {3, L"CycleOnSub", 1, 1, nullptr, 0, true},
    {4, L"ExecStateChange", 2, 2, kOV506, 1717, false}, {5, L"BuildLogChange", 2, 2, kOV506, 1731, false},
    {6, L"ChangeCount", 2, 2, kOV506, 1737, false},    {7, L"ExecStateChange2", 2, 5, kOV509, 1724, false},
    {8, L"Cycle", 1, 5, kOV509, 1743, false},
};

class SubscribeTypeMatrixTest : public SubscriptionTest,
                                public ::testing::WithParamInterface<std::tuple<LONG, std::size_t>> {};

// Every pair of version and type runs the same call; the row alone decides whether the refusal or
// the accepted call is checked, so a new type needs a row above and no new test code.
TEST_P(SubscribeTypeMatrixTest, AcceptedFromTheLowestClassVersionOnAndRefusedBelowIt) {
  const auto [version, index] = GetParam();
  const TypeExpectation& e = kTypes[index];
  UseClassVersion(version);
  Bind();
  // Text from before the call tells the outcomes apart: an accepted call leaves it standing, a
  // refusal replaces it instead of adding to it.
  SetLastError(L"earlier; ");
  // A cookie of its own per type, 904 for type 4, which can't be mistaken for the 7 that the
  // variable holds before the call.
  AcceptWithCookie(900 + e.type);

  RobEventParams rep = EventParams(e.type, 500);
  const RobEventParams before = rep;
  RobInParams rip = sink->Params(Sync, 12);
  ULONG cookie = 7;
  const HRESULT hr = object->Subscribe(&rip, &rep, &cookie);

  EXPECT_TRUE(SameEventParams(before, rep)) << "the caller's record is never written";
  EXPECT_EQ(0u, sink->Count());
  if (version < e.lowestClassVersion) {
    EXPECT_EQ(kNotOffered, hr);
    EXPECT_EQ(ReportText(e.refusal, e.refusalLine), LastError());
    EXPECT_EQ(0u, channel->CallCount());
    // A refused call leaves the caller's cookie as it was.
    EXPECT_EQ(7u, cookie);
    return;
  }
  EXPECT_EQ(S_OK, hr);
  EXPECT_EQ(900 + e.type, cookie);
  EXPECT_EQ(std::wstring(L"earlier; "), LastError());
  const auto calls = channel->Calls();
  ASSERT_EQ(1u, calls.size());
  const RecordedCall& call = calls[0];
  EXPECT_EQ(ChannelOperation::Subscribe, call.operation);
  EXPECT_EQ(std::wstring(e.resource), call.resource);
  EXPECT_EQ(e.kind, call.kind);
  EXPECT_EQ(std::wstring(), call.args.value_or(L"")) << "the argument string is empty";
  EXPECT_EQ(std::wstring(L"/C1/KELVO"), call.controllerUrl);
  EXPECT_EQ(&rip, call.pRip);
  EXPECT_EQ(&cookie, call.pCookie);
  EXPECT_TRUE(call.recordWasCleared);
  EXPECT_NE(&rep, call.pRep) << "the channel gets a copy";
  ASSERT_TRUE(call.eventParams.has_value());
  RobEventParams expected = before;
  // For types 0 to 3 the 500 given becomes 2147483647 in the copy; every other field has to match
  // what the caller passed.
  if (e.pollTimeFixed) expected.pollTime = 2147483647;
  EXPECT_TRUE(SameEventParams(expected, *call.eventParams)) << "pollTime " << call.eventParams->pollTime;
}

// Range leaves out its end value, so this covers versions 1 to 6 and indexes 0 to 8, 54 tests in
// all.
INSTANTIATE_TEST_SUITE_P(ClassVersionsAndTypes, SubscribeTypeMatrixTest,
                         ::testing::Combine(::testing::Range<LONG>(1, 7),
                                            ::testing::Range<std::size_t>(0, std::size(kTypes))),
                         [](const auto& info) {
                           return "Version" + std::to_string(std::get<0>(info.param)) + "Type" +
                                  std::to_string(std::get<1>(info.param));
                         });

// pollTime values at the edges: the fixed types never pass them on, the others
// pass every value on unchanged.
struct PollTimeCase {
  ULONG type;
  ULONG pollTime;
  ULONG reachesChannel;
};

class SubscribePollTimeTest : public SubscriptionTest, public ::testing::WithParamInterface<PollTimeCase> {};

// Runs on the fixture's default object, which has to offer type 8 and so be of class version 5 or
// later.
TEST_P(SubscribePollTimeTest, CopyCarriesTheFixedOrTheGivenPollTime) {
  const PollTimeCase& c = GetParam();
  Bind();
  AcceptWithCookie(1);
  RobEventParams rep = EventParams(c.type, c.pollTime);
  ULONG cookie = 0;
  ASSERT_EQ(S_OK, object->Subscribe(nullptr, &rep, &cookie));
  EXPECT_EQ(c.pollTime, rep.pollTime);
  const auto calls = channel->Calls();
  ASSERT_EQ(1u, calls.size());
  ASSERT_TRUE(calls[0].eventParams.has_value());
  EXPECT_EQ(c.reachesChannel, calls[0].eventParams->pollTime);
}

// 0 and 4294967295 are the ends of the unsigned range: type 3 turns the largest value into
// 2147483647, type 8 hands it on as it is.
INSTANTIATE_TEST_SUITE_P(Edges, SubscribePollTimeTest,
                         ::testing::Values(PollTimeCase{0, 0, 2147483647}, PollTimeCase{3, 4294967295u, 2147483647},
                                           PollTimeCase{2, 2147483647, 2147483647}, PollTimeCase{4, 0, 0},
                                           PollTimeCase{6, 500, 500}, PollTimeCase{8, 4294967295u, 4294967295u}));

// Values above 8, as unsigned numbers, shown as signed decimals; refused on
// every class version and delivered.
struct UnknownTypeCase {
  ULONG type;
  // The same 32 bits read as signed: 4294967295 shows as -1 and 2147483648 as -2147483648, while
  // 2147483647 stays positive.
  const wchar_t* shown;
  LONG classVersion;
};

class SubscribeUnknownTypeTest : public SubscriptionTest, public ::testing::WithParamInterface<UnknownTypeCase> {};

TEST_P(SubscribeUnknownTypeTest, RefusedWithTheValueAsASignedNumberAndDelivered) {
  const UnknownTypeCase& c = GetParam();
  // Class versions vary to show that this refusal doesn't depend on them: type 9 gives
  // E_INVALIDARG and the same text on version 1 and on version 6, not kNotOffered.
  UseClassVersion(c.classVersion);
  Bind();
  RobEventParams rep = EventParams(c.type);
  RobInParams rip = sink->Params(Async, 31);
  ULONG cookie = 5;
  EXPECT_EQ(E_INVALIDARG, object->Subscribe(&rip, &rep, &cookie));
  const std::wstring text = ReportText(std::wstring(L"Unknown subscription type ") + c.shown, 1750);
  EXPECT_EQ(text, LastError());
  EXPECT_EQ(0u, channel->CallCount());
  EXPECT_EQ(5u, cookie);
  const auto results = sink->Results();
  ASSERT_EQ(1u, results.size());
  EXPECT_EQ(E_INVALIDARG, results[0].hr);
  EXPECT_EQ(text, results[0].text);
  EXPECT_EQ(31u, results[0].userDef);
}

INSTANTIATE_TEST_SUITE_P(AboveEight, SubscribeUnknownTypeTest,
                         ::testing::Values(UnknownTypeCase{9, L"9", 6}, UnknownTypeCase{9, L"9", 1},
                                           UnknownTypeCase{4294967295u, L"-1", 6},
                                           UnknownTypeCase{2147483648u, L"-2147483648", 5},
                                           UnknownTypeCase{2147483647u, L"2147483647", 2}));

}  // namespace
}  // namespace rob::testing
