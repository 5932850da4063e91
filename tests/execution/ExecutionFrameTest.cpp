// Every request operation of execution control through every path of the
// request frame: the request it sends, the checks before it with their lines,
// delivery, and the result of a synchronous and an asynchronous call.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

#include "tests/state/TaskPanelTestSupport.h"

namespace rob::testing {
namespace {

// Planted as the last error before each call, so that a path which should write no text can be
// told from one that clears or replaces it.
const std::wstring kBefore = L"before; ";
// The channel's failure and the controller's refusal have different codes, so the value returned
// shows which of the two the operation passed on.
const HRESULT kChannelDown = HRESULT(0x80040201);
const HRESULT kRefused = HRESULT(0x80040202);
// A success code of the channel call other than S_OK.
const HRESULT kAcceptedQueued = HRESULT(0x00040203);

// One row of the table: how to call the operation, the request it should send and the numbers
// expected in its reports. The same test body serves all rows, so whatever differs between
// operations has to be a field here.
struct Operation {
  const char* name;
  std::function<HRESULT(CRobKelvoImpl&, RobInParams*)> call;
  const wchar_t* verb;
  const wchar_t* resource;
  std::optional<std::wstring> args;  // nullopt: no argument string at all
  ReplyData reply;                   // what a successful controller answers
  long sinkLine;                     // 0: a wrong sink writes no text
  std::wstring notInitialized;
  long notInitializedLine;
  long channelLine;
  long controllerLine;
  bool asyncChannelCode;             // an asynchronous call returns the channel's own success code
};

// The three Start rows expect the same report text and line numbers, and so do the two Stop rows;
// they differ in the arguments sent. An older form lacks the switches it has no parameter for:
// Start2 sends no "-AllTasksByTSP", and Start sends no "-StopAtBreakPoint" either.
const Operation kOperations[] = {
    {"Start3",
     [](CRobKelvoImpl& o, RobInParams* p) {
       return o.Start3(p, RobRegainMode_Clear, RobExecutionMode_StepOver, 3, RobStartPreCheck_CallChain,
                       RobStopAtBreakpoint_Enabled, RobUseTSPState_AllTasks);
     },
     L"SET", L"Start", L"-RegainMode Clear -ExecMode StepOver -Cycle 3 -Condition CallChain -StopAtBreakPoint -AllTasksByTSP",
     ReplyData::Empty(), 2109, L"Start - Helper used before initialized", 2115, 2229, 2238, true},
    {"Start2",
     [](CRobKelvoImpl& o, RobInParams* p) {
       return static_cast<IRobExecution2&>(o).Start2(p, RobRegainMode_Regain, RobExecutionMode_Continous, 1,
                                                     RobStartPreCheck_None, RobStopAtBreakpoint_Enabled);
     },
     L"SET", L"Start", L"-RegainMode Regain -ExecMode Continous -Cycle 1 -Condition None -StopAtBreakPoint",
     ReplyData::Empty(), 2109, L"Start - Helper used before initialized", 2115, 2229, 2238, true},
    {"Start",
     [](CRobKelvoImpl& o, RobInParams* p) {
       // RobRegainMode_Continue goes out as the word "Enter", not under its own name.
       return static_cast<IRobExecution&>(o).Start(p, RobRegainMode_Continue, RobExecutionMode_Continous, 1,
                                                   RobStartPreCheck_None);
     },
     L"SET", L"Start", L"-RegainMode Enter -ExecMode Continous -Cycle 1 -Condition None", ReplyData::Empty(), 2109,
     L"Start - Helper used before initialized", 2115, 2229, 2238, true},
    {"Stop3", [](CRobKelvoImpl& o, RobInParams* p) { return o.Stop3(p, RobStopMode_Cycle, RobUseTSPState_AllTasks); },
     L"SET", L"Stop", L"-StopMode Cycle -AllTasksByTSP", ReplyData::Empty(), 2252, L"RobKelvo used before Initialized",
     2257, 2289, 2298, true},
    {"Stop",
     [](CRobKelvoImpl& o, RobInParams* p) { return static_cast<IRobExecution&>(o).Stop(p, RobStopMode_Instruction); },
     L"SET", L"Stop", L"-StopMode Instruction", ReplyData::Empty(), 2252, L"RobKelvo used before Initialized", 2257,
     2289, 2298, true},
    {"ResetPCP", [](CRobKelvoImpl& o, RobInParams* p) { return o.ResetPCP(p); }, L"SET", L"ResetPP", std::nullopt,
     ReplyData::Empty(), 1184, L"RobKelvo used before Initialized", 1189, 1200, 1209, false},
    {"GetCycle",
     [](CRobKelvoImpl& o, RobInParams* p) {
       // The value is dropped here, as only the frame is under test. The variable ends with this
       // lambda, so an asynchronous call must not write to it when the reply arrives later.
       ULONG cycle = 0;
       return o.GetCycle(p, &cycle);
     },
     L"GET", L"Cycle", L"", ReplyData::Text(L"Forever"), 0, L"RobKelvo used before Initialized", 1227, 1244, 1262,
     false},
    {"SetCycle", [](CRobKelvoImpl& o, RobInParams* p) { return o.SetCycle(p, 12); }, L"SET", L"Cycle", L"12",
     ReplyData::Empty(), 1276, L"SetCycle. Helper used before initialized", 1281, 1311, 1320, false},
    {"HoldToRunCommand", [](CRobKelvoImpl& o, RobInParams* p) { return o.HoldToRunCommand(p, HoldToRunCmd_Held); },
     L"SET", L"HdTRCmd", L"-cmd held", ReplyData::Empty(), 1393, L"RobKelvo used before Initialized", 1398, 1425, 1434,
     false},
    {"GetHoldToRunState",
     [](CRobKelvoImpl& o, RobInParams* p) {
       RobHoldToRunState state = HoldToRunState_NotWaiting;
       return o.GetHoldToRunState(p, &state);
     },
     L"GET", L"HdTRState", L"", ReplyData::Text(L"-HdTRState Waiting"), 1483, L"RobKelvo used before Initialized",
     1488, 1505, 1523, false},
};

enum class Path {
  Sync,
  SyncOtherSuccessCode,
  Async,
  AsyncChannelSuccessCode,
  WrongSink,
  WrongSinkNotInitialised,
  NotInitialised,
  NotInitialisedNoSink,
  ChannelFails,
  ChannelFailsWithoutText,
  ControllerFails,
  ControllerFailsWithoutText,
};

// The suite runs what this array lists, so a new path needs an entry here as well as its cases in
// NameOf and ExpectationOf.
const Path kPaths[] = {Path::Sync,          Path::SyncOtherSuccessCode, Path::Async,
                       Path::AsyncChannelSuccessCode, Path::WrongSink,   Path::WrongSinkNotInitialised,
                       Path::NotInitialised, Path::NotInitialisedNoSink, Path::ChannelFails,
                       Path::ChannelFailsWithoutText, Path::ControllerFails, Path::ControllerFailsWithoutText};

// The result becomes part of a GoogleTest test name, which must be unique and made of letters,
// digits and underscores.
const char* NameOf(Path p) {
  switch (p) {
    case Path::Sync: return "Sync";
    case Path::SyncOtherSuccessCode: return "SyncOtherSuccessCode";
    case Path::Async: return "Async";
    case Path::AsyncChannelSuccessCode: return "AsyncChannelSuccessCode";
    case Path::WrongSink: return "WrongSink";
    case Path::WrongSinkNotInitialised: return "WrongSinkNotInitialised";
    case Path::NotInitialised: return "NotInitialised";
    case Path::NotInitialisedNoSink: return "NotInitialisedNoSink";
    case Path::ChannelFails: return "ChannelFails";
    case Path::ChannelFailsWithoutText: return "ChannelFailsWithoutText";
    case Path::ControllerFails: return "ControllerFails";
    case Path::ControllerFailsWithoutText: return "ControllerFailsWithoutText";
  }
  return "?";
}

// What one path is expected to do for one operation.
struct Expected {
  // The defaults describe a synchronous call on a bound object that is sent and returns S_OK
  // without touching the error text. ExpectationOf changes just what a path does differently.
  Sink sink = Sink::Sync;
  bool bound = true;
  ChannelAnswer answer;
  std::optional<std::wstring> channelText;
  HRESULT hr = S_OK;
  std::optional<std::wstring> text;  // nullopt: the text before the call stays
  bool sent = true;
  // An error handed to the sink during the call, as opposed to laterReply, which comes from
  // another thread.
  bool delivered = false;
  bool laterReply = false;
};

Expected ExpectationOf(const Operation& op, Path path) {
  Expected e;
  // The operation gets a reply it can decode. GetCycle, for one, unpacks the text before it
  // reports success, so it needs a real cycle such as "Forever".
  e.answer = ChannelAnswer::Reply(S_OK, op.reply);
  const std::wstring notInit = ReportText(op.notInitialized, op.notInitializedLine);
  switch (path) {
    case Path::Sync: e.sink = Sink::NoRecord; break;
    case Path::SyncOtherSuccessCode:
      e.answer = ChannelAnswer::Reply(S_FALSE, op.reply);
      e.hr = S_FALSE;
      break;
    case Path::Async:
      e.sink = Sink::Async;
      e.laterReply = true;
      break;
    case Path::AsyncChannelSuccessCode:
      e.sink = Sink::Async;
      // Only the result of the channel call changes; the reply itself stays S_OK. The Start and
      // Stop rows hand this code on to the caller, while the others return S_OK.
      e.answer.callResult = kAcceptedQueued;
      e.hr = op.asyncChannelCode ? kAcceptedQueued : S_OK;
      e.laterReply = true;
      break;
    // A wrong sink gives E_INVALIDARG whether or not the object is bound, which pins the sink
    // check before the initialization check. The error is not delivered either.
    case Path::WrongSink:
    case Path::WrongSinkNotInitialised:
      e.sink = Sink::WrongIdentity;
      e.bound = path == Path::WrongSink;
      e.hr = E_INVALIDARG;
      // GetCycle has 0 here, so its expected text stays unset and kBefore must survive the call.
      if (op.sinkLine != 0) e.text = ReportText(L"", op.sinkLine);
      e.sent = false;
      break;
    // The result and the text are the same with and without a sink; the sink decides only whether
    // the error is delivered as well.
    case Path::NotInitialised:
    case Path::NotInitialisedNoSink:
      e.sink = path == Path::NotInitialised ? Sink::Async : Sink::NoRecord;
      e.bound = false;
      e.hr = E_ABORT;
      e.text = notInit;
      e.sent = false;
      e.delivered = path == Path::NotInitialised;
      break;
    // A failed channel call delivers its error on a synchronous and an asynchronous call alike.
    // The trace follows the channel's text, so Start3 gives "Link lost; " and then the trace for
    // 2229. Without a channel text the trace stands alone, and kBefore is gone.
    case Path::ChannelFails:
    case Path::ChannelFailsWithoutText:
      e.sink = path == Path::ChannelFails ? Sink::Sync : Sink::Async;
      e.answer = ChannelAnswer::CallFails(kChannelDown);
      if (path == Path::ChannelFails) e.channelText = L"Link lost; ";
      e.hr = kChannelDown;
      e.text = e.channelText.value_or(L"") + TraceText(op.channelLine);
      e.delivered = true;
      break;
    // This refusal arrives as the reply to a synchronous call, so it is returned with the
    // controller's text and a trace, and delivered stays false although a sink is present.
    case Path::ControllerFails:
      e.answer = ChannelAnswer::Reply(kRefused, ReplyData::Text(L"Refused by the controller; "));
      e.hr = kRefused;
      e.text = L"Refused by the controller; " + TraceText(op.controllerLine);
      break;
    case Path::ControllerFailsWithoutText:
      e.sink = Sink::NoRecord;
      // A number carries no error text, so the operation puts a fixed sentence in front of its
      // trace.
      e.answer = ChannelAnswer::Reply(kRefused, ReplyData::Number(1));
      e.hr = kRefused;
      e.text = L"Controller error, no errinfo available; " + TraceText(op.controllerLine);
      break;
  }
  return e;
}

class ExecutionFrameTest : public StateRequestTest,
                           public ::testing::WithParamInterface<std::tuple<Operation, Path>> {};

TEST_P(ExecutionFrameTest, FollowsTheFrame) {
  const auto& [op, path] = GetParam();
  const Expected e = ExpectationOf(op, path);
  if (e.bound) Bind();
  channel->SetAnswer(e.answer);
  channel->SetErrorText(e.channelText);
  SetLastError(kBefore.c_str());
  // The pointer is kept because the request must carry this very record, which is compared by
  // address below.
  RobInParams* pRip = Record(e.sink);

  EXPECT_EQ(e.hr, op.call(*object.get(), pRip));
  EXPECT_EQ(e.text.value_or(kBefore), LastError());

  const auto calls = channel->Calls();
  ASSERT_EQ(e.sent ? 1u : 0u, calls.size());
  if (e.sent) {
    EXPECT_EQ(ChannelOperation::Request, calls[0].operation);
    EXPECT_EQ(std::wstring(op.verb), calls[0].verb);
    EXPECT_EQ(std::wstring(op.resource), calls[0].resource);
    EXPECT_EQ(std::wstring(L"/C1/KELVO"), calls[0].controllerUrl);
    EXPECT_EQ(op.args, calls[0].args);
    EXPECT_EQ(pRip, calls[0].pRip);
  }
  channel->WaitIdle();
  const auto results = sink->Results();
  // No path sets both flags, so the sum is 0 or 1, and a stray second delivery fails here too.
  ASSERT_EQ((e.delivered ? 1u : 0u) + (e.laterReply ? 1u : 0u), results.size());
  if (e.delivered) ExpectDeliveredError(results[0], e.hr, e.text);
  if (e.laterReply) {
    EXPECT_NE(std::this_thread::get_id(), results.back().thread);
  }
}

// Ten operations by twelve paths give 120 tests, with names such as Start3_Sync or
// GetCycle_WrongSink.
INSTANTIATE_TEST_SUITE_P(Paths, ExecutionFrameTest,
                         ::testing::Combine(::testing::ValuesIn(kOperations), ::testing::ValuesIn(kPaths)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace rob::testing
