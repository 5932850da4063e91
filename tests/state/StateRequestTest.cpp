// GetCtrlExecState, GetMotionTasksSyncState and GetMotionPointersSyncState
// through every path of the request frame: the request text, the checks in
// their order, delivery, the synchronous decoding with its trace line, and an
// asynchronous call that leaves the out-parameter alone.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

#include "tests/state/TaskPanelTestSupport.h"

namespace rob::testing {
namespace {

constexpr int kUntouched = 77;
const std::wstring kBefore = L"before; ";
// Two different failure codes, so that a returned value tells whether the channel call itself
// failed or the controller answered with a failure.
const HRESULT kChannelDown = HRESULT(0x80040201);
const HRESULT kRefused = HRESULT(0x80040202);

// What differs between the three requests.
struct StateOp {
  // Besides the request's strings, a row holds the source line each exit of the frame reports. The
  // lines differ per request, so a report with another request's line fails the test.
  const char* name;
  const wchar_t* resource;
  const wchar_t* args;
  std::wstring notInitialized;
  long sinkLine, notInitLine, nullLine, channelLine, traceLine, controllerLine;
  std::wstring onReply;    // decodes to the "on" value
  std::wstring offReply;   // decodes to the "off" value
  std::wstring badReply;   // the decoder refuses it...
  std::wstring badReport;  // ...with this report
  std::wstring notStringReport;
  int on, off;
  // The three methods take different enumeration types. Lambdas without captures convert to this
  // one pointer type, so the test body can treat every output as an int.
  HRESULT (*call)(CRobKelvoImpl&, RobInParams*, int*);
};

const StateOp kOps[] = {
    {"CtrlExecState", L"CycleOn", L"", L"RobKelvo used before Initialized", 1572, 1577, 1583, 1594, 1606, 1612,
     L"-CycleOn On", L"-CycleOn Off", L"-CycleOn Run",
     ReportText(L"UnpackCtrlExecState. Unknown state: -CycleOn Run", 1650),
     ReportText(L"UnpackCtrlExecState - Non-BSTR VARIANT", 1626), CtrlExecState_Running,
     CtrlExecState_Stopped,
     [](CRobKelvoImpl& o, RobInParams* rip, int* out) {
       // The method writes the enumeration straight into the caller's int, which relies on both
       // having the same size.
       return o.GetCtrlExecState(rip, reinterpret_cast<RobCtrlExecState*>(out));
     }},
    {"MotionTasks", L"TaskSyncState", L"-PPType PP", L"GetMotionTasksSyncState. Helper used before initialized", 754,
     759, 765, 774, 786, 792, L"-SyncState On", L"-SyncState Off", L"-CycleOn On",
     ReportText(L"UnpackMotionTasksSyncState. Could not parse string; -CycleOn On", 871),
     ReportText(L"UnpackMotionTasksSyncState - Non-BSTR VARIANT", 860), CtrlMotionSyncState_On,
     CtrlMotionSyncState_Off,
     [](CRobKelvoImpl& o, RobInParams* rip, int* out) {
       return o.GetMotionTasksSyncState(rip, reinterpret_cast<RobCtrlMotionSyncState*>(out));
     }},
    {"MotionPointers", L"TaskSyncState", L"-PPType MotionPP",
     L"GetMotionPointersSyncState. Helper used before initialized", 807, 812, 818, 827, 839, 845, L"-SyncState On",
     L"-SyncState Off", L"-CycleOn On",
     ReportText(L"UnpackMotionTasksSyncState. Could not parse string; -CycleOn On", 871),
     ReportText(L"UnpackMotionTasksSyncState - Non-BSTR VARIANT", 860), CtrlMotionSyncState_On,
     CtrlMotionSyncState_Off,
     [](CRobKelvoImpl& o, RobInParams* rip, int* out) {
       return o.GetMotionPointersSyncState(rip, reinterpret_cast<RobCtrlMotionSyncState*>(out));
     }},
};

// What the channel is set up to do. It is configured even for paths that stop at an earlier check,
// where the answer must go unused.
enum class Reply { On, Off, Bad, NotString, ControllerFails, ChannelFails };
// Selects which error text the test builds from the request's row, since the same path has other
// lines and messages for each request.
enum class Expect { Ok, WrongSink, NotInit, NullOut, ChannelFailed, BadReply, NotString, ControllerFailed };

// One route through the frame, independent of the request. The flags sent, delivered and
// laterReply are separate because a failed call may have reached the channel without being
// delivered to the sink.
struct PathCase {
  const char* name;
  Sink sink;
  bool bound;
  bool nullOut;
  Reply reply;
  Expect expect;
  HRESULT hr;
  int value;  // kUntouched, or 1 for the op's "on", 2 for its "off" (the enumerations agree)
  bool sent;
  bool delivered;
  bool laterReply;  // an asynchronous reply reaches the sink
};

class StateFrameTest : public StateRequestTest, public ::testing::WithParamInterface<std::tuple<StateOp, PathCase>> {};

TEST_P(StateFrameTest, FollowsTheFrame) {
  const auto& [op, c] = GetParam();
  if (c.bound) Bind();
  switch (c.reply) {
    case Reply::On: channel->SetAnswer(ChannelAnswer::Reply(S_OK, ReplyData::Text(op.onReply))); break;
    // Answers with S_FALSE rather than S_OK, so the path shows that the controller's own success
    // code is returned to the caller.
    case Reply::Off: channel->SetAnswer(ChannelAnswer::Reply(S_FALSE, ReplyData::Text(op.offReply))); break;
    case Reply::Bad: channel->SetAnswer(ChannelAnswer::Reply(S_OK, ReplyData::Text(op.badReply))); break;
    case Reply::NotString: channel->SetAnswer(ChannelAnswer::Reply(S_OK, ReplyData::Number(1))); break;
    case Reply::ControllerFails:
      channel->SetAnswer(ChannelAnswer::Reply(kRefused, ReplyData::Text(L"Not now; ")));
      break;
    case Reply::ChannelFails: channel->SetAnswer(ChannelAnswer::CallFails(kChannelDown)); break;
  }
  // Set on every path but expected in the ChannelFailed text alone, so its appearance anywhere
  // else fails the comparison.
  channel->SetErrorText(L"Link lost; ");
  SetLastError(kBefore.c_str());
  RobInParams* pRip = Record(c.sink);
  int value = kUntouched;

  EXPECT_EQ(c.hr, op.call(*object.get(), pRip, c.nullOut ? nullptr : &value));
  EXPECT_EQ(c.value, value);

  std::optional<std::wstring> text;
  switch (c.expect) {
    case Expect::Ok: text = kBefore; break;
    case Expect::WrongSink: text = ReportText(L"", op.sinkLine); break;
    case Expect::NotInit: text = ReportText(op.notInitialized, op.notInitLine); break;
    case Expect::NullOut: text = ReportText(L"", op.nullLine); break;
    case Expect::ChannelFailed: text = L"Link lost; " + TraceText(op.channelLine); break;
    case Expect::BadReply: text = op.badReport + TraceText(op.traceLine); break;
    case Expect::NotString: text = op.notStringReport + TraceText(op.traceLine); break;
    case Expect::ControllerFailed: text = L"Not now; " + TraceText(op.controllerLine); break;
  }
  EXPECT_EQ(text, LastError());

  const auto calls = channel->Calls();
  // An assertion, not an expectation, because calls[0] is read next and must exist.
  ASSERT_EQ(c.sent ? 1u : 0u, calls.size());
  if (c.sent) {
    EXPECT_EQ(ChannelOperation::Request, calls[0].operation);
    EXPECT_EQ(std::wstring(L"GET"), calls[0].verb);
    EXPECT_EQ(std::wstring(op.resource), calls[0].resource);
    EXPECT_EQ(std::wstring(op.args), calls[0].args);
    EXPECT_EQ(std::wstring(L"/C1/KELVO"), calls[0].controllerUrl);
  }

  // An asynchronous reply can arrive after the call has returned, so the sink's results are read
  // once the channel is idle.
  channel->WaitIdle();
  const auto results = sink->Results();
  ASSERT_EQ((c.delivered ? 1u : 0u) + (c.laterReply ? 1u : 0u), results.size());
  // The sink must receive the same code and text that the caller saw, so both are compared with
  // the values used above.
  if (c.delivered) ExpectDeliveredError(results[0], c.hr, text);
  if (c.laterReply) EXPECT_EQ(op.onReply, results.back().text);
}

// Rows with two faults fix the order of the checks: sink identity, then initialisation, then the
// null output. Failures found before a reply exists are delivered to the sink, apart from a wrong
// sink; a reply that is refused, is no string or carries a failure is only returned.
const PathCase kPaths[] = {
    {"SyncOn", Sink::NoRecord, true, false, Reply::On, Expect::Ok, S_OK, 1, true, false, false},
    {"SyncOffKeepsTheControllersCode", Sink::Sync, true, false, Reply::Off, Expect::Ok, S_FALSE, 2, true, false, false},
    {"AsyncLeavesTheOutput", Sink::Async, true, false, Reply::On, Expect::Ok, S_OK, kUntouched, true, false, true},
    {"WrongSink", Sink::WrongIdentity, true, false, Reply::On, Expect::WrongSink, E_INVALIDARG, kUntouched, false,
     false, false},
    {"WrongSinkBeforeInit", Sink::WrongIdentity, false, true, Reply::On, Expect::WrongSink, E_INVALIDARG, kUntouched,
     false, false, false},
    {"NotInitialised", Sink::Async, false, false, Reply::On, Expect::NotInit, E_ABORT, kUntouched, false, true, false},
    {"NotInitialisedBeforeOutput", Sink::Sync, false, true, Reply::On, Expect::NotInit, E_ABORT, kUntouched, false,
     true, false},
    {"NullOutput", Sink::Async, true, true, Reply::On, Expect::NullOut, E_POINTER, kUntouched, false, true, false},
    {"ChannelFails", Sink::Sync, true, false, Reply::ChannelFails, Expect::ChannelFailed, kChannelDown, kUntouched, true,
     true, false},
    {"ReplyRefusedByTheDecoder", Sink::Sync, true, false, Reply::Bad, Expect::BadReply, E_FAIL, kUntouched, true, false,
     false},
    {"ReplyNotAString", Sink::NoRecord, true, false, Reply::NotString, Expect::NotString, E_FAIL, kUntouched, true,
     false, false},
    {"ControllerFails", Sink::Sync, true, false, Reply::ControllerFails, Expect::ControllerFailed, kRefused, kUntouched,
     true, false, false},
};

// Each request runs through each path: 3 requests times 12 paths make 36 tests, so a new row in
// either table needs no further code.
INSTANTIATE_TEST_SUITE_P(Paths, StateFrameTest, ::testing::Combine(::testing::ValuesIn(kOps), ::testing::ValuesIn(kPaths)),
                         [](const auto& info) {
                           // Joins both names, as in "MotionTasks_NullOutput"; the path's name
                           // alone would occur three times, and test names must be unique.
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace rob::testing
