// Unsubscribe against the scripted channel: the cookie passed on as it is on
// every class version, the checks, the channel failure with the channel's text,
// the controller's refusal, and the asynchronous result.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/state/SubscriptionFixture.h"

namespace rob::testing {
namespace {

// Calls Unsubscribe on an object bound to a scripted channel and checks the return code, the last
// error text and the sink's records. One suite follows cookies through to the channel, a second
// turns each situation into a channel script or a changed record and compares the outcome, and a
// single test covers the asynchronous reply. The channel is scripted before each call whose answer
// matters, and only the asynchronous test waits for it to become idle.
const HRESULT kChannelDown = HRESULT(0x80040311);
const HRESULT kUnknownCookie = HRESULT(0xC0048418);

struct CookieCase {
  LONG classVersion;
  ULONG cookie;
};

class UnsubscribeCookieTest : public SubscriptionTest, public ::testing::WithParamInterface<CookieCase> {};

TEST_P(UnsubscribeCookieTest, PassesTheCookieOnWithoutLookingAtIt) {
  const CookieCase& c = GetParam();
  // The version is chosen before Bind, so the object is already of that version when it is bound.
  UseClassVersion(c.classVersion);
  Bind();
  RobInParams rip = sink->Params(Sync, 2);
  EXPECT_EQ(S_OK, object->Unsubscribe(&rip, c.cookie));
  const auto calls = channel->Calls();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(ChannelOperation::Unsubscribe, calls[0].operation);
  EXPECT_EQ(c.cookie, calls[0].cookie);
  EXPECT_EQ(&rip, calls[0].pRip);
  EXPECT_TRUE(calls[0].recordWasCleared);
  // A synchronous success is reported by the return value alone; the sink gets nothing.
  EXPECT_EQ(0u, sink->Count());
}

// Zero is passed on like any other cookie. The two large values have the top bit set and would
// turn negative in a signed 32-bit number, 4294967295 becoming -1. No name generator is given, so
// the tests are numbered from 0.
INSTANTIATE_TEST_SUITE_P(Cookies, UnsubscribeCookieTest,
                         ::testing::Values(CookieCase{1, 0}, CookieCase{1, 17}, CookieCase{4, 4294967295u},
                                           CookieCase{6, 2147483648u}));

enum class Situation { WrongSinkIdentity, Unbound, ChannelFails, ChannelFailsWithoutText, Refused, RefusedNoText };

struct OutcomeCase {
  const char* name;
  Situation situation;
  HRESULT hr;
  std::wstring text;
  bool delivered;
};

class UnsubscribeOutcomeTest : public SubscriptionTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(UnsubscribeOutcomeTest, FailsWithItsCodeAndTextAndIsDeliveredOnlyWhereItShouldBe) {
  const OutcomeCase& c = GetParam();
  const Situation s = c.situation;
  // Unbound is the one situation that skips Bind; the wrong identity is tried on a bound object.
  if (s != Situation::Unbound) Bind();
  SetLastError(L"earlier; ");
  // Set for all situations, though only ChannelFails expects it: a refusal takes its text from the
  // reply, not from the channel.
  channel->SetErrorText(L"No such channel; ");
  switch (s) {
    // Removes the text set above, then falls through to share the failing answer.
    case Situation::ChannelFailsWithoutText: channel->SetErrorText(std::nullopt); [[fallthrough]];
    case Situation::ChannelFails: channel->SetAnswer(ChannelAnswer::CallFails(kChannelDown)); break;
    case Situation::Refused:
      channel->SetAnswer(ChannelAnswer::Reply(kUnknownCookie, ReplyData::Text(L"No subscription with cookie 5; ")));
      break;
    case Situation::RefusedNoText: channel->SetAnswer(ChannelAnswer::Reply(kUnknownCookie, ReplyData::Empty())); break;
    default: break;
  }
  RobInParams rip = sink->Params(Sync, 55);
  static const IID kOther = rob::IidOf<IRobResultSink>();
  static const IID kWrong = rob::IidOf<IRobEventSink>();
  // riid is a pointer, so the identity it names must outlive the call. Despite its name, kOther is
  // the accepted identity, used in all situations but one.
  rip.riid = s == Situation::WrongSinkIdentity ? &kWrong : &kOther;

  EXPECT_EQ(c.hr, object->Unsubscribe(&rip, 5));
  EXPECT_EQ(c.text, LastError());
  const auto results = sink->Results();
  ASSERT_EQ(c.delivered ? 1u : 0u, results.size());
  if (c.delivered) {
    EXPECT_EQ(c.hr, results[0].hr);
    EXPECT_EQ(c.text, results[0].text);
    EXPECT_EQ(55u, results[0].userDef);
  }
}

// Unbound and the channel failures are delivered even though the record is synchronous; a wrong
// sink identity and a controller refusal are not. The number 1791 marks a failed channel call and
// 1800 a refusal inside a reply.
INSTANTIATE_TEST_SUITE_P(
    Checks, UnsubscribeOutcomeTest,
    ::testing::Values(
        OutcomeCase{"WrongSinkIdentity", Situation::WrongSinkIdentity, E_INVALIDARG, ReportText(L"", 1782), false},
        OutcomeCase{"Unbound", Situation::Unbound, E_ABORT, ReportText(L"RobKelvo used before Initialized", 1787),
                    true},
        OutcomeCase{"ChannelFails", Situation::ChannelFails, kChannelDown, L"No such channel; " + TraceText(1791),
                    true},
        OutcomeCase{"ChannelFailsWithoutText", Situation::ChannelFailsWithoutText, kChannelDown, TraceText(1791),
                    true},
        OutcomeCase{"Refused", Situation::Refused, kUnknownCookie,
                    L"No subscription with cookie 5; " + TraceText(1800), false},
        OutcomeCase{"RefusedNoText", Situation::RefusedNoText, kUnknownCookie,
                    L"Controller error, no errinfo available; " + TraceText(1800), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SubscriptionTest, AsynchronousUnsubscribeReturnsOkWhateverSuccessTheChannelGave) {
  Bind();
  ChannelAnswer answer = ChannelAnswer::Reply(kUnknownCookie, ReplyData::Text(L"refused later; "));
  // Separates the result of the call from that of the reply: the call succeeds with S_FALSE, while
  // the reply carries a failure.
  answer.callResult = S_FALSE;
  channel->SetAnswer(answer);
  RobInParams rip = sink->Params(Async, 6);
  // S_FALSE from the channel comes back as S_OK, and the refusal is seen only in the sink.
  EXPECT_EQ(S_OK, object->Unsubscribe(&rip, 9));
  channel->WaitIdle();
  const auto results = sink->Results();
  ASSERT_EQ(1u, results.size()) << "the channel's own answer, nothing from the component";
  EXPECT_EQ(kUnknownCookie, results[0].hr);
  // The reply's text arrives as the channel gave it, with no trace part added.
  EXPECT_EQ(std::wstring(L"refused later; "), results[0].text);
}

}  // namespace
}  // namespace rob::testing
