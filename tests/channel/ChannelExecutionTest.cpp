// Execution through the channel: start, stop, reset, cycle and hold-to-run
// requests with their replies and refusals, runs that end by themselves on the
// controller's clock, and the events of "ExecStateSub", "CycleOnSub", "Cycle"
// and "HdTRSub".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChannelTestSupport.h"
#include "channel/ControllerCodes.h"
#include "channel/ExecutionCodes.h"

namespace rob::vc::testing {
namespace {

// Drives program execution through Set and Get and checks it from two sides: the reply of each
// call and the events recorded on subscriptions. Tests that compare events subscribe first, so
// that nothing from the start is missed, then act, wait for a known number of events and compare
// their texts in order. The waits are needed because a counted run ends on the controller's clock
// and not within the call that started it.
const wchar_t kStartOnce[] = L"-RegainMode Enter -ExecMode Continous -Cycle 1 -Condition None";
const wchar_t kStartTwice[] = L"-RegainMode Enter -ExecMode Continous -Cycle 2 -Condition None";
const wchar_t kStartForever[] = L"-RegainMode Enter -ExecMode Continous -Cycle Forever -Condition None";

// Shortens the controller's clock before each test and stops whatever is still running after it.
class ChannelExecution : public ChannelTest {
 protected:
  void SetUp() override {
    ChannelTest::SetUp();
    // With a tick of 1 ms a run of one or two cycles ends well within the waits of the tests.
    controller->SetExecutionTick(std::chrono::milliseconds(1));
  }
  // A test that starts an endless run and then fails early would leave it going. The reply is
  // ignored, since often nothing is running any more.
  void TearDown() override { Set(channel.get(), name, L"Stop", L"-StopMode Stop"); }

  // Subscribes a new recorder to resource with its kind.
  ComPtr<EventRecorder> Follow(const wchar_t* resource, LONG kind) {
    auto recorder = ComPtr<EventRecorder>::Attach(new EventRecorder());
    RobEventParams params = EventParamsFor(recorder.get(), 7);
    RobOutParams record{};
    // The strings are named locals so that they live until Subscribe has returned.
    Bstr url(UrlOf(name).c_str()), res(resource), args(L"");
    ULONG cookie = 0;
    // Two results are checked: the return value says whether the call went through, record.hr
    // whether the subscription was accepted. The cookie is not kept, so a test cannot close what
    // it opened here.
    EXPECT_EQ(S_OK, channel->Subscribe(nullptr, &record, &params, url.get(), res.get(), args.get(), kind, &cookie));
    EXPECT_EQ(S_OK, record.hr);
    VariantClear(&record.data);
    return recorder;
  }
  static std::vector<std::wstring> Texts(EventRecorder* recorder) {
    std::vector<std::wstring> texts;
    for (const RecordedEvent& e : recorder->Events()) texts.push_back(e.text);
    return texts;
  }
  // Waits until the controller stopped by itself.
  bool WaitStopped(EventRecorder* cycleOn) {
    // Works for a single run followed from before its start: the first event is On, the second
    // Off. The && keeps back() away from an empty vector when the wait fails.
    return cycleOn->WaitFor(2) && Texts(cycleOn).back() == L"-CycleOn Off";
  }
};

TEST_F(ChannelExecution, ARunOfTwoCyclesEndsByItselfWithItsEvents) {
  auto executions = Follow(L"ExecStateSub", 2);
  auto cycleOn = Follow(L"CycleOnSub", 1);
  auto cycles = Follow(L"Cycle", 1);

  const CallResult started = Set(channel.get(), name, L"Start", kStartTwice);
  EXPECT_EQ(S_OK, started.hr);
  EXPECT_EQ(L"", started.text);
  ASSERT_TRUE(WaitStopped(cycleOn.get()));
  EXPECT_EQ((std::vector<std::wstring>{L"-CycleOn On", L"-CycleOn Off"}), Texts(cycleOn.get()));
  EXPECT_FALSE(controller->ExecutionRunning());

  // The default cell selects T_ROB1, T_PLC and T_CONVEYOR.
  ASSERT_TRUE(executions->WaitFor(6));
  // The leading number runs on over starts and stops alike: 1 to 3 for the three starts, 4 to 6
  // for the stops. READY marks a run that finished by itself.
  EXPECT_EQ((std::vector<std::wstring>{L"1 T_ROB1 START", L"2 T_PLC START", L"3 T_CONVEYOR START",
                                       L"4 T_ROB1 STOP READY", L"5 T_PLC STOP READY", L"6 T_CONVEYOR STOP READY"}),
            Texts(executions.get()));
  // Set to 2 by the start, counted down, given back at the end.
  ASSERT_TRUE(cycles->WaitFor(3));
  // The last remaining cycle is reported as Once and not as 1.
  EXPECT_EQ((std::vector<std::wstring>{L"2", L"Once", L"2"}), Texts(cycles.get()));
  EXPECT_EQ(L"2", Get(channel.get(), name, L"Cycle").text);
}

TEST_F(ChannelExecution, StopEndsARunAndAResetStartsAfresh) {
  auto executions = Follow(L"ExecStateSub", 2);
  // An endless run cannot finish by itself between the calls below, so the refusals do not depend
  // on timing.
  ASSERT_EQ(S_OK, Set(channel.get(), name, L"Start", kStartForever).hr);
  EXPECT_TRUE(controller->ExecutionRunning());
  const CallResult again = Set(channel.get(), name, L"Start", kStartOnce);
  EXPECT_EQ(kAlreadyRunning.code, again.hr);
  EXPECT_EQ(L"The program is already running; ", again.text);
  const CallResult reset = Set(channel.get(), name, L"ResetPP", L"");
  EXPECT_EQ(kRunningRefusal.code, reset.hr);

  ASSERT_EQ(S_OK, Set(channel.get(), name, L"Stop", L"-StopMode Instruction -AllTasksByTSP").hr);
  // Checked without a wait: the run has to be over when the reply to Stop is there.
  EXPECT_FALSE(controller->ExecutionRunning());
  ASSERT_TRUE(executions->WaitFor(6));
  // Index 3 is the fourth event, the first after the three starts. An ordered stop ends in STOP,
  // where a finished run gave READY.
  EXPECT_EQ(L"4 T_ROB1 STOP STOP", Texts(executions.get())[3]);

  ASSERT_EQ(S_OK, Set(channel.get(), name, L"ResetPP", L"").hr);
  EXPECT_EQ(0u, controller->ProgramPointer(L"T_ROB1"));
  ASSERT_EQ(S_OK, Set(channel.get(), name, L"Start", L"-RegainMode Regain -ExecMode StepOver -Cycle 1 -Condition None").hr);
  // The numbering goes on after the reset: six events from the first run and six from this one, so
  // its first start is number 7 at index 6. The step run ends by itself with STEP.
  ASSERT_TRUE(executions->WaitFor(12));
  const auto texts = Texts(executions.get());
  EXPECT_EQ(L"7 T_ROB1 START", texts[6]);
  EXPECT_EQ(L"10 T_ROB1 STOP STEP", texts[9]);
}

TEST_F(ChannelExecution, RefusesWhatAControllerRefuses) {
  // Takes every selected task out, so that a plain start has nothing to run.
  for (const TaskInfo& task : controller->Tasks()) {
    if (task.selection == Selection::On) controller->SelectTask(task.name, Selection::Off);
  }
  const CallResult none = Set(channel.get(), name, L"Start", kStartOnce);
  EXPECT_EQ(kNoTaskSelected.code, none.hr);
  EXPECT_EQ(L"No task is selected for execution; ", none.text);
  // With all tasks the deselected ones run too.
  EXPECT_EQ(S_OK, Set(channel.get(), name, L"Start", L"-RegainMode Enter -ExecMode StepIn -Cycle 1 -Condition None "
                                                     L"-AllTasksByTSP")
                      .hr);

  // Run is not a mode the controller knows. The refusal quotes the whole argument text, not just
  // the wrong word.
  const CallResult word = Set(channel.get(), name, L"Start", L"-RegainMode Enter -ExecMode Run -Cycle 1 -Condition None");
  EXPECT_EQ(kBadArguments.code, word.hr);
  EXPECT_EQ(L"Bad arguments for Start: \"-RegainMode Enter -ExecMode Run -Cycle 1 -Condition None\"; ", word.text);
  EXPECT_EQ(kBadArguments.code, Set(channel.get(), name, L"Stop", L"-StopMode Now").hr);
  EXPECT_EQ(kBadArguments.code, Set(channel.get(), name, L"Cycle", L"AsIs").hr);
  EXPECT_EQ(kBadArguments.code, Set(channel.get(), name, L"HdTRCmd", L"-cmd push").hr);
  // The command is well formed this time, so it is refused for the mode being off and not for its
  // arguments.
  EXPECT_EQ(kHoldToRunOff.code, Set(channel.get(), name, L"HdTRCmd", L"-cmd pressed").hr);
  // Start is there to be set only; reading it is refused because of the verb.
  EXPECT_EQ(kVerbNotAllowed.code, Get(channel.get(), name, L"Start").hr);
}

TEST_F(ChannelExecution, TheCycleIsUndefinedUntilSetAtTheNewestLevelOnly) {
  EXPECT_EQ(L"Undefined", Get(channel.get(), name, L"Cycle").text);
  // The same untouched cycle reads Once at the older level, where Undefined is also refused as an
  // argument. The level must be put back before the second half of the test.
  controller->SetLevel(SoftwareLevel::Older);
  EXPECT_EQ(L"Once", Get(channel.get(), name, L"Cycle").text);
  EXPECT_EQ(kBadArguments.code,
            Set(channel.get(), name, L"Start", L"-RegainMode Enter -ExecMode Continous -Cycle Undefined -Condition None").hr);
  controller->SetLevel(SoftwareLevel::Newest);

  auto cycles = Follow(L"Cycle", 1);
  ASSERT_EQ(S_OK, Set(channel.get(), name, L"Cycle", L"Forever").hr);
  EXPECT_EQ(L"Forever", Get(channel.get(), name, L"Cycle").text);
  ASSERT_EQ(S_OK, Set(channel.get(), name, L"Cycle", L"17").hr);
  EXPECT_EQ(L"17", Get(channel.get(), name, L"Cycle").text);
  ASSERT_EQ(S_OK, Set(channel.get(), name, L"Cycle", L"Once").hr);
  // One event for each of the three settings; the reads in between add none.
  ASSERT_TRUE(cycles->WaitFor(3));
  EXPECT_EQ((std::vector<std::wstring>{L"Forever", L"17", L"Once"}), Texts(cycles.get()));
}

TEST_F(ChannelExecution, HoldToRunWaitsUntilPressedAndReleaseStops) {
  // Must be on before the start, as it decides whether the start runs at once or waits for the
  // button.
  controller->SetHoldToRunMode(true);
  auto holds = Follow(L"HdTRSub", 2);
  auto cycleOn = Follow(L"CycleOnSub", 1);
  EXPECT_EQ(L"-HdTRState NotWaiting", Get(channel.get(), name, L"HdTRState").text);
  // Accepted with S_OK although the program only waits; that it waits shows in HdTRState.
  ASSERT_EQ(S_OK, Set(channel.get(), name, L"Start", kStartForever).hr);
  EXPECT_EQ(L"-HdTRState Waiting", Get(channel.get(), name, L"HdTRState").text);
  ASSERT_EQ(S_OK, Set(channel.get(), name, L"HdTRCmd", L"-cmd pressed").hr);
  EXPECT_EQ(L"-HdTRState NotWaiting", Get(channel.get(), name, L"HdTRState").text);
  ASSERT_EQ(S_OK, Set(channel.get(), name, L"HdTRCmd", L"-cmd held").hr);
  EXPECT_TRUE(controller->ExecutionRunning());
  ASSERT_EQ(S_OK, Set(channel.get(), name, L"HdTRCmd", L"-cmd released").hr);
  EXPECT_FALSE(controller->ExecutionRunning());
  // Two events in all: the wait entered at the start and left when pressed. Holding and releasing
  // add none.
  ASSERT_TRUE(holds->WaitFor(2));
  EXPECT_EQ((std::vector<std::wstring>{L"-HdTREvent WaitEntered", L"-HdTREvent WaitLeft"}), Texts(holds.get()));
  ASSERT_TRUE(WaitStopped(cycleOn.get()));
}

TEST_F(ChannelExecution, TheExecutionSubscriptionsNameTheirKind) {
  RobEventParams params = EventParamsFor(nullptr, 0);
  auto recorder = ComPtr<EventRecorder>::Attach(new EventRecorder());
  params.pSink = recorder.get();
  RobOutParams record{};
  Bstr url(UrlOf(name).c_str()), res(L"CycleOnSub"), args(L"");
  ULONG cookie = 0;
  // CycleOnSub goes with kind 1, as the other tests use it; kind 2 is refused through record.hr,
  // which is why the return value is not looked at.
  channel->Subscribe(nullptr, &record, &params, url.get(), res.get(), args.get(), 2, &cookie);
  EXPECT_EQ(kBadSubscriptionKind.code, record.hr);
  VariantClear(&record.data);
}

}  // namespace
}  // namespace rob::vc::testing
