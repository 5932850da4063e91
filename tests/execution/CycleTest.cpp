// SetCycle's argument text and refusals, UnpackCycle's words, numbers and
// failures, and GetCycle's reply handling (the frame's paths are in
// ExecutionFrameTest).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/state/TaskPanelTestSupport.h"

namespace rob::testing {
namespace {

// The three named cycles fill the top of the unsigned 32-bit range. Read as signed numbers they
// are -1, -2 and -3, which is why the refusals below quote "-2" and "-3".
constexpr ULONG kForever = 4294967295u;
constexpr ULONG kUndefined = 4294967294u;
constexpr ULONG kAsIs = 4294967293u;
// No reply text in these tests decodes to this number, so an output that still holds it was not
// written.
constexpr ULONG kUntouched = 4242;

struct SetCase {
  const char* name;
  ULONG cycle;
  std::optional<std::wstring> args;  // nullopt: refused with text
  std::wstring text;
};

class SetCycleTest : public StateRequestTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SetCycleTest, SendsOrRefuses) {
  const SetCase& c = GetParam();
  Bind();
  // The answer is set for the refused cases too, so a request that got through would show in the
  // call count.
  channel->SetAnswer(ChannelAnswer::Reply(S_OK, ReplyData::Empty()));
  // On a synchronous call the sink hears nothing of a success, but a refusal before sending
  // reaches it in addition to the return value and the last error text.
  RobInParams rip = sink->Params(Sync, kUserDef);
  const HRESULT hr = object->SetCycle(&rip, c.cycle);
  const auto calls = channel->Calls();
  if (c.args) {
    EXPECT_EQ(S_OK, hr);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(c.args, calls[0].args);
    EXPECT_EQ(0u, sink->Count());
  } else {
    EXPECT_EQ(E_INVALIDARG, hr);
    EXPECT_EQ(0u, calls.size());
    EXPECT_EQ(c.text, LastError());
    const auto results = sink->Results();
    ASSERT_EQ(1u, results.size());
    ExpectDeliveredError(results[0], E_INVALIDARG, c.text);
  }
}

std::wstring BadCycle(const std::wstring& value) { return ReportText(L"SetCycle - Bad cycle " + value, 1301); }

// Numbers up to 32767 are sent as digits, except that 1 becomes the word "Once". The value of
// kForever is far above that limit but passes as a word, while its two neighbours just below it
// are refused.
INSTANTIATE_TEST_SUITE_P(Texts, SetCycleTest,
                         ::testing::Values(SetCase{"Once", 1, L"Once", L""}, SetCase{"Two", 2, L"2", L""},
                                           SetCase{"Zero", 0, L"0", L""}, SetCase{"Limit", 32767, L"32767", L""},
                                           SetCase{"Forever", kForever, L"Forever", L""},
                                           SetCase{"AboveLimit", 32768, std::nullopt, BadCycle(L"32768")},
                                           SetCase{"Undefined", kUndefined, std::nullopt, BadCycle(L"-2")},
                                           SetCase{"AsIs", kAsIs, std::nullopt, BadCycle(L"-3")}),
                         [](const auto& info) { return std::string(info.param.name); });

// One reply text and what UnpackCycle makes of it.
struct UnpackCase {
  const char* name;
  std::wstring text;
  std::optional<ULONG> cycle;  // nullopt: "Unknown cycle"
};

class UnpackCycleTest : public HelperObjectTest, public ::testing::WithParamInterface<UnpackCase> {};

TEST_P(UnpackCycleTest, ReadsTheCycle) {
  const UnpackCase& c = GetParam();
  rob::Variant data;
  SetText(data, c.text);
  ULONG cycle = kUntouched;
  if (c.cycle) {
    EXPECT_EQ(S_OK, object->UnpackCycle(data.get(), &cycle));
    EXPECT_EQ(*c.cycle, cycle);
  } else {
    EXPECT_EQ(E_FAIL, object->UnpackCycle(data.get(), &cycle));
    EXPECT_EQ(kUntouched, cycle);
    EXPECT_EQ(ReportText(L"UnpackCycle - Unknown cycle: " + c.text, 1370), LastError());
  }
}

// Words must match whole and in case, so "Once more" fails, while a number may have blanks before
// it and other text after it: "12 cycles" gives 12. SetCycle's limit does not apply to reading, so
// 100000 is accepted, but "-1" is refused although its bits would equal kForever.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnpackCycleTest,
    ::testing::Values(UnpackCase{"Once", L"Once", 1}, UnpackCase{"One", L"1", 1},
                      UnpackCase{"Forever", L"Forever", kForever}, UnpackCase{"Undefined", L"Undefined", kUndefined},
                      UnpackCase{"Zero", L"0", 0}, UnpackCase{"LeadingBlanks", L"  \t7", 7},
                      UnpackCase{"RestIgnored", L"12 cycles", 12}, UnpackCase{"AboveTheSetLimit", L"100000", 100000},
                      UnpackCase{"LargestSigned", L"2147483647", 2147483647u},
                      UnpackCase{"AsIs", L"AsIs", std::nullopt}, UnpackCase{"LowerCaseWord", L"once", std::nullopt},
                      UnpackCase{"WordWithMore", L"Once more", std::nullopt},
                      UnpackCase{"Negative", L"-1", std::nullopt},
                      // A text of blanks holds no number: it fails like any text that does not start with one.
                      UnpackCase{"OneBlank", L" ", std::nullopt}, UnpackCase{"Blanks", L" \t  ", std::nullopt},
                      UnpackCase{"Letters", L"abc", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The checks run in a fixed order: null data, variant type, empty text, null output. Several calls
// break two rules at once, and the code returned shows which check came first.
TEST_F(HelperObjectTest, UnpackCycleChecksDataBeforeTheOutput) {
  ULONG cycle = kUntouched;
  EXPECT_EQ(E_INVALIDARG, object->UnpackCycle(nullptr, nullptr));
  EXPECT_EQ(ReportText(L"", 1336), LastError());

  rob::Variant number;
  number.get()->vt = VT_I4;
  number.get()->lVal = 3;
  EXPECT_EQ(E_FAIL, object->UnpackCycle(number.get(), nullptr));
  EXPECT_EQ(ReportText(L"UnpackCycle - Non-BSTR VARIANT", 1340), LastError());

  rob::Variant empty;
  SetText(empty, L"");
  EXPECT_EQ(E_FAIL, object->UnpackCycle(empty.get(), &cycle));
  EXPECT_EQ(ReportText(L"UnpackCycle - Invalid data", 1345), LastError());

  rob::Variant nullText;
  nullText.get()->vt = VT_BSTR;
  nullText.get()->bstrVal = nullptr;
  EXPECT_EQ(E_FAIL, object->UnpackCycle(nullText.get(), nullptr));
  EXPECT_EQ(ReportText(L"UnpackCycle - Invalid data", 1345), LastError());

  rob::Variant once;
  SetText(once, L"Once");
  EXPECT_EQ(E_POINTER, object->UnpackCycle(once.get(), nullptr));
  EXPECT_EQ(ReportText(L"", 1349), LastError());
  EXPECT_EQ(kUntouched, cycle);
}

TEST_F(StateRequestTest, GetCycleUnpacksASynchronousReply) {
  Bind();
  // S_FALSE is a success code, so the text is still unpacked, and the caller gets the reply's
  // S_FALSE back rather than the S_OK of UnpackCycle.
  channel->SetAnswer(ChannelAnswer::Reply(S_FALSE, ReplyData::Text(L"25")));
  ULONG cycle = kUntouched;
  EXPECT_EQ(S_FALSE, object->GetCycle(nullptr, &cycle));
  EXPECT_EQ(25u, cycle);
}

TEST_F(StateRequestTest, GetCycleTracesAFailedUnpack) {
  Bind();
  channel->SetAnswer(ChannelAnswer::Reply(S_OK, ReplyData::Text(L"AsIs")));
  ULONG cycle = kUntouched;
  RobInParams* pRip = Record(Sink::Sync);
  EXPECT_EQ(E_FAIL, object->GetCycle(pRip, &cycle));
  EXPECT_EQ(ReportText(L"UnpackCycle - Unknown cycle: AsIs", 1370) + TraceText(1256), LastError());
  EXPECT_EQ(kUntouched, cycle);
  // Unlike a refusal before sending, a failed unpack is returned to the caller but not delivered
  // to the sink.
  EXPECT_EQ(0u, sink->Count());
}

TEST_F(StateRequestTest, GetCycleLeavesTheCycleOnAnAsynchronousCall) {
  Bind();
  channel->SetAnswer(ChannelAnswer::Reply(S_OK, ReplyData::Text(L"Once")));
  ULONG cycle = kUntouched;
  EXPECT_EQ(S_OK, object->GetCycle(Record(Sink::Async), &cycle));
  EXPECT_EQ(kUntouched, cycle);
  // The reply reaches the sink after the call has returned, so the results are complete only once
  // the channel is idle.
  channel->WaitIdle();
  const auto results = sink->Results();
  ASSERT_EQ(1u, results.size());
  EXPECT_EQ(std::optional<std::wstring>(L"Once"), results[0].text);
}

TEST_F(StateRequestTest, GetCycleRefusesANullOutputAndDelivers) {
  Bind();
  EXPECT_EQ(E_POINTER, object->GetCycle(Record(Sink::Async), nullptr));
  EXPECT_EQ(ReportText(L"", 1233), LastError());
  // The refusal is delivered during the call itself, so no wait is needed before reading the
  // results.
  const auto results = sink->Results();
  ASSERT_EQ(1u, results.size());
  ExpectDeliveredError(results[0], E_POINTER, ReportText(L"", 1233));
  EXPECT_EQ(0u, channel->CallCount());
}

}  // namespace
}  // namespace rob::testing
