// Execution control end to end: the component's start, stop, reset, cycle and
// hold-to-run operations against the virtual controller, a run that ends by
// itself after its cycles, the controller's refusals as controller-error texts,
// and each execution event type as a subscriber sees it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/tools/EndToEndFixture.h"
#include "tools/kelvo/EventQueue.h"
#include "tools/kelvo/ResultWaiter.h"

namespace rob::kelvo::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::seconds kWait{10};
// Cycle values that are no counts: kForever is passed by tests that stop the run themselves, and
// kUndefined is what GetCycle gives before a cycle has been set.
constexpr ULONG kForever = 4294967295u;
constexpr ULONG kUndefined = 4294967294u;

class ExecutionEndToEndTest : public EndToEndTest {
 protected:
  void SetUp() override {
    // The base goes first: it makes the controller whose tick is set next and the url that Bound
    // needs.
    EndToEndTest::SetUp();
    controller->SetExecutionTick(1ms);
    object = Bound();
    // Ends SetUp when there is no object, since As would call QueryInterface through a null
    // pointer.
    ASSERT_TRUE(object);
    execution = As<IRobExecution3>(object.get());
    holdToRun = As<IRobHoldToRun>(object.get());
    subscriber = As<IRobSubscribe>(object.get());
  }
  void TearDown() override {
    // Ends a run that a failed assertion left going. The pointer is empty when SetUp gave up
    // early, and the result is ignored because the run may already be over.
    if (execution) execution->Stop(nullptr, RobStopMode_Stop);
  }

  // Call this before the operation whose events are wanted, as the queue gets only what is raised
  // after Subscribe. The cookie is dropped, so the caller has no means to unsubscribe.
  rob::ComPtr<EventQueue> Follow(ULONG type) {
    auto events = EventQueue::Make();
    RobEventParams params = events->Params(type, 5);
    ULONG cookie = 0;
    EXPECT_EQ(S_OK, subscriber->Subscribe(nullptr, &params, &cookie)) << LastErrorText(object.get());
    return events;
  }
  // The texts of the next count events (fewer when they do not come).
  static std::vector<std::wstring> Next(EventQueue* events, std::size_t count) {
    std::vector<std::wstring> texts;
    // The wait of 10 seconds applies to each event, not to all together. The first one that fails
    // to come ends the loop, so the caller's comparison fails on a short list instead of hanging.
    // An event without text still takes its place in the count, as "(null)".
    while (texts.size() < count) {
      const std::optional<ReceivedEvent> e = events->Take(kWait);
      if (!e) break;
      texts.push_back(e->text.value_or(L"(null)"));
    }
    return texts;
  }
  HRESULT StartCycles(ULONG cycle, RobInParams* rip = nullptr) {
    return execution->Start(rip, RobRegainMode_Continue, RobExecutionMode_Continous, cycle, RobStartPreCheck_None);
  }

  rob::ComPtr<IRobKelvo> object;
  rob::ComPtr<IRobExecution3> execution;
  rob::ComPtr<IRobHoldToRun> holdToRun;
  rob::ComPtr<IRobSubscribe> subscriber;
};

TEST_F(ExecutionEndToEndTest, ARunOfTwoCyclesEndsByItselfAndEachEventTypeTellsIt) {
  auto executionEvents = Follow(ExecutionEvents);
  auto states = Follow(CtrlExecStateEvents);
  auto cycles = Follow(ExecutionCycle);

  ASSERT_EQ(S_OK, StartCycles(2)) << LastErrorText(object.get());
  // Reading the second state also waits for the end of the run; without it the check of
  // ExecutionRunning could come too early.
  EXPECT_EQ((std::vector<std::wstring>{L"-CycleOn On", L"-CycleOn Off"}), Next(states.get(), 2));
  EXPECT_FALSE(controller->ExecutionRunning());
  // The leading number runs on over starts and stops: three tasks start as 1 to 3 and stop as 4 to
  // 6.
  EXPECT_EQ((std::vector<std::wstring>{L"1 T_ROB1 START", L"2 T_PLC START", L"3 T_CONVEYOR START",
                                       L"4 T_ROB1 STOP READY", L"5 T_PLC STOP READY", L"6 T_CONVEYOR STOP READY"}),
            Next(executionEvents.get(), 6));

  // The cycle events, through the component's own decoder: set, counted down, given back.
  std::vector<ULONG> counted;
  for (int i = 0; i < 3; ++i) {
    const std::optional<ReceivedEvent> e = cycles->Take(kWait);
    ASSERT_TRUE(e);
    rob::Variant data;
    e->DataInto(data);
    ULONG cycle = 0;
    ASSERT_EQ(S_OK, execution->UnpackCycle(data.get(), &cycle)) << LastErrorText(object.get());
    counted.push_back(cycle);
  }
  // A start for 2 cycles tells 2 when it is set, 1 after the first cycle and 2 again when the run
  // ends. The setting is therefore not used up, and GetCycle below reads 2.
  EXPECT_EQ((std::vector<ULONG>{2, 1, 2}), counted);
  ULONG cycle = 0;
  ASSERT_EQ(S_OK, execution->GetCycle(nullptr, &cycle));
  EXPECT_EQ(2u, cycle);
}

TEST_F(ExecutionEndToEndTest, StartsAndStopsAsynchronouslyAndResetsTheProgramPointer) {
  auto executionEvents = Follow(ExecutionEvents);
  auto waiter = ResultWaiter::Make();
  RobInParams rip = waiter->Params(9);
  // S_OK here means only that the request was taken; its outcome comes to the waiter, and hr
  // begins as E_FAIL so that an unwritten value cannot pass.
  ASSERT_EQ(S_OK, execution->Start3(&rip, RobRegainMode_Regain, RobExecutionMode_Continous, kForever,
                                    RobStartPreCheck_CallChain, RobStopAtBreakpoint_Enabled, RobUseTSPState_NormalTasks));
  HRESULT hr = E_FAIL;
  rob::Variant data;
  ASSERT_TRUE(waiter->Wait(kWait, &hr, data.get()));
  EXPECT_EQ(S_OK, hr);
  EXPECT_TRUE(controller->ExecutionRunning());
  // Also takes the three starts off the queue, so that the next event read is number 4.
  EXPECT_EQ(3u, Next(executionEvents.get(), 3).size());

  ASSERT_EQ(S_OK, execution->Stop3(nullptr, RobStopMode_Instruction, RobUseTSPState_AllTasks));
  EXPECT_FALSE(controller->ExecutionRunning());
  // All three stops, 4 to 6, are taken though only the first is compared, so that the later read
  // begins at 7. With no event, at() throws and the test fails rather than reading past the end.
  EXPECT_EQ(L"4 T_ROB1 STOP STOP", Next(executionEvents.get(), 3).at(0));

  // Must follow the stop, because the controller refuses a reset while the program runs.
  ASSERT_EQ(S_OK, execution->ResetPCP(nullptr)) << LastErrorText(object.get());
  EXPECT_EQ(0u, controller->ProgramPointer(L"T_ROB1"));
  ASSERT_EQ(S_OK, execution->Start2(nullptr, RobRegainMode_Clear, RobExecutionMode_StepIn, 1, RobStartPreCheck_None,
                                    RobStopAtBreakpoint_Disabled));
  // The step ends by itself, so one start yields six events: starts 7 to 9, then stops 10 to 12
  // with STEP as their reason.
  const std::vector<std::wstring> stepped = Next(executionEvents.get(), 6);
  ASSERT_EQ(6u, stepped.size());
  EXPECT_EQ(L"7 T_ROB1 START", stepped[0]);
  EXPECT_EQ(L"10 T_ROB1 STOP STEP", stepped[3]);
}

// Each refusal: the controller's code, and its text with the operation's trace.
struct Refusal {
  const char* name;
  HRESULT hr;
  std::wstring text;
};

TEST_F(ExecutionEndToEndTest, TheControllersRefusalsAreControllerErrorTexts) {
  const auto expect = [&](HRESULT got, const Refusal& r) {
    // The call under test is evaluated as an argument, before this body runs, so the last-error
    // text read here is the one it has just left.
    EXPECT_EQ(r.hr, got) << r.name;
    EXPECT_EQ(r.text, LastErrorText(object.get())) << r.name;
  };
  ASSERT_EQ(S_OK, StartCycles(kForever));
  // The whole text has to match, here "The program is already running; RobKelvoImpl[2238]; ".
  expect(StartCycles(1), {"AlreadyRunning", HRESULT(0xC0048452), L"The program is already running; " + Trace(2238)});
  expect(execution->ResetPCP(nullptr),
         {"ResetWhileRunning", HRESULT(0xC0048453), L"Not allowed while the program is running; " + Trace(1209)});
  expect(holdToRun->HoldToRunCommand(nullptr, HoldToRunCmd_Pressed),
         {"HoldToRunOff", HRESULT(0xC0048454), L"Hold-to-run is not on; " + Trace(1434)});
  // Without this stop the next start would be refused as already running, not for want of a
  // selected task.
  ASSERT_EQ(S_OK, execution->Stop(nullptr, RobStopMode_Stop));

  for (const rob::vc::TaskInfo& task : controller->Tasks()) controller->SelectTask(task.name, rob::vc::Selection::Off);
  expect(StartCycles(1), {"NoTaskSelected", HRESULT(0xC0048451), L"No task is selected for execution; " + Trace(2238)});

  // Asynchronously the same text reaches the sink.
  auto waiter = ResultWaiter::Make();
  RobInParams rip = waiter->Params(3);
  // The refusal does not show in the return value of an asynchronous call; it is the hr and the
  // text that the sink receives.
  ASSERT_EQ(S_OK, StartCycles(1, &rip));
  HRESULT hr = S_OK;
  rob::Variant data;
  ASSERT_TRUE(waiter->Wait(kWait, &hr, data.get()));
  EXPECT_EQ(HRESULT(0xC0048451), hr);
  ASSERT_EQ(VT_BSTR, data.get()->vt);
  // The sink gets the controller's message without the trace that the synchronous call above has
  // at its end.
  EXPECT_EQ(std::wstring(L"No task is selected for execution; "), std::wstring(data.get()->bstrVal));
}

TEST_F(ExecutionEndToEndTest, TheCycleIsUndefinedUntilSet) {
  ULONG cycle = 0;
  ASSERT_EQ(S_OK, execution->GetCycle(nullptr, &cycle));
  // An undefined cycle comes with S_OK, so a caller has to compare the value and cannot go by the
  // result code.
  EXPECT_EQ(kUndefined, cycle);
  ASSERT_EQ(S_OK, execution->SetCycle(nullptr, 5));
  ASSERT_EQ(S_OK, execution->GetCycle(nullptr, &cycle));
  EXPECT_EQ(5u, cycle);
  ASSERT_EQ(S_OK, execution->SetCycle(nullptr, kForever));
  ASSERT_EQ(S_OK, execution->GetCycle(nullptr, &cycle));
  EXPECT_EQ(kForever, cycle);
  ASSERT_EQ(S_OK, execution->SetCycle(nullptr, 1));
  ASSERT_EQ(S_OK, execution->GetCycle(nullptr, &cycle));
  EXPECT_EQ(1u, cycle);

  // An older controller tells no undefined cycle: a fresh one reads as once.
  controller->Reset();
  controller->SetLevel(rob::vc::SoftwareLevel::Older);
  ASSERT_EQ(S_OK, execution->GetCycle(nullptr, &cycle));
  EXPECT_EQ(1u, cycle);
}

TEST_F(ExecutionEndToEndTest, HoldToRunWaitsUntilPressedAndReleaseStops) {
  // Must be on before the start, which then waits for the button instead of running at once.
  controller->SetHoldToRunMode(true);
  auto holds = Follow(HoldToRunEvents);
  // Begins as the opposite of the expected answer, so the check proves that the call wrote it.
  RobHoldToRunState state = HoldToRunState_Waiting;
  ASSERT_EQ(S_OK, holdToRun->GetHoldToRunState(nullptr, &state));
  EXPECT_EQ(HoldToRunState_NotWaiting, state);

  ASSERT_EQ(S_OK, StartCycles(kForever));
  ASSERT_EQ(S_OK, holdToRun->GetHoldToRunState(nullptr, &state));
  EXPECT_EQ(HoldToRunState_Waiting, state);
  // The pointer has not moved: a waiting start has executed nothing yet.
  EXPECT_EQ(0u, controller->ProgramPointer(L"T_ROB1"));
  ASSERT_EQ(S_OK, holdToRun->HoldToRunCommand(nullptr, HoldToRunCmd_Pressed));
  ASSERT_EQ(S_OK, holdToRun->GetHoldToRunState(nullptr, &state));
  EXPECT_EQ(HoldToRunState_NotWaiting, state);
  ASSERT_EQ(S_OK, holdToRun->HoldToRunCommand(nullptr, HoldToRunCmd_Held));
  EXPECT_TRUE(controller->ExecutionRunning());
  ASSERT_EQ(S_OK, holdToRun->HoldToRunCommand(nullptr, HoldToRunCmd_Released));
  EXPECT_FALSE(controller->ExecutionRunning());

  std::vector<RobHoldToRunEvent> seen;
  // Two events come from the whole sequence: the start enters the wait and Pressed leaves it.
  for (int i = 0; i < 2; ++i) {
    const std::optional<ReceivedEvent> e = holds->Take(kWait);
    ASSERT_TRUE(e);
    rob::Variant data;
    e->DataInto(data);
    RobHoldToRunEvent event{};
    ASSERT_EQ(S_OK, holdToRun->UnpackHoldToRunEvent(data.get(), &event)) << LastErrorText(object.get());
    seen.push_back(event);
  }
  EXPECT_EQ((std::vector<RobHoldToRunEvent>{HoldToRunEvent_FirstWaitEntered, HoldToRunEvent_FirstWaitLeft}), seen);
}

}  // namespace
}  // namespace rob::kelvo::testing
