// GetTaskPanel3 and GetTaskPanel through every path of the request frame: the
// request text, the checks in their order, delivery, and the decoded page.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/state/TaskPanelTestSupport.h"

namespace rob::testing {
namespace {

constexpr LONG kUntouched = -7;
const std::wstring kBefore = L"before; ";
const std::wstring kExample =
    L"-noelts,all,mark,cc 2,1,0,17\t-task \"TASK1\" -state On -motion TRUE -change FALSE \t-task \"TASK2\" -state NA "
    L"-motion FALSE -change TRUE";
const std::vector<Task> kExampleTasks{{L"TASK1", TaskSelectionState_On, 1}, {L"TASK2", TaskSelectionState_NA, 0}};
const HRESULT kChannelDown = HRESULT(0x80040201);
const HRESULT kRefused = HRESULT(0x80040202);

// The two operations that read the task panel; GetTaskPanel has no pUserChange.
enum class Op { GetTaskPanel3, GetTaskPanel };

// For GetTaskPanel change is dropped; the tests therefore expect a new value in it only for
// GetTaskPanel3.
HRESULT Call(Op op, CRobKelvoImpl& object, RobInParams* pRip, RobRetrievalParams* params, IRobEnumTaskPanel** e,
             LONG* change) {
  return op == Op::GetTaskPanel3 ? object.GetTaskPanel3(pRip, params, e, change)
                                 : object.GetTaskPanel(pRip, params, e);
}

enum class Args { Good, NullRetPar, NullEnum };

// One path through the request frame, run for both operations. A row combines what the test sets
// up (sink, bound, args, noOfElts, answer, channelText) with what it expects afterwards.
struct FrameCase {
  const char* name;
  Sink sink;
  bool bound;
  Args args;
  LONG noOfElts;
  ChannelAnswer answer;
  std::optional<std::wstring> channelText;
  HRESULT hr;
  std::optional<std::wstring> text;  // nullopt: the text before the call stays
  bool sent;                         // the request reached the channel
  // Also true when a decoded enumerator has taken the pointer's place: the test only sees that the
  // preset value is gone.
  bool enumCleared;                  // the caller's enumerator pointer was set to null
  // An empty vector is a decoded page without records; nullopt means nothing was decoded, as in an
  // asynchronous call or a failure.
  std::optional<std::vector<Task>> tasks;  // decoded: these records and the example's page
  // The error itself went to the sink. In these rows decoding and controller failures of a
  // synchronous call aren't delivered, while a failed channel call is, even then.
  bool delivered;
  // Counts as one more sink result, whose text is the undecoded example reply.
  std::optional<HRESULT> laterReply;  // the channel later sends its reply with this code
};

ChannelAnswer Answer(HRESULT hr, ReplyData data) { return ChannelAnswer::Reply(hr, std::move(data)); }
ChannelAnswer Example() { return Answer(S_OK, ReplyData::Text(kExample)); }

class TaskPanelFrameTest : public StateRequestTest, public ::testing::WithParamInterface<std::tuple<Op, FrameCase>> {};

TEST_P(TaskPanelFrameTest, FollowsTheFrame) {
  const auto& [op, c] = GetParam();
  if (c.bound) Bind();
  channel->SetAnswer(c.answer);
  channel->SetErrorText(c.channelText);
  SetLastError(kBefore.c_str());
  RobInParams* pRip = Record(c.sink);
  RobRetrievalParams params = EntryParams(0, c.noOfElts);
  LONG change = kUntouched;
  int placeholder = 0;  // never read through: it only shows whether the pointer was replaced
  // A non-null value that no enumerator can have. It makes three outcomes visible: untouched, set
  // to null, and replaced by an enumerator; starting from null the first two would look alike.
  auto* const preset = reinterpret_cast<IRobEnumTaskPanel*>(&placeholder);
  IRobEnumTaskPanel* e = preset;

  EXPECT_EQ(c.hr, Call(op, *object.get(), pRip, c.args == Args::NullRetPar ? nullptr : &params,
                       c.args == Args::NullEnum ? nullptr : &e, &change));
  // Rows without a text expect kBefore, so success leaves the last error alone.
  EXPECT_EQ(c.text.value_or(kBefore), LastError());

  const auto calls = channel->Calls();
  ASSERT_EQ(c.sent ? 1u : 0u, calls.size());
  if (c.sent) {
    EXPECT_EQ(ChannelOperation::Request, calls[0].operation);
    EXPECT_EQ(std::wstring(L"GET"), calls[0].verb);
    EXPECT_EQ(std::wstring(L"TaskPanel"), calls[0].resource);
    EXPECT_EQ(L"-mark 0 -noelts " + std::to_wstring(c.noOfElts), calls[0].args);
    EXPECT_EQ(std::wstring(L"/C1/KELVO"), calls[0].controllerUrl);
    EXPECT_EQ(pRip, calls[0].pRip);
  }

  rob::ComPtr<IRobEnumTaskPanel> handedOut;
  // Attach takes over the reference that came with the enumerator, without adding one. The preset
  // must not get here: releasing it would call through the address of an int.
  if (e != preset) handedOut = rob::ComPtr<IRobEnumTaskPanel>::Attach(e);
  if (c.args != Args::NullEnum) {
    EXPECT_EQ(!c.enumCleared, e == preset) << "the pointer is cleared once the arguments are there";
    EXPECT_EQ(c.tasks.has_value(), static_cast<bool>(handedOut));
  }
  if (c.tasks) {
    if (handedOut) {
      EXPECT_EQ(*c.tasks, ReadAll(handedOut.get()));
    }
    // The example's page, or an empty page at the mark sent.
    const bool example = !c.tasks->empty();
    // From the header 2,1,0,17 come mark 0, count 2, change count 17 and last 1. The empty reply
    // has no header: mark stays 0, as sent, count and change count become 0, and last is 1 as
    // well.
    RobRetrievalParams page = EntryParams(0, example ? 2 : 0);
    page.cursor.cursor[0] = example ? 17 : 0;
    page.bLast = 1;
    EXPECT_TRUE(SameParams(page, params)) << Describe(params);
    if (op == Op::GetTaskPanel3) {
      // The TRUE of TASK2 gives 1; an empty page has no element to read and leaves the variable
      // alone.
      EXPECT_EQ(example ? 1 : kUntouched, change);
    }
  } else {
    // Holds for failures and for the asynchronous call, which returns S_OK without a page to
    // write.
    EXPECT_TRUE(SameParams(EntryParams(0, c.noOfElts), params)) << Describe(params);
    EXPECT_EQ(kUntouched, change);
  }

  // An asynchronous reply can reach the sink after the call has returned, so the results are
  // counted only once the channel is idle.
  channel->WaitIdle();
  const auto results = sink->Results();
  // No row sets both delivered and laterReply, so there is one result at most, and front and back
  // are the same.
  ASSERT_EQ((c.delivered ? 1u : 0u) + (c.laterReply ? 1u : 0u), results.size());
  if (c.delivered) ExpectDeliveredError(results[0], c.hr, c.text);
  if (c.laterReply) {
    EXPECT_EQ(*c.laterReply, results.back().hr);
    EXPECT_EQ(kExample, results.back().text);
  }
}

const std::wstring kWrongSink = ReportText(L"", 436);
const std::wstring kNotInit = ReportText(L"GetTaskPanel. Helper used before initialized", 441);
const std::wstring kNullArgument = ReportText(L"", 447);
// -1 and 0 pass and -2 is refused, so -1 is the lowest count accepted. This check comes after the
// enumerator pointer is cleared, hence enumCleared is true in its rows.
const std::wstring kBadParams = ReportText(L"GetTaskPanel. Invalid RobRetrievalParams", 456);

// Trace lines pile up behind the first text, innermost first. ReplyElementsUnreadable fails in the
// element parser (592), is traced by the decoder (529) and then by the request (479). A failed
// channel call is traced at 468 and a failure code in the reply at 485.
const FrameCase kFrameCases[] = {
    // Synchronous: the reply is decoded into the caller's arguments.
    {"SyncNoRecord", Sink::NoRecord, true, Args::Good, -1, Example(), {}, S_OK, {}, true, true, kExampleTasks, false, {}},
    {"SyncWithSink", Sink::Sync, true, Args::Good, 20, Example(), {}, S_OK, {}, true, true, kExampleTasks, false, {}},
    {"SyncOtherSuccessCode", Sink::Sync, true, Args::Good, 0, Answer(S_FALSE, ReplyData::Text(kExample)), {}, S_FALSE,
     {}, true, true, kExampleTasks, false, {}},
    {"SyncEmptyPage", Sink::NoRecord, true, Args::Good, 5, Answer(S_OK, ReplyData::Text(L"")), {}, S_OK, {}, true, true,
     std::vector<Task>{}, false, {}},
    // Asynchronous: nothing decoded now; the reply goes to the sink.
    {"Async", Sink::Async, true, Args::Good, -1, Example(), {}, S_OK, {}, true, true, {}, false, S_OK},
    // The checks, in their order.
    {"WrongSink", Sink::WrongIdentity, true, Args::Good, -1, Example(), {}, E_INVALIDARG, kWrongSink, false, false, {},
     false, {}},
    {"WrongSinkBeforeInit", Sink::WrongIdentity, false, Args::NullRetPar, -2, Example(), {}, E_INVALIDARG, kWrongSink,
     false, false, {}, false, {}},
    {"NotInitialised", Sink::Async, false, Args::Good, -1, Example(), {}, E_ABORT, kNotInit, false, false, {}, true, {}},
    {"NotInitialisedBeforeArguments", Sink::Sync, false, Args::NullEnum, -2, Example(), {}, E_ABORT, kNotInit, false,
     false, {}, true, {}},
    {"NullRetrievalParams", Sink::Sync, true, Args::NullRetPar, -1, Example(), {}, E_POINTER, kNullArgument, false,
     false, {}, true, {}},
    {"NullEnumeratorPointer", Sink::Async, true, Args::NullEnum, -1, Example(), {}, E_POINTER, kNullArgument, false,
     false, {}, true, {}},
    {"NoOfEltsMinus2", Sink::Sync, true, Args::Good, -2, Example(), {}, E_INVALIDARG, kBadParams, false, true, {}, true,
     {}},
    {"NoOfEltsLowest", Sink::NoRecord, true, Args::Good, INT_MIN, Example(), {}, E_INVALIDARG, kBadParams, false, true,
     {}, false, {}},
    // The channel fails: its text and the trace, delivered also on a synchronous call.
    {"ChannelFails", Sink::Sync, true, Args::Good, -1, ChannelAnswer::CallFails(kChannelDown), L"Link lost; ",
     kChannelDown, L"Link lost; " + TraceText(468), true, true, {}, true, {}},
    {"ChannelFailsWithoutText", Sink::Async, true, Args::Good, -1, ChannelAnswer::CallFails(kChannelDown), std::nullopt,
     kChannelDown, TraceText(468), true, true, {}, true, {}},
    // A synchronous reply that fails: returned only.
    {"ControllerFails", Sink::Sync, true, Args::Good, -1, Answer(kRefused, ReplyData::Text(L"Panel locked; ")), {},
     kRefused, L"Panel locked; " + TraceText(485), true, true, {}, false, {}},
    {"ControllerFailsWithoutText", Sink::Sync, true, Args::Good, -1, Answer(kRefused, ReplyData::Empty()), {}, kRefused,
     L"Controller error, no errinfo available; " + TraceText(485), true, true, {}, false, {}},
    {"ReplyHeaderUnreadable", Sink::Sync, true, Args::Good, -1, Answer(S_OK, ReplyData::Text(L"garbage")), {}, E_FAIL,
     ReportText(L"UnpackTaskPanel - Invalid header in controller response", 519) + TraceText(479), true, true, {},
     false, {}},
    {"ReplyElementsUnreadable", Sink::Sync, true, Args::Good, -1,
     Answer(S_OK, ReplyData::Text(L"-noelts,all,mark,cc 1,1,0,0 no tab")), {}, E_FAIL,
     ReportText(L"UnpackTaskPanel - Invalid format of controller response", 592) + TraceText(529) + TraceText(479),
     true, true, {}, false, {}},
    {"ReplyNotAString", Sink::NoRecord, true, Args::Good, -1, Answer(S_OK, ReplyData::Number(4)), {}, E_FAIL,
     ReportText(L"UnpackTaskPanel. Non-BSTR VARIANT.", 502) + TraceText(479), true, true, {}, false, {}},
};

// Both operations run each row, so a difference between them shows as a test that fails under only
// one of the prefixes V3_ and V1_.
INSTANTIATE_TEST_SUITE_P(Paths, TaskPanelFrameTest,
                         ::testing::Combine(::testing::Values(Op::GetTaskPanel3, Op::GetTaskPanel),
                                            ::testing::ValuesIn(kFrameCases)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == Op::GetTaskPanel3 ? "V3_" : "V1_") +
                                  std::get<1>(info.param).name;
                         });

// mark goes out as an unsigned and noOfElts as a signed decimal.
struct ArgumentCase {
  ULONG mark;
  LONG noOfElts;
  const wchar_t* args;
};

class TaskPanelArgumentsTest : public HelperObjectTest,
                               public ::testing::WithParamInterface<std::tuple<Op, ArgumentCase>> {};

TEST_P(TaskPanelArgumentsTest, SendsMarkAndCount) {
  const auto& [op, c] = GetParam();
  Bind();
  // An empty reply is enough here and decodes without error, since only the text sent is of
  // interest.
  channel->SetAnswer(Answer(S_OK, ReplyData::Text(L"")));
  RobRetrievalParams params = EntryParams(c.mark, c.noOfElts);
  rob::ComPtr<IRobEnumTaskPanel> e;
  LONG change = 0;
  EXPECT_EQ(S_OK, Call(op, *object.get(), nullptr, &params, e.out(), &change));
  const auto calls = channel->Calls();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(std::wstring(c.args), calls[0].args);
}

// Marks of 2147483648 and above tell the two formats apart: a signed mark would go out as
// -2147483648 or, for 4294967295, as -1.
INSTANTIATE_TEST_SUITE_P(Texts, TaskPanelArgumentsTest,
                         ::testing::Combine(::testing::Values(Op::GetTaskPanel3, Op::GetTaskPanel),
                                            ::testing::Values(ArgumentCase{0, -1, L"-mark 0 -noelts -1"},
                                                              ArgumentCase{12, 20, L"-mark 12 -noelts 20"},
                                                              ArgumentCase{0, 0, L"-mark 0 -noelts 0"},
                                                              ArgumentCase{4294967295u, 1, L"-mark 4294967295 -noelts 1"},
                                                              ArgumentCase{2147483648u, 2147483647,
                                                                           L"-mark 2147483648 -noelts 2147483647"})));

// pUserChange is examined only by the decoder, so only a synchronous call needs it.
struct NoUserChangeCase {
  const char* name;
  RobCallType callType;
  HRESULT hr;
  std::optional<std::wstring> text;  // nullopt: no text is written
  std::size_t sinkResults;           // the later reply of an asynchronous call
};

class TaskPanelNoUserChangeTest : public StateRequestTest, public ::testing::WithParamInterface<NoUserChangeCase> {};

// Both calls pass null for pUserChange. The request goes out either way; the synchronous one fails
// afterwards, when the decoder checks its pointers (497) and the request adds its trace (479).
TEST_P(TaskPanelNoUserChangeTest, IsSentAndDecodedOnlyWhenNeeded) {
  const NoUserChangeCase& c = GetParam();
  Bind();
  channel->SetAnswer(Example());
  RobRetrievalParams params = EntryParams(0, -1);
  rob::ComPtr<IRobEnumTaskPanel> e;
  RobInParams rip = sink->Params(c.callType, kUserDef);
  EXPECT_EQ(c.hr, object->GetTaskPanel3(&rip, &params, e.out(), nullptr));
  EXPECT_EQ(c.text, LastError());
  EXPECT_EQ(1u, channel->CallCount());
  EXPECT_FALSE(e);
  channel->WaitIdle();
  EXPECT_EQ(c.sinkResults, sink->Count());
}

INSTANTIATE_TEST_SUITE_P(
    CallTypes, TaskPanelNoUserChangeTest,
    ::testing::Values(NoUserChangeCase{"Sync", Sync, E_POINTER, ReportText(L"", 497) + TraceText(479), 0},
                      NoUserChangeCase{"Async", Async, S_OK, std::nullopt, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Both operations send one request and give one page.
class TaskPanelAgreementTest : public HelperObjectTest {};

// Both calls start from equal records, mark 3 and count 10, so records that are equal afterwards
// mean that both operations wrote the same page.
TEST_F(TaskPanelAgreementTest, GetTaskPanelAndGetTaskPanel3Agree) {
  Bind();
  channel->SetAnswer(Example());
  RobRetrievalParams params3 = EntryParams(3, 10), params1 = EntryParams(3, 10);
  rob::ComPtr<IRobEnumTaskPanel> e3, e1;
  LONG change = kUntouched;
  ASSERT_EQ(S_OK, object->GetTaskPanel3(nullptr, &params3, e3.out(), &change));
  ASSERT_EQ(S_OK, object->GetTaskPanel(nullptr, &params1, e1.out()));
  const auto calls = channel->Calls();
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ(calls[0].verb, calls[1].verb);
  EXPECT_EQ(calls[0].resource, calls[1].resource);
  EXPECT_EQ(calls[0].args, calls[1].args);
  EXPECT_EQ(calls[0].controllerUrl, calls[1].controllerUrl);
  EXPECT_EQ(std::wstring(L"-mark 3 -noelts 10"), calls[0].args);
  EXPECT_TRUE(SameParams(params3, params1)) << Describe(params1);
  EXPECT_EQ(kExampleTasks, ReadAll(e3.get()));
  EXPECT_EQ(kExampleTasks, ReadAll(e1.get()));
  EXPECT_EQ(1, change);
}

// The element format follows the class version in a synchronous call too.
TEST(TaskPanelVersionedRequest, Version5ObjectReadsTheShortFormat) {
  // Set up by hand because this test uses no fixture. The registration comes before Init, and as
  // locals go in reverse order, the object is released first and the channel last.
  auto channel = ScriptedChannel::Make();
  ScriptedChannelRegistration registration(channel.get());
  ASSERT_EQ(S_OK, registration.result());
  auto object = TestKelvoObject::Create(5);
  ASSERT_EQ(S_OK, object->Init(rob::Bstr(L"/C1/KELVO").get()));
  channel->SetAnswer(Answer(S_OK, ReplyData::Text(Reply(Header(1, 1, 0, 0), {Element(L"T1", L"Off", L"TRUE")}))));
  RobRetrievalParams params = EntryParams(0, -1);
  rob::ComPtr<IRobEnumTaskPanel> e;
  ASSERT_EQ(S_OK, object->GetTaskPanel(nullptr, &params, e.out()));
  // The extra parentheses keep the commas of the initialiser list from splitting the macro's
  // arguments.
  EXPECT_EQ((std::vector<Task>{{L"T1", TaskSelectionState_Off, 1}}), ReadAll(e.get()));

  // Lets the first enumerator go, so the second call starts from an empty pointer.
  e.Reset();
  channel->SetAnswer(Example());
  // The params still hold the page of the first call; its count of 1 is a valid request. Version 5
  // reads TASK1 up to its motion field and then finds -change where element 1 should start.
  EXPECT_EQ(E_FAIL, object->GetTaskPanel(nullptr, &params, e.out()));
  EXPECT_EQ(ReportText(L"UnpackTaskPanel - Could not parse out element 1", 609) + TraceText(529) + TraceText(479),
            LastErrorOf(object.get()));
}

}  // namespace
}  // namespace rob::testing
