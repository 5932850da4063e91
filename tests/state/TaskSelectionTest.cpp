// SetTaskSelectionState: the request text, the state and name checks, and the
// frame's paths with their lines.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "tests/state/TaskPanelTestSupport.h"

namespace rob::testing {
namespace {

// Three table-driven suites call SetTaskSelectionState on a helper object and compare its return
// code, the last error text, what reached the channel and what reached the sink. The first follows
// accepted arguments into the request, the second uses arguments that end the call before the
// channel, and the third varies sink, binding and channel answer while the state stays valid. The
// third scripts the channel before the call and reads the sink once the channel is idle, since a
// reply may come from another thread. The text below is set before a call, so finding it
// afterwards shows that no error was written.
const std::wstring kBefore = L"before; ";
// Both codes have the top bit set, so as HRESULTs they are negative and count as failures. They
// differ so that a result shows whether the call to the channel failed or the controller's reply
// did.
const HRESULT kChannelDown = HRESULT(0x80040201);
const HRESULT kRefused = HRESULT(0x80040202);

// A name as the caller's string holds it (its whole length); nullopt for a null string.
rob::Bstr NameString(const std::optional<std::wstring>& name) {
  if (!name) return rob::Bstr();
  // Passing the length keeps a terminator inside the name: the 15 characters of the
  // TerminatorInside case arrive as 15, where a length taken from the text would be 2.
  return rob::Bstr(name->data(), static_cast<UINT>(name->size()));
}

// The name goes between quote characters unchanged; a null name is an empty one.
struct RequestCase {
  // Becomes the suffix of the test's name, so it must be unique in its table and hold only
  // letters, digits or underscores, as GoogleTest demands.
  const char* name;
  std::optional<std::wstring> taskName;
  RobTaskSelectionState state;
  const wchar_t* args;
};

class TaskSelectionRequestTest : public HelperObjectTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(TaskSelectionRequestTest, SendsTheNameAndTheState) {
  const RequestCase& c = GetParam();
  Bind();
  SetLastError(kBefore.c_str());
  rob::Bstr name = NameString(c.taskName);
  EXPECT_EQ(S_OK, object->SetTaskSelectionState(nullptr, name.get(), c.state));
  // Success leaves the last error text alone; it is not cleared.
  EXPECT_EQ(kBefore, LastError());
  const auto calls = channel->Calls();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(ChannelOperation::Request, calls[0].operation);
  EXPECT_EQ(std::wstring(L"SET"), calls[0].verb);
  EXPECT_EQ(std::wstring(L"TaskPanel"), calls[0].resource);
  EXPECT_EQ(std::wstring(L"/C1/KELVO"), calls[0].controllerUrl);
  EXPECT_EQ(std::wstring(c.args), calls[0].args);
}

// The blank, the wide characters, the apostrophe, the backslash and 0x7F all pass without
// escaping, and a 40-character name is sent whole. A null name and an empty one give the same
// quoted empty text.
INSTANTIATE_TEST_SUITE_P(
    Texts, TaskSelectionRequestTest,
    ::testing::Values(RequestCase{"On", L"TASK1", TaskSelectionState_On, L"-task \"TASK1\" -state On"},
                      RequestCase{"EmptyNameOff", L"", TaskSelectionState_Off, L"-task \"\" -state Off"},
                      RequestCase{"NullName", std::nullopt, TaskSelectionState_On, L"-task \"\" -state On"},
                      RequestCase{"BlanksAndWideCharacters", L"T \u00e4\u2192 1", TaskSelectionState_Off,
                                  L"-task \"T \u00e4\u2192 1\" -state Off"},
                      RequestCase{"OtherPunctuation", L"T_ROB1'-\\x\x7f", TaskSelectionState_On,
                                  L"-task \"T_ROB1'-\\x\x7f\" -state On"},
                      RequestCase{"LongerThanAReplyCarries", std::wstring(40, L'N'), TaskSelectionState_Off,
                                  L"-task \"NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN\" -state Off"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the controller cannot have asked for: another state, or a name that would
// break out of its quotes. Both are refused before anything is sent, and delivered.
struct RefusalCase {
  const char* name;
  std::wstring taskName;
  RobTaskSelectionState state;
  std::wstring text;
};

class TaskSelectionRefusalTest : public StateRequestTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TaskSelectionRefusalTest, RefusesAndDelivers) {
  const RefusalCase& c = GetParam();
  Bind();
  rob::Bstr name = NameString(c.taskName);
  RobInParams rip = sink->Params(Async, kUserDef);
  // The record is asynchronous, yet the refusal is both returned at once and put into the sink
  // during the call, so no wait is needed before the results are read.
  EXPECT_EQ(E_INVALIDARG, object->SetTaskSelectionState(&rip, name.get(), c.state));
  EXPECT_EQ(c.text, LastError());
  EXPECT_EQ(0u, channel->CallCount());
  const auto results = sink->Results();
  ASSERT_EQ(1u, results.size());
  ExpectDeliveredError(results[0], E_INVALIDARG, c.text);
}

// The value is printed as a signed number: -1 gives "Bad selection state -1". The 719 here and the
// 713 of the name text keep the two refusals apart.
std::wstring BadState(int value) {
  return ReportText(L"SetTaskSelectionState. Bad selection state " + std::to_wstring(value), 719);
}
const std::wstring kBadName = ReportText(L"SetTaskSelectionState. Invalid task name", 713);

// 0x01 and 0x1F are the outer control characters tried here, with tab, newline and carriage return
// between them; 0x7F is accepted in the request suite. StateBeforeName breaks both rules and
// expects only the state's text.
INSTANTIATE_TEST_SUITE_P(
    Checks, TaskSelectionRefusalTest,
    ::testing::Values(
        RefusalCase{"StateNA", L"TASK1", TaskSelectionState_NA, BadState(2)},
        RefusalCase{"StateThree", L"TASK1", static_cast<RobTaskSelectionState>(3), BadState(3)},
        RefusalCase{"StateNegative", L"TASK1", static_cast<RobTaskSelectionState>(-1), BadState(-1)},
        RefusalCase{"Quote", L"T1\" -state On", TaskSelectionState_Off, kBadName},
        RefusalCase{"OnlyAQuote", L"\"", TaskSelectionState_On, kBadName},
        RefusalCase{"Tab", L"T\t1", TaskSelectionState_On, kBadName},
        RefusalCase{"Newline", L"T1\n", TaskSelectionState_On, kBadName},
        RefusalCase{"CarriageReturn", L"\rT1", TaskSelectionState_Off, kBadName},
        RefusalCase{"Control01", L"T\x01", TaskSelectionState_On, kBadName},
        RefusalCase{"Control1F", L"T\x1f", TaskSelectionState_On, kBadName},
        // A terminator inside the string would cut the request for any reader of the text.
        RefusalCase{"TerminatorInside", std::wstring(L"T1\0\" -state Off", 15), TaskSelectionState_On, kBadName},
        // The state is checked first.
        RefusalCase{"StateBeforeName", L"T\"1", TaskSelectionState_NA, BadState(2)}),
    [](const auto& info) { return std::string(info.param.name); });

// The frame's paths.

struct FrameCase {
  const char* name;
  Sink sink;
  bool bound;
  ChannelAnswer answer;
  // What the channel offers as its own error text; nullopt means it has none, and the expected
  // text is then the trace part alone.
  std::optional<std::wstring> channelText;
  HRESULT hr;
  std::optional<std::wstring> text;  // nullopt: the text before the call stays
  bool sent;
  // An error record put into the sink by the failing call itself, on the caller's thread.
  bool delivered;
  // The channel's reply to an asynchronous request, which reaches the sink on another thread.
  bool laterReply;
};

class TaskSelectionFrameTest : public StateRequestTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(TaskSelectionFrameTest, FollowsTheFrame) {
  const FrameCase& c = GetParam();
  if (c.bound) Bind();
  channel->SetAnswer(c.answer);
  channel->SetErrorText(c.channelText);
  SetLastError(kBefore.c_str());
  // The returned pointer refers to the fixture's own record, so it stays valid for the comparison
  // with the pointer the channel received.
  RobInParams* pRip = Record(c.sink);
  // An unsafe name: the sink and initialisation checks come before the name check.
  rob::Bstr name(c.sent ? L"TASK1" : L"T\"1");
  EXPECT_EQ(c.hr, object->SetTaskSelectionState(pRip, name.get(), TaskSelectionState_Off));
  // A case without a text expects the earlier one to survive, which here goes with every success
  // code, S_FALSE included.
  EXPECT_EQ(c.text.value_or(kBefore), LastError());
  const auto calls = channel->Calls();
  ASSERT_EQ(c.sent ? 1u : 0u, calls.size());
  if (c.sent) {
    EXPECT_EQ(std::wstring(L"-task \"TASK1\" -state Off"), calls[0].args);
    // The channel gets the caller's record itself, not a copy; without a record both sides are
    // null.
    EXPECT_EQ(pRip, calls[0].pRip);
  }
  // An asynchronous reply may still be under way when the call returns, so counting results before
  // this point would be a race.
  channel->WaitIdle();
  const auto results = sink->Results();
  // Both kinds of result are added up, so a record too many fails as surely as a missing one.
  ASSERT_EQ((c.delivered ? 1u : 0u) + (c.laterReply ? 1u : 0u), results.size());
  if (c.delivered) ExpectDeliveredError(results[0], c.hr, c.text);
  if (c.laterReply) {
    EXPECT_NE(std::this_thread::get_id(), results.back().thread);
  }
}

ChannelAnswer Ok() { return ChannelAnswer::Reply(S_OK, ReplyData::Empty()); }
const std::wstring kNotInit = ReportText(L"SetTaskSelectionState - Helper used before initialized", 695);

// A failing channel call is delivered to the sink, for synchronous and asynchronous records alike,
// while a controller failure in a synchronous reply is only returned with its text. The trace
// numbers separate them, 730 for the channel and 739 for the controller. A reply without text,
// such as Number(1), gets the fixed "no errinfo available" wording in its place.
INSTANTIATE_TEST_SUITE_P(
    Paths, TaskSelectionFrameTest,
    ::testing::Values(
        FrameCase{"Sync", Sink::NoRecord, true, Ok(), {}, S_OK, {}, true, false, false},
        FrameCase{"SyncOtherSuccessCode", Sink::Sync, true, ChannelAnswer::Reply(S_FALSE, ReplyData::Empty()), {},
                  S_FALSE, {}, true, false, false},
        FrameCase{"Async", Sink::Async, true, Ok(), {}, S_OK, {}, true, false, true},
        FrameCase{"WrongSink", Sink::WrongIdentity, true, Ok(), {}, E_INVALIDARG, ReportText(L"", 689), false, false,
                  false},
        FrameCase{"NotInitialised", Sink::Async, false, Ok(), {}, E_ABORT, kNotInit, false, true, false},
        FrameCase{"NotInitialisedNoSink", Sink::NoRecord, false, Ok(), {}, E_ABORT, kNotInit, false, false, false},
        FrameCase{"ChannelFails", Sink::Sync, true, ChannelAnswer::CallFails(kChannelDown), L"Link lost; ",
                  kChannelDown, L"Link lost; " + TraceText(730), true, true, false},
        FrameCase{"ChannelFailsWithoutText", Sink::Async, true, ChannelAnswer::CallFails(kChannelDown), std::nullopt,
                  kChannelDown, TraceText(730), true, true, false},
        FrameCase{"ControllerFails", Sink::Sync, true, ChannelAnswer::Reply(kRefused, ReplyData::Text(L"No such task; ")),
                  {}, kRefused, L"No such task; " + TraceText(739), true, false, false},
        FrameCase{"ControllerFailsWithoutText", Sink::NoRecord, true, ChannelAnswer::Reply(kRefused, ReplyData::Number(1)),
                  {}, kRefused, L"Controller error, no errinfo available; " + TraceText(739), true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rob::testing
