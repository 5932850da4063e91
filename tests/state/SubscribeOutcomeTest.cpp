// Subscribe's checks and outcomes: their order, what is delivered to the sink of
// the call's own RobInParams and what only returned, the asynchronous result,
// the channel failure that leaves the text as it is, and the controller's refusal.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/state/SubscriptionFixture.h"

namespace rob::testing {
namespace {

const HRESULT kChannelDown = HRESULT(0x80040310);
const HRESULT kControllerRefused = HRESULT(0xC0048415);

enum class Situation {
  WrongSinkIdentity,        // bound, the sink named with another identity
  WrongSinkWhileUnbound,    // the sink check comes before the initialisation check
  Unbound,
  UnboundWithUnknownType,   // the initialisation check comes before the type check
  UnboundWithNullCookie,
  NullEventParams,
  NullCookie,
  UnknownType,
  NotOffered,               // type 7 on class version 4
  ChannelFails,
  ControllerRefuses,
};

struct OutcomeCase {
  const char* name;
  Situation situation;
  HRESULT hr;
  std::optional<std::wstring> text;  // nullopt: the text before the call stays
  bool delivered;
  bool reachesChannel;
};

class SubscribeOutcomeTest : public SubscriptionTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(SubscribeOutcomeTest, FailsWithItsCodeAndTextAndIsDeliveredOnlyWhereItShouldBe) {
  const OutcomeCase& c = GetParam();
  const Situation s = c.situation;
  const bool unbound = s == Situation::WrongSinkWhileUnbound || s == Situation::Unbound ||
                       s == Situation::UnboundWithUnknownType || s == Situation::UnboundWithNullCookie;
  UseClassVersion(s == Situation::NotOffered ? 4 : 6);
  if (!unbound) Bind();
  SetLastError(L"earlier; ");
  channel->SetErrorText(L"channel text; ");
  if (s == Situation::ChannelFails) channel->SetAnswer(ChannelAnswer::CallFails(kChannelDown));
  if (s == Situation::ControllerRefuses) {
    channel->SetAnswer(ChannelAnswer::Reply(kControllerRefused, ReplyData::Text(L"No such resource; ")));
  }

  const ULONG type = s == Situation::UnknownType || s == Situation::UnboundWithUnknownType ? 9
                     : s == Situation::NotOffered                                        ? 7
                                                                                         : 2;
  RobEventParams rep = EventParams(type);
  RobInParams rip = sink->Params(Sync, 77);
  static const IID kOther = rob::IidOf<IRobHelperBase>();
  if (s == Situation::WrongSinkIdentity || s == Situation::WrongSinkWhileUnbound) rip.riid = &kOther;
  ULONG cookie = 3;
  RobEventParams* pRep = s == Situation::NullEventParams ? nullptr : &rep;
  ULONG* pCookie = s == Situation::NullCookie || s == Situation::UnboundWithNullCookie ? nullptr : &cookie;

  EXPECT_EQ(c.hr, object->Subscribe(&rip, pRep, pCookie));
  const std::wstring text = c.text.value_or(L"earlier; ");
  EXPECT_EQ(text, LastError());
  EXPECT_EQ(c.reachesChannel ? 1u : 0u, channel->CallCount());
  if (!c.reachesChannel) {
    EXPECT_EQ(3u, cookie) << "a refused call writes no cookie";
  }
  const auto results = sink->Results();
  ASSERT_EQ(c.delivered ? 1u : 0u, results.size());
  if (c.delivered) {
    EXPECT_EQ(c.hr, results[0].hr);
    EXPECT_EQ(VT_BSTR, results[0].vt);
    EXPECT_EQ(text, results[0].text);
    EXPECT_EQ(77u, results[0].userDef);
    EXPECT_EQ(0u, results[0].reserved);
  }
}

const std::wstring kUnbound = ReportText(L"Subscribe. Helper used before initialized", 1679);

INSTANTIATE_TEST_SUITE_P(
    Checks, SubscribeOutcomeTest,
    ::testing::Values(
        OutcomeCase{"WrongSinkIdentity", Situation::WrongSinkIdentity, E_INVALIDARG, ReportText(L"", 1674), false,
                    false},
        OutcomeCase{"WrongSinkWhileUnbound", Situation::WrongSinkWhileUnbound, E_INVALIDARG, ReportText(L"", 1674),
                    false, false},
        OutcomeCase{"Unbound", Situation::Unbound, E_ABORT, kUnbound, true, false},
        OutcomeCase{"UnboundWithUnknownType", Situation::UnboundWithUnknownType, E_ABORT, kUnbound, true, false},
        OutcomeCase{"UnboundWithNullCookie", Situation::UnboundWithNullCookie, E_ABORT, kUnbound, true, false},
        OutcomeCase{"NullEventParams", Situation::NullEventParams, E_POINTER, ReportText(L"", 1685), true, false},
        OutcomeCase{"NullCookie", Situation::NullCookie, E_POINTER, ReportText(L"", 1685), true, false},
        OutcomeCase{"UnknownType", Situation::UnknownType, E_INVALIDARG,
                    ReportText(L"Unknown subscription type 9", 1750), true, false},
        OutcomeCase{"NotOffered", Situation::NotOffered, kNotOffered,
                    ReportText(L"Subscribe. The given subscription is supported from OV5.09.", 1724), false, false},
        OutcomeCase{"ChannelFailsTextStays", Situation::ChannelFails, kChannelDown, std::nullopt, true, true},
        OutcomeCase{"ControllerRefuses", Situation::ControllerRefuses, kControllerRefused,
                    L"No such resource; " + TraceText(1768), false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A channel failure on an object that never recorded a failure delivers a
// string record without text, and leaves the text null.
TEST_F(SubscriptionTest, ChannelFailureWithoutAnyEarlierTextDeliversANullString) {
  Bind();
  channel->SetErrorText(L"channel text; ");
  channel->SetAnswer(ChannelAnswer::CallFails(kChannelDown));
  RobEventParams rep = EventParams(2);
  RobInParams rip = sink->Params(Async, 8);
  ULONG cookie = 0;
  EXPECT_EQ(kChannelDown, object->Subscribe(&rip, &rep, &cookie));
  EXPECT_EQ(std::nullopt, LastError());
  const auto results = sink->Results();
  ASSERT_EQ(1u, results.size());
  EXPECT_EQ(kChannelDown, results[0].hr);
  EXPECT_EQ(VT_BSTR, results[0].vt);
  EXPECT_EQ(std::nullopt, results[0].text);
}

// Accepted by the channel: an asynchronous call returns S_OK whatever success
// code the channel gave; a synchronous one returns the controller's code.
struct AcceptedCase {
  const char* name;
  RobCallType callType;
  HRESULT channelResult;
  HRESULT controllerHr;
  HRESULT expected;
};

class SubscribeAcceptedTest : public SubscriptionTest, public ::testing::WithParamInterface<AcceptedCase> {};

TEST_P(SubscribeAcceptedTest, ReturnsOkWhenAsynchronousAndTheControllersCodeWhenSynchronous) {
  const AcceptedCase& c = GetParam();
  Bind();
  ChannelAnswer answer = ChannelAnswer::Reply(c.controllerHr, ReplyData::Empty());
  answer.callResult = c.channelResult;
  answer.cookie = 64;
  channel->SetAnswer(answer);
  RobEventParams rep = EventParams(2);
  RobInParams rip = sink->Params(c.callType, 9);
  ULONG cookie = 0;
  EXPECT_EQ(c.expected, object->Subscribe(&rip, &rep, &cookie));
  EXPECT_EQ(64u, cookie);
  ASSERT_EQ(1u, channel->CallCount());
  channel->WaitIdle();
  // Only the channel answers an accepted asynchronous call; a synchronous one
  // reaches no sink.
  EXPECT_EQ(c.callType == Sync ? 0u : 1u, sink->Count());
}

INSTANTIATE_TEST_SUITE_P(
    Results, SubscribeAcceptedTest,
    ::testing::Values(AcceptedCase{"AsyncOk", Async, S_OK, S_OK, S_OK},
                      AcceptedCase{"AsyncChannelSFalse", Async, S_FALSE, S_OK, S_OK},
                      AcceptedCase{"AsyncChannelOtherSuccess", Async, HRESULT(0x00040200), S_OK, S_OK},
                      AcceptedCase{"CallType2IsAsync", RobCallType(2), S_FALSE, S_OK, S_OK},
                      AcceptedCase{"SyncControllerSFalse", Sync, S_OK, S_FALSE, S_FALSE},
                      AcceptedCase{"SyncControllerOtherSuccess", Sync, S_FALSE, HRESULT(0x00040201),
                                   HRESULT(0x00040201)}),
    [](const auto& info) { return std::string(info.param.name); });

// Without any RobInParams the call is synchronous and the controller's refusal
// without text gets the fixed controller text.
TEST_F(SubscriptionTest, ControllerRefusalWithoutTextGetsTheFixedText) {
  Bind();
  channel->SetAnswer(ChannelAnswer::Reply(kControllerRefused, ReplyData::Number(5)));
  RobEventParams rep = EventParams(0);
  ULONG cookie = 0;
  EXPECT_EQ(kControllerRefused, object->Subscribe(nullptr, &rep, &cookie));
  EXPECT_EQ(L"Controller error, no errinfo available; " + TraceText(1768), LastError());
}

}  // namespace
}  // namespace rob::testing
