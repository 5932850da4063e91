// ModifyAllPositions through every path of the request frame (its failed reply
// read for the task in error, *errorTaskName null first), its argument strings,
// and UnpackModifyAllPositions on every kind of text.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/execution/ModPosTestSupport.h"

namespace rob::testing {
namespace {

// Seeded as the last error before a call, so that a text left alone can be told from one that was
// replaced.
const std::wstring kBefore = L"before; ";
// This code is returned by the channel call itself, while kOutOfLimits below arrives inside a
// reply. The two take different paths: the first is delivered to the sink, the second is searched
// for a task name.
const HRESULT kChannelDown = HRESULT(0x80040201);
const HRESULT kOutOfLimits = HRESULT(0xC0048420);
// Serves two expectations at once: the task name ends at the blank after T_ROB2, and the whole
// text, marker included, goes into the last error.
const std::wstring kRefusal = L"-ErrorTask T_ROB2 Position out of limits; ";

enum class Name { Given, Null };

// One call and everything observable about it. The two checks are plain ints so that a row can
// pass values outside the enumerations, such as 7 or -1.
struct FrameCase {
  const char* name;
  Sink sink;
  bool bound;
  Name out;
  int limitCheck;
  int unitCheck;
  ChannelAnswer answer;
  HRESULT hr;
  std::optional<std::wstring> text;  // nullopt: the text before the call stays
  bool sent;
  bool nameCleared;                          // *errorTaskName was set to null
  // Compared only when nameCleared is true. nullopt stands for a name that is still null after the
  // call, which is different from holding a string.
  std::optional<std::wstring> errorTask;     // what *errorTaskName holds after the call
  // A refusal or a failed channel call that is also handed to the sink. A failure code inside a
  // synchronous reply is not: FailsNamingTheTask has a sink and expects nothing there.
  bool delivered;
  // The asynchronous reply that reaches the sink after the call has returned; it is counted, but
  // its content is not checked here.
  bool laterReply;
};

ChannelAnswer Answer(HRESULT hr, ReplyData data) { return ChannelAnswer::Reply(hr, std::move(data)); }
ChannelAnswer Done() { return Answer(S_OK, ReplyData::Text(L"")); }

class ModifyAllPositionsFrameTest : public StateRequestTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(ModifyAllPositionsFrameTest, FollowsTheFrame) {
  const FrameCase& c = GetParam();
  if (c.bound) Bind();
  channel->SetAnswer(c.answer);
  // Set for each row, though only ChannelFails expects to see it. The other rows thereby show that
  // the channel's text is not picked up without a failed call.
  channel->SetErrorText(L"Link lost; ");
  SetLastError(kBefore.c_str());
  RobInParams* pRip = Record(c.sink);
  wchar_t placeholder[] = L"caller's";  // never freed: it only shows whether the pointer was replaced
  // The array is no real BSTR and has no length prefix, so freeing it would be invalid. The call
  // must overwrite the pointer without freeing what it held.
  BSTR name = reinterpret_cast<BSTR>(placeholder);

  EXPECT_EQ(c.hr, object->ModifyAllPositions(pRip, static_cast<RobModPosLimitCheck>(c.limitCheck),
                                             static_cast<RobModPosMecUnitCheck>(c.unitCheck),
                                             c.out == Name::Null ? nullptr : &name));
  EXPECT_EQ(c.text.value_or(kBefore), LastError());
  // Must be an ASSERT, because calls[0] is read next.
  ASSERT_EQ(c.sent ? 1u : 0u, channel->CallCount());
  if (c.sent) {
    const auto calls = channel->Calls();
    EXPECT_EQ(std::wstring(L"SET"), calls[0].verb);
    EXPECT_EQ(std::wstring(L"ModposAll"), calls[0].resource);
    // The request record must reach the channel as the same pointer, not as a copy.
    EXPECT_EQ(pRip, calls[0].pRip);
  }
  if (c.out == Name::Given) {
    if (!c.nameCleared) {
      EXPECT_EQ(reinterpret_cast<BSTR>(placeholder), name);
    } else {
      // Takes ownership of the returned string so that it is freed at the end of the block.
      rob::Bstr owned;
      *owned.out() = name;
      EXPECT_EQ(c.errorTask, TextOf(owned.get()));
    }
  }

  // The asynchronous reply comes in its own time, so the results may be counted only once the
  // channel is idle.
  channel->WaitIdle();
  const auto results = sink->Results();
  ASSERT_EQ((c.delivered ? 1u : 0u) + (c.laterReply ? 1u : 0u), results.size());
  // A delivered error carries the same code and text that the caller got, so each row with
  // delivered set must also give a text.
  if (c.delivered) ExpectDeliveredError(results[0], c.hr, c.text);
}

// The numbers rise in the order of the checks: sink, output pointer, binding, then the limit check
// and the unit check.
const std::wstring kWrongSink = ReportText(L"", 1819);
const std::wstring kNullName = ReportText(L"", 1825);
const std::wstring kNotInit = ReportText(L"", 1834);

// Rows with several faults show which check wins. A wrong sink on an unbound object with 7 and 7
// reports the sink and leaves the name alone; 9 and 9 on an unbound object reports the binding,
// with the name already cleared; 2 and 5 on a bound one reports the limit check. In
// FailsWithNoText the decoder's own E_FAIL replaces the controller's code, and the last error
// joins the decoder's report with the frame's trace.
const FrameCase kFrameCases[] = {
    // A modification that succeeds names no task.
    {"Succeeds", Sink::NoRecord, true, Name::Given, 0, 0, Done(), S_OK, {}, true, true, std::nullopt, false, false},
    {"SucceedsWithOtherCode", Sink::Sync, true, Name::Given, 1, 1, Answer(S_FALSE, ReplyData::Text(L"-ErrorTask X")),
     S_FALSE, {}, true, true, std::nullopt, false, false},
    // A failed one: the controller's code and text, and the task read from it.
    {"FailsNamingTheTask", Sink::Sync, true, Name::Given, 0, 1, Answer(kOutOfLimits, ReplyData::Text(kRefusal)),
     kOutOfLimits, kRefusal + TraceText(1884), true, true, L"T_ROB2", false, false},
    {"FailsWithoutATask", Sink::NoRecord, true, Name::Given, 0, 0, Answer(kOutOfLimits, ReplyData::Text(L"Busy; ")),
     kOutOfLimits, L"Busy; " + TraceText(1884), true, true, L"", false, false},
    {"FailsWithNoText", Sink::NoRecord, true, Name::Given, 0, 0, Answer(kOutOfLimits, ReplyData::Empty()), E_FAIL,
     ReportText(L"UnpackModifyAllPositions(). Non-BSTR VARIANT", 1906) + TraceText(1878), true, true, std::nullopt,
     false, false},
    // Asynchronous: nothing read now.
    {"Async", Sink::Async, true, Name::Given, 0, 0, Answer(kOutOfLimits, ReplyData::Text(kRefusal)), S_OK, {}, true,
     true, std::nullopt, false, true},
    // The checks, in their order.
    {"WrongSinkLeavesTheName", Sink::WrongIdentity, false, Name::Given, 7, 7, Done(), E_INVALIDARG, kWrongSink, false,
     false, {}, false, false},
    {"NullName", Sink::Sync, true, Name::Null, 0, 0, Done(), E_POINTER, kNullName, false, false, {}, true, false},
    {"NullNameBeforeInit", Sink::Async, false, Name::Null, 0, 0, Done(), E_POINTER, kNullName, false, false, {}, true,
     false},
    {"NotInitialisedClearsTheName", Sink::Async, false, Name::Given, 9, 9, Done(), E_ABORT, kNotInit, false, true,
     std::nullopt, true, false},
    {"UnknownLimitCheckFirst", Sink::Sync, true, Name::Given, 2, 5, Done(), E_INVALIDARG,
     ReportText(L"Modify position. Unknown LimitCheck 2", 1846), false, true, std::nullopt, true, false},
    {"NegativeLimitCheck", Sink::NoRecord, true, Name::Given, -1, 0, Done(), E_INVALIDARG,
     ReportText(L"Modify position. Unknown LimitCheck -1", 1846), false, true, std::nullopt, false, false},
    {"UnknownUnitCheck", Sink::Sync, true, Name::Given, 1, 2, Done(), E_INVALIDARG,
     ReportText(L"Modify position. Unknown ActiveCheck 2", 1856), false, true, std::nullopt, true, false},
    {"ChannelFails", Sink::Sync, true, Name::Given, 0, 0, ChannelAnswer::CallFails(kChannelDown), kChannelDown,
     L"Link lost; " + TraceText(1867), true, true, std::nullopt, true, false},
};

INSTANTIATE_TEST_SUITE_P(Paths, ModifyAllPositionsFrameTest, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The limit piece, then the unit piece, from an empty start.
struct ArgumentCase {
  RobModPosLimitCheck limit;
  RobModPosMecUnitCheck unit;
  const wchar_t* args;
};

class ModifyAllPositionsArgumentsTest : public HelperObjectTest, public ::testing::WithParamInterface<ArgumentCase> {};

// Compares the complete argument text, blanks included. The null request record keeps sinks out of
// it, and the name must still be null after a success.
TEST_P(ModifyAllPositionsArgumentsTest, SendsThePieces) {
  const ArgumentCase& c = GetParam();
  Bind();
  channel->SetAnswer(Done());
  rob::Bstr name;
  EXPECT_EQ(S_OK, object->ModifyAllPositions(nullptr, c.limit, c.unit, name.out()));
  EXPECT_FALSE(name);
  const auto calls = channel->Calls();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(std::wstring(c.args), calls[0].args);
}

// The unit piece brings its own leading blank, so it starts the text with a blank when no limit
// piece precedes it.
INSTANTIATE_TEST_SUITE_P(
    Texts, ModifyAllPositionsArgumentsTest,
    ::testing::Values(ArgumentCase{RobModPosLimit_Check, MecUnitActiveCheck_None, L"-LimitCheck"},
                      ArgumentCase{RobModPosLimit_Check, MecUnitActiveCheck_OnlyIfActive, L"-LimitCheck -CheckDeActAxes"},
                      ArgumentCase{RobModPosLimit_NoCheck, MecUnitActiveCheck_OnlyIfActive, L" -CheckDeActAxes"},
                      ArgumentCase{RobModPosLimit_NoCheck, MecUnitActiveCheck_None, L""}));

// The decoder needs no binding and never fails on a string's content.
enum class Data { Text, NullVariant, NullString, Number };

// A row sets either task or error: with an error the name stays null, and without one the last
// error must still be the seeded text.
struct UnpackCase {
  const char* name;
  Data data;
  std::wstring text;
  bool nullOut;
  HRESULT hr;
  std::optional<std::wstring> task;   // on success
  std::optional<std::wstring> error;  // on failure
};

class UnpackModifyAllPositionsTest : public HelperObjectTest, public ::testing::WithParamInterface<UnpackCase> {};

// Bind is left out on purpose, as this decoder has to work on an unbound object.
TEST_P(UnpackModifyAllPositionsTest, ReadsTheTask) {
  const UnpackCase& c = GetParam();
  SetLastError(kBefore.c_str());
  rob::Variant data;
  switch (c.data) {
    case Data::Text: SetText(data, c.text); break;
    case Data::NullVariant: break;
    case Data::NullString: data.get()->vt = VT_BSTR; data.get()->bstrVal = nullptr; break;
    case Data::Number: data.get()->vt = VT_I4; data.get()->lVal = 3; break;
  }
  rob::Bstr name;
  EXPECT_EQ(c.hr, object->UnpackModifyAllPositions(c.data == Data::NullVariant ? nullptr : data.get(),
                                                   c.nullOut ? nullptr : name.out()));
  // In the rows with a null output, name is not passed at all and stays null, which matches their
  // nullopt.
  EXPECT_EQ(c.task, TextOf(name.get()));
  EXPECT_EQ(c.error.value_or(kBefore), LastError());
}

// The longest task name accepted. One more character gives no task and still S_OK, so a caller is
// not handed a shortened name.
const std::wstring k33(33, L't');

// A null string counts as text without a task here and succeeds, whereas UnpackAllModPossible
// refuses it. A null output is reported before a null variant, as NullOutputBeforeData shows.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnpackModifyAllPositionsTest,
    ::testing::Values(
        UnpackCase{"Task", Data::Text, L"-ErrorTask TASK2", false, S_OK, L"TASK2", {}},
        UnpackCase{"TaskThenMessage", Data::Text, kRefusal, false, S_OK, L"T_ROB2", {}},
        UnpackCase{"BlanksBeforeTheName", Data::Text, L"-ErrorTask \t  T1", false, S_OK, L"T1", {}},
        UnpackCase{"Name33", Data::Text, L"-ErrorTask " + k33, false, S_OK, k33, {}},
        UnpackCase{"Name34IsNotCut", Data::Text, L"-ErrorTask " + k33 + L"u", false, S_OK, L"", {}},
        UnpackCase{"OtherText", Data::Text, L"Task T1 failed", false, S_OK, L"", {}},
        UnpackCase{"NoName", Data::Text, L"-ErrorTask ", false, S_OK, L"", {}},
        UnpackCase{"EmptyText", Data::Text, L"", false, S_OK, L"", {}},
        UnpackCase{"NullString", Data::NullString, L"", false, S_OK, L"", {}},
        UnpackCase{"NullOutput", Data::Text, L"-ErrorTask T1", true, E_POINTER, std::nullopt, ReportText(L"", 1896)},
        UnpackCase{"NullOutputBeforeData", Data::NullVariant, L"", true, E_POINTER, std::nullopt,
                   ReportText(L"", 1896)},
        UnpackCase{"NullVariant", Data::NullVariant, L"", false, E_INVALIDARG, std::nullopt,
                   ReportText(L"NULL VARIANT", 1901)},
        UnpackCase{"NotAString", Data::Number, L"", false, E_FAIL, std::nullopt,
                   ReportText(L"UnpackModifyAllPositions(). Non-BSTR VARIANT", 1906)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rob::testing
