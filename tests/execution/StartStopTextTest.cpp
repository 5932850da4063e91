// Start3, Start2, Start, Stop3 and Stop: the argument text for each value that
// matters, and every refusal with its message and line, delivered to the sink.
#include <gtest/gtest.h>

#include <string>

#include "tests/state/TaskPanelTestSupport.h"

namespace rob::testing {
namespace {

// Chooses the method under test; the two shorter ones take fewer arguments and must give the same
// texts as Start3.
enum class Entry { Start3, Start2, Start };

// The arguments are plain integers rather than enumerations, so that rows can hold values the
// enumerations do not define.
struct StartCase {
  const char* name;
  Entry entry;
  // Decides which special cycle values are accepted: kUndefined passes for version 6 and is
  // refused for version 5.
  LONG classVersion;
  LONG regain;
  LONG mode;
  ULONG cycle;
  LONG preCheck;
  LONG stopAtBreakpoint;  // not passed by Start
  LONG allTasks;          // passed by Start3 only
  bool sent;
  // Its meaning depends on sent, so a row that changes from sent to refused needs a new text as
  // well.
  std::wstring expected;  // the argument text sent, or the refusal's whole last-error text
};

// Casts the row's integers and calls the chosen method. Arguments that the method lacks are
// dropped, so a value in such a field has no effect on the row.
HRESULT CallStart(CRobKelvoImpl& object, const StartCase& c, RobInParams* pRip) {
  const auto regain = static_cast<RobRegainMode>(c.regain);
  const auto mode = static_cast<RobExecutionMode>(c.mode);
  const auto preCheck = static_cast<RobStartPreCheck>(c.preCheck);
  // Calls go through the interface, as a client's would, not directly on the implementation class.
  IRobExecution3& execution = object;
  switch (c.entry) {
    case Entry::Start3:
      return execution.Start3(pRip, regain, mode, c.cycle, preCheck, static_cast<RobStopAtBreakpoint>(c.stopAtBreakpoint),
                              static_cast<RobUseTSPState>(c.allTasks));
    case Entry::Start2:
      return execution.Start2(pRip, regain, mode, c.cycle, preCheck, static_cast<RobStopAtBreakpoint>(c.stopAtBreakpoint));
    case Entry::Start: return execution.Start(pRip, regain, mode, c.cycle, preCheck);
  }
  // Reached only if entry holds none of the three values. The code matches neither S_OK nor
  // E_INVALIDARG, so the test would fail and not pass by accident.
  return E_UNEXPECTED;
}

class StartTextTest : public StateRequestTest, public ::testing::WithParamInterface<StartCase> {};

// A row is either sent, with one channel call, an untouched last error and a silent sink, or
// refused, with no channel call and one error in the sink.
TEST_P(StartTextTest, SendsOrRefuses) {
  const StartCase& c = GetParam();
  // Replaces the fixture's object with one of the row's class version. This has to come before
  // Bind, or the binding would go to the object being discarded.
  object = TestKelvoObject::Create(c.classVersion);
  Bind();
  channel->SetAnswer(ChannelAnswer::Reply(S_OK, ReplyData::Empty()));
  // Shows on success that the call leaves an earlier text alone; the refusals expect it to be
  // gone.
  SetLastError(L"before; ");
  RobInParams rip = sink->Params(Sync, kUserDef);
  const HRESULT hr = CallStart(*object.get(), c, &rip);
  const auto calls = channel->Calls();
  if (c.sent) {
    EXPECT_EQ(S_OK, hr);
    // Stops the test here if nothing was sent, since calls[0] is read next.
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(std::wstring(L"Start"), calls[0].resource);
    EXPECT_EQ(c.expected, calls[0].args);
    EXPECT_EQ(std::wstring(L"before; "), LastError());
    // The reply to a synchronous request is the return value, so the sink must receive nothing.
    EXPECT_EQ(0u, sink->Count());
  } else {
    EXPECT_EQ(E_INVALIDARG, hr);
    // A refused argument must be found before anything goes out, so the controller never sees part
    // of a bad request.
    EXPECT_EQ(0u, calls.size());
    EXPECT_EQ(c.expected, LastError());
    const auto results = sink->Results();
    ASSERT_EQ(1u, results.size());
    // The sink gets the same code and the same text that the caller finds in the last error.
    ExpectDeliveredError(results[0], E_INVALIDARG, c.expected);
  }
}

std::wstring Refusal(const std::wstring& message, long line) { return ReportText(message, line); }
// The special cycles sit at the top of the unsigned range and read as -1, -2 and -3 when taken as
// signed. Messages print the signed form: kUndefined is refused as "Invalid cycle -2", and
// 4294967292 as -4.
constexpr ULONG kForever = 4294967295u;
constexpr ULONG kUndefined = 4294967294u;
constexpr ULONG kAsIs = 4294967293u;
// The text for regain mode 0 and execution mode 1, shared by the rows that vary only later pieces.
// It is compared character for character.
const std::wstring kBase = L"-RegainMode Enter -ExecMode Continous";

// The pieces are built in a fixed order: regain, execution mode, cycle, condition, breakpoint, all
// tasks. The first bad one ends the work, so regain 9 with cycle 40000 reports the regain mode.
// Ordinary cycles run from 0 to 32767, and 32768 is refused. The last two flags treat unknown
// values differently: a breakpoint value of 2 is refused, while an all-tasks value of 5 is
// accepted and adds nothing. StartUndefinedVersion5 shows that the version rule also holds through
// the shorter methods.
INSTANTIATE_TEST_SUITE_P(
    Texts, StartTextTest,
    ::testing::Values(
        // Each regain mode; both Continue modes send Enter.
        StartCase{"RegainContinue", Entry::Start3, 6, 0, 1, 1, 0, 0, 0, true,
                  L"-RegainMode Enter -ExecMode Continous -Cycle 1 -Condition None"},
        StartCase{"RegainRegain", Entry::Start3, 6, 1, 1, 1, 0, 0, 0, true,
                  L"-RegainMode Regain -ExecMode Continous -Cycle 1 -Condition None"},
        StartCase{"RegainClear", Entry::Start3, 6, 2, 1, 1, 0, 0, 0, true,
                  L"-RegainMode Clear -ExecMode Continous -Cycle 1 -Condition None"},
        StartCase{"RegainContinueConsume", Entry::Start3, 6, 3, 1, 1, 0, 0, 0, true,
                  L"-RegainMode EnterConsume -ExecMode Continous -Cycle 1 -Condition None"},
        // Each execution mode with its word.
        StartCase{"StepIn", Entry::Start3, 6, 0, 2, 1, 0, 0, 0, true,
                  L"-RegainMode Enter -ExecMode StepIn -Cycle 1 -Condition None"},
        StartCase{"StepOver", Entry::Start3, 6, 0, 3, 1, 0, 0, 0, true,
                  L"-RegainMode Enter -ExecMode StepOver -Cycle 1 -Condition None"},
        StartCase{"StepOut", Entry::Start3, 6, 0, 4, 1, 0, 0, 0, true,
                  L"-RegainMode Enter -ExecMode StepOutOf -Cycle 1 -Condition None"},
        StartCase{"StepBack", Entry::Start3, 6, 0, 5, 1, 0, 0, 0, true,
                  L"-RegainMode Enter -ExecMode StepBack -Cycle 1 -Condition None"},
        StartCase{"StepLast", Entry::Start3, 6, 0, 6, 1, 0, 0, 0, true,
                  L"-RegainMode Enter -ExecMode StepLast -Cycle 1 -Condition None"},
        StartCase{"StepMotion", Entry::Start3, 6, 0, 7, 1, 0, 0, 0, true,
                  L"-RegainMode Enter -ExecMode StepWise -Cycle 1 -Condition None"},
        // Cycles: counts, the limit and the special values by class version.
        StartCase{"CycleZero", Entry::Start3, 6, 0, 1, 0, 0, 0, 0, true, kBase + L" -Cycle 0 -Condition None"},
        StartCase{"CycleLimit", Entry::Start3, 6, 0, 1, 32767, 0, 0, 0, true, kBase + L" -Cycle 32767 -Condition None"},
        StartCase{"CycleForever", Entry::Start3, 1, 0, 1, kForever, 0, 0, 0, true,
                  kBase + L" -Cycle Forever -Condition None"},
        StartCase{"CycleAsIsVersion1", Entry::Start3, 1, 0, 1, kAsIs, 0, 0, 0, true,
                  kBase + L" -Cycle AsIs -Condition None"},
        StartCase{"CycleUndefinedVersion6", Entry::Start3, 6, 0, 1, kUndefined, 0, 0, 0, true,
                  kBase + L" -Cycle Undefined -Condition None"},
        StartCase{"CycleUndefinedVersion5", Entry::Start3, 5, 0, 1, kUndefined, 0, 0, 0, false,
                  Refusal(L"Start - Invalid cycle -2", 2188)},
        StartCase{"CycleAboveLimit", Entry::Start3, 6, 0, 1, 32768, 0, 0, 0, false,
                  Refusal(L"Start - Invalid cycle 32768", 2188)},
        StartCase{"CycleBelowSpecials", Entry::Start3, 6, 0, 1, 4294967292u, 0, 0, 0, false,
                  Refusal(L"Start - Invalid cycle -4", 2188)},
        // Pre-check, stop at breakpoint, all tasks.
        StartCase{"PreCheckCallChain", Entry::Start3, 6, 0, 1, 1, 1, 0, 0, true,
                  kBase + L" -Cycle 1 -Condition CallChain"},
        StartCase{"Everything", Entry::Start3, 6, 1, 2, kForever, 1, 1, 1, true,
                  L"-RegainMode Regain -ExecMode StepIn -Cycle Forever -Condition CallChain -StopAtBreakPoint "
                  L"-AllTasksByTSP"},
        StartCase{"AllTasksOtherValueAddsNothing", Entry::Start3, 6, 0, 1, 1, 0, 0, 5, true,
                  kBase + L" -Cycle 1 -Condition None"},
        // Refusals, each at its own line; the first bad piece is the one reported.
        StartCase{"RegainUnknown", Entry::Start3, 6, 4, 1, 1, 0, 0, 0, false,
                  Refusal(L"RobKelvo::Start - Unknown regain mode 4", 2134)},
        StartCase{"RegainNegative", Entry::Start3, 6, -1, 1, 1, 0, 0, 0, false,
                  Refusal(L"RobKelvo::Start - Unknown regain mode -1", 2134)},
        StartCase{"RegainBeforeCycle", Entry::Start3, 6, 9, 1, 40000, 0, 0, 0, false,
                  Refusal(L"RobKelvo::Start - Unknown regain mode 9", 2134)},
        StartCase{"ModeUndefined", Entry::Start3, 6, 0, 8, 1, 0, 0, 0, false,
                  Refusal(L"RobKelvo::Start - Unknown execution mode 8", 2163)},
        StartCase{"ModeZero", Entry::Start3, 6, 0, 0, 1, 0, 0, 0, false,
                  Refusal(L"RobKelvo::Start - Unknown execution mode 0", 2163)},
        StartCase{"PreCheckUnknown", Entry::Start3, 6, 0, 1, 1, 2, 0, 0, false,
                  Refusal(L"Start - Unknown PreCheck 2", 2201)},
        StartCase{"StopAtBreakpointUnknown", Entry::Start3, 6, 0, 1, 1, 0, 2, 0, false,
                  Refusal(L"Start - Unknown StopAtBreakpoint 2", 2214)},
        // The forwarders add zeros and keep Start3's messages and lines.
        StartCase{"Start2AddsNormalTasks", Entry::Start2, 6, 2, 3, 7, 1, 1, 0, true,
                  L"-RegainMode Clear -ExecMode StepOver -Cycle 7 -Condition CallChain -StopAtBreakPoint"},
        StartCase{"Start2Refuses", Entry::Start2, 6, 0, 1, 1, 0, 3, 0, false,
                  Refusal(L"Start - Unknown StopAtBreakpoint 3", 2214)},
        StartCase{"StartAddsZeros", Entry::Start, 6, 0, 1, 1, 0, 0, 0, true,
                  L"-RegainMode Enter -ExecMode Continous -Cycle 1 -Condition None"},
        StartCase{"StartUndefinedVersion5", Entry::Start, 5, 0, 1, kUndefined, 0, 0, 0, false,
                  Refusal(L"Start - Invalid cycle -2", 2188)}),
    [](const auto& info) { return std::string(info.param.name); });

// The rows for Stop and Stop3 share one layout; allTasks has no effect when viaStop is set,
// because Stop takes no such argument.
struct StopCase {
  const char* name;
  bool viaStop;  // Stop, which passes the normal tasks
  LONG mode;
  LONG allTasks;
  bool sent;
  std::wstring expected;
};

class StopTextTest : public StateRequestTest, public ::testing::WithParamInterface<StopCase> {};

// Follows the same pattern as the Start test, but uses the fixture's own object, as no row depends
// on the class version. The last error is checked for refusals only.
TEST_P(StopTextTest, SendsOrRefuses) {
  const StopCase& c = GetParam();
  Bind();
  channel->SetAnswer(ChannelAnswer::Reply(S_OK, ReplyData::Empty()));
  // The record names the test's sink and asks for a synchronous request, so a refusal has
  // somewhere to be delivered while a success stays silent there.
  RobInParams rip = sink->Params(Sync, kUserDef);
  IRobExecution3& execution = *object.get();
  const auto mode = static_cast<RobStopMode>(c.mode);
  // Both branches must lead to the same texts, so that Stop gives what Stop3 gives without the
  // all-tasks piece.
  const HRESULT hr =
      c.viaStop ? execution.Stop(&rip, mode) : execution.Stop3(&rip, mode, static_cast<RobUseTSPState>(c.allTasks));
  const auto calls = channel->Calls();
  if (c.sent) {
    EXPECT_EQ(S_OK, hr);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(std::wstring(L"Stop"), calls[0].resource);
    EXPECT_EQ(c.expected, calls[0].args);
  } else {
    EXPECT_EQ(E_INVALIDARG, hr);
    // An unknown mode must be refused before the channel is used.
    EXPECT_EQ(0u, calls.size());
    EXPECT_EQ(c.expected, LastError());
    const auto results = sink->Results();
    // Exactly one delivery is required, so a refusal reported twice through the forwarding method
    // would fail here.
    ASSERT_EQ(1u, results.size());
    ExpectDeliveredError(results[0], E_INVALIDARG, c.expected);
  }
}

// Modes 0, 1 and 2 give Cycle, Instruction and Stop; the neighbours -1 and 3 are refused, which
// covers both ends of the range. The all-tasks piece is added for the value 1 alone, so 5 sends
// the plain text. In StopRefuses the report has the same message and number as a refusal from
// Stop3.
INSTANTIATE_TEST_SUITE_P(
    Texts, StopTextTest,
    ::testing::Values(StopCase{"Cycle", false, 0, 0, true, L"-StopMode Cycle"},
                      StopCase{"Instruction", false, 1, 0, true, L"-StopMode Instruction"},
                      StopCase{"Stop", false, 2, 0, true, L"-StopMode Stop"},
                      StopCase{"AllTasks", false, 0, 1, true, L"-StopMode Cycle -AllTasksByTSP"},
                      StopCase{"AllTasksOtherValueAddsNothing", false, 2, 5, true, L"-StopMode Stop"},
                      StopCase{"StopForwards", true, 1, 0, true, L"-StopMode Instruction"},
                      StopCase{"UnknownMode", false, 3, 1, false, ReportText(L"Stop - Unknown stop mode 3", 2273)},
                      StopCase{"NegativeMode", false, -1, 0, false, ReportText(L"Stop - Unknown stop mode -1", 2273)},
                      StopCase{"StopRefuses", true, 7, 0, false, ReportText(L"Stop - Unknown stop mode 7", 2273)}),
    [](const auto& info) { return std::string(info.param.name); });

// The sink check comes before the initialisation check, which comes before the
// arguments: a wrong sink on an unbound object with bad arguments reports the sink.
TEST_F(StateRequestTest, StartChecksTheSinkFirstAndTheBindingBeforeTheArguments) {
  // The object is left unbound throughout, so this first call has three kinds of fault at once:
  // the sink, the binding and the arguments.
  RobInParams* wrong = Record(Sink::WrongIdentity);
  // Regain mode 9 and cycle 40000 would each be refused on a bound object. If the checks were
  // reordered, the report compared below would differ.
  EXPECT_EQ(E_INVALIDARG, object->Start3(wrong, static_cast<RobRegainMode>(9), RobExecutionMode_Undefined, 40000,
                                         RobStartPreCheck_None, RobStopAtBreakpoint_Disabled, RobUseTSPState_NormalTasks));
  EXPECT_EQ(ReportText(L"", 2109), LastError());
  // With no request record there is no sink to object to, so the same bad arguments now get as far
  // as the binding check. E_ABORT shows that they were not looked at first.
  EXPECT_EQ(E_ABORT, object->Start(nullptr, static_cast<RobRegainMode>(9), RobExecutionMode_Undefined, 40000,
                                   RobStartPreCheck_None));
  EXPECT_EQ(ReportText(L"Start - Helper used before initialized", 2115), LastError());
  // Counts both calls together: neither may have reached the channel.
  EXPECT_EQ(0u, channel->CallCount());
}

}  // namespace
}  // namespace rob::testing
