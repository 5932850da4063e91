// The execution model on its own, tick by tick, and the readers of the
// execution requests' argument texts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "channel/ExecutionArgs.h"
#include "channel/ExecutionModel.h"

namespace rob::vc {
namespace {

// Sets only the mode and the cycle; the other fields of the request keep their defaults.
StartRequest Counted(std::uint32_t cycles, ExecMode mode = ExecMode::Continuous) {
  StartRequest request;
  request.mode = mode;
  request.cycle = CycleChoice{CycleChoice::Kind::Count, cycles};
  return request;
}

// The order matters: a start reports its events in task order, and the first test expects T_PLC at
// index 1.
const std::vector<std::wstring> kTwoTasks{L"T_ROB1", L"T_PLC"};

// Keeps only the event words, in order, so a test can compare the whole sequence at once. Task and
// info are checked separately where they matter.
std::vector<ExecutionEventWord> WordsOf(const ExecutionChanges& changes) {
  std::vector<ExecutionEventWord> words;
  for (const ExecutionEvent& e : changes.events) words.push_back(e.event);
  return words;
}

// Ticks until the run ends (at most limit ticks); the number of ticks it took.
std::uint32_t TicksToEnd(ExecutionModel& model, ExecutionChanges& last, std::uint32_t limit = 1000) {
  for (std::uint32_t n = 1; n <= limit; ++n) {
    // Fresh for each tick, so last receives the changes of the ending tick alone and nothing from
    // earlier ones.
    ExecutionChanges changes;
    model.Tick(changes);
    if (!model.Running()) {
      last = changes;
      return n;
    }
  }
  // The run was still going at the limit. Counting starts at 1, so 0 cannot be mistaken for a real
  // number of ticks; last is left untouched.
  return 0;
}

TEST(ExecutionModel, ACountedRunEndsByItselfAfterItsPasses) {
  ExecutionModel model;
  ExecutionChanges started;
  ASSERT_EQ(StartOutcome::Started, model.Start(Counted(2), kTwoTasks, started));
  EXPECT_TRUE(started.runningChanged);
  EXPECT_EQ((std::vector<ExecutionEventWord>{ExecutionEventWord::Start, ExecutionEventWord::Start}), WordsOf(started));
  EXPECT_EQ(L"T_PLC", started.events[1].task);

  // The first pass counts the cycle down to 1.
  std::vector<std::uint32_t> cycles;
  ExecutionChanges ended;
  std::uint32_t ticks = 0;
  // The bound of 100 keeps a run that never ends from hanging the test; the tick count checked
  // below would then fail.
  for (; ticks < 100 && model.Running(); ++ticks) {
    ExecutionChanges changes;
    model.Tick(changes);
    // Collects a value only on ticks that report a change, so the list holds one entry per change
    // and not one per tick.
    if (changes.cycleChanged && model.Cycle()) cycles.push_back(model.Cycle()->count);
    ended = changes;
  }
  EXPECT_EQ(2 * ExecutionModel::kStepsPerPass, ticks);
  EXPECT_EQ((std::vector<std::uint32_t>{1, 2}), cycles);  // counted down, then given back
  // Each of the two tasks reports its own Stop, all within the final tick. Ready marks a run that
  // finished by itself, unlike the Stop info of a run that was halted.
  EXPECT_EQ((std::vector<ExecutionEventWord>{ExecutionEventWord::Stop, ExecutionEventWord::Stop}), WordsOf(ended));
  EXPECT_EQ(ExecutionInfoWord::Ready, ended.events[0].info);
  EXPECT_TRUE(ended.runningChanged);
  EXPECT_EQ(0u, model.ProgramPointer(L"T_ROB1"));
}

TEST(ExecutionModel, ForeverRunsUntilStopped) {
  ExecutionModel model;
  ExecutionChanges changes;
  StartRequest request;
  request.cycle = CycleChoice{CycleChoice::Kind::Forever, 0};
  ASSERT_EQ(StartOutcome::Started, model.Start(request, kTwoTasks, changes));
  for (int i = 0; i < 50; ++i) model.Tick(changes);
  EXPECT_TRUE(model.Running());
  // A separate object, so the event count below covers the stop alone and not the start or the
  // ticks before it.
  ExecutionChanges stopped;
  // Takes effect within the call: the model is no longer running although no further tick follows.
  model.Stop(StopMode::Instruction, stopped);
  EXPECT_FALSE(model.Running());
  ASSERT_EQ(2u, stopped.events.size());
  EXPECT_EQ(ExecutionInfoWord::Stop, stopped.events[0].info);
}

TEST(ExecutionModel, AStopAtTheCycleFinishesThePass) {
  ExecutionModel model;
  ExecutionChanges changes;
  ASSERT_EQ(StartOutcome::Started, model.Start(Counted(5), kTwoTasks, changes));
  model.Tick(changes);
  // Unlike the other stop modes tested here, this one only marks the run to end. One tick of the
  // pass is already used, so kStepsPerPass - 1 remain, and the other four requested passes are
  // dropped. The tasks then report Ready, as after a normal end.
  model.Stop(StopMode::Cycle, changes);
  EXPECT_TRUE(model.Running());
  ExecutionChanges last;
  EXPECT_EQ(ExecutionModel::kStepsPerPass - 1, TicksToEnd(model, last));
  EXPECT_EQ(ExecutionInfoWord::Ready, last.events.at(0).info);
}

TEST(ExecutionModel, AStepModeTakesOneStepAndARestartContinuesFromThere) {
  ExecutionModel model;
  ExecutionChanges changes;
  // One step ends the run by itself, long before the pass is complete, and leaves the program
  // pointer at 1 instead of back at 0.
  ASSERT_EQ(StartOutcome::Started, model.Start(Counted(1, ExecMode::StepIn), {L"T_ROB1"}, changes));
  ExecutionChanges last;
  EXPECT_EQ(1u, TicksToEnd(model, last));
  EXPECT_EQ(ExecutionInfoWord::Step, last.events.at(0).info);
  EXPECT_EQ(1u, model.ProgramPointer(L"T_ROB1"));

  ExecutionChanges again;
  // The pointer still stands at 1, so the model reports Restart and not Start. Once the pointers
  // are reset, the same request reports Start again.
  ASSERT_EQ(StartOutcome::Started, model.Start(Counted(1), {L"T_ROB1"}, again));
  EXPECT_EQ(ExecutionEventWord::Restart, again.events.at(0).event);
  // The run has to be stopped first, since ResetProgramPointers refuses with Running while one is
  // active.
  model.Stop(StopMode::Stop, again);
  EXPECT_EQ(ExecutionRefusal::None, model.ResetProgramPointers());
  EXPECT_EQ(0u, model.ProgramPointer(L"T_ROB1"));
  ExecutionChanges fresh;
  ASSERT_EQ(StartOutcome::Started, model.Start(Counted(1), {L"T_ROB1"}, fresh));
  EXPECT_EQ(ExecutionEventWord::Start, fresh.events.at(0).event);
}

TEST(ExecutionModel, RefusesWhatTheControllerRefuses) {
  ExecutionModel model;
  ExecutionChanges changes;
  EXPECT_EQ(StartOutcome::NoTaskSelected, model.Start(Counted(1), {}, changes));
  // A refused start must leave the changes empty, or callers would announce events for a run that
  // never began.
  EXPECT_FALSE(changes.Any());
  ASSERT_EQ(StartOutcome::Started, model.Start(Counted(1), kTwoTasks, changes));
  // Needs its own object, because changes already holds the events of the start that succeeded.
  ExecutionChanges second;
  EXPECT_EQ(StartOutcome::AlreadyRunning, model.Start(Counted(1), kTwoTasks, second));
  EXPECT_FALSE(second.Any());
  EXPECT_EQ(ExecutionRefusal::Running, model.ResetProgramPointers());
  // Hold-to-run mode was never switched on here, so the command is refused even though a run is
  // active.
  EXPECT_EQ(ExecutionRefusal::HoldToRunOff, model.HoldToRun(HoldToRunCommand::Pressed, second));
}

TEST(ExecutionModel, ACountOfZeroEndsAsItStarts) {
  ExecutionModel model;
  ExecutionChanges changes;
  // With no pass to make, the start is still accepted, and one call reports both the Start and the
  // Stop. No tick is needed, so a caller must not assume that a started model is running.
  ASSERT_EQ(StartOutcome::Started, model.Start(Counted(0), {L"T_ROB1"}, changes));
  EXPECT_FALSE(model.Running());
  EXPECT_EQ((std::vector<ExecutionEventWord>{ExecutionEventWord::Start, ExecutionEventWord::Stop}), WordsOf(changes));
}

TEST(ExecutionModel, TheCycleIsUndefinedUntilSetAndAsIsUsesIt) {
  ExecutionModel model;
  // A new model has no cycle at all, which is different from a count of 0.
  EXPECT_FALSE(model.Cycle().has_value());
  ExecutionChanges changes;
  model.SetCycle(CycleChoice{CycleChoice::Kind::Count, 3}, changes);
  EXPECT_TRUE(changes.cycleChanged);
  ASSERT_TRUE(model.Cycle());
  EXPECT_EQ(3u, model.Cycle()->count);
  StartRequest asIs;
  // The 0 is ignored for AsIs: the run takes the stored count of 3, makes three passes, and the
  // stored value reads 3 again afterwards.
  asIs.cycle = CycleChoice{CycleChoice::Kind::AsIs, 0};
  ASSERT_EQ(StartOutcome::Started, model.Start(asIs, {L"T_ROB1"}, changes));
  ExecutionChanges last;
  EXPECT_EQ(3 * ExecutionModel::kStepsPerPass, TicksToEnd(model, last));
  EXPECT_EQ(3u, model.Cycle()->count);
}

TEST(ExecutionModel, ACycleSetDuringARunIsKeptWhenItEnds) {
  ExecutionModel model;
  ExecutionChanges changes;
  ASSERT_EQ(StartOutcome::Started, model.Start(Counted(2), {L"T_ROB1"}, changes));
  // Changes the stored cycle only. The active run still makes its two passes, and at its end the
  // model keeps Forever instead of putting back the 2 it started with.
  model.SetCycle(CycleChoice{CycleChoice::Kind::Forever, 0}, changes);
  ExecutionChanges last;
  EXPECT_EQ(2 * ExecutionModel::kStepsPerPass, TicksToEnd(model, last));  // the run keeps its own count
  ASSERT_TRUE(model.Cycle());
  EXPECT_TRUE(model.Cycle()->forever);
  EXPECT_TRUE(last.cycleChanged);
}

TEST(ExecutionModel, HoldToRunWaitsUntilPressedAndStopsOnRelease) {
  ExecutionModel model;
  // Must be on before the start: the run then begins in the waiting state and reports that through
  // holdToRunWait, which is an optional because most changes do not touch it.
  model.SetHoldToRunMode(true);
  ExecutionChanges changes;
  ASSERT_EQ(StartOutcome::Started, model.Start(Counted(1), {L"T_ROB1"}, changes));
  EXPECT_EQ(std::optional<bool>(true), changes.holdToRunWait);
  EXPECT_TRUE(model.Waiting());
  // Ten ticks pass without a step, while the single tick after Pressed moves the pointer to 1.
  for (int i = 0; i < 10; ++i) model.Tick(changes);
  EXPECT_EQ(0u, model.ProgramPointer(L"T_ROB1"));  // nothing moves while waiting

  ExecutionChanges pressed;
  EXPECT_EQ(ExecutionRefusal::None, model.HoldToRun(HoldToRunCommand::Pressed, pressed));
  EXPECT_EQ(std::optional<bool>(false), pressed.holdToRunWait);
  EXPECT_FALSE(model.Waiting());
  model.Tick(pressed);
  EXPECT_EQ(1u, model.ProgramPointer(L"T_ROB1"));

  ExecutionChanges released;
  // Letting go ends the run and does not return it to waiting; the task reports the same Stop info
  // as after an explicit stop.
  EXPECT_EQ(ExecutionRefusal::None, model.HoldToRun(HoldToRunCommand::Released, released));
  EXPECT_FALSE(model.Running());
  EXPECT_EQ(ExecutionInfoWord::Stop, released.events.at(0).info);
}

// The readers: what each accepts and what it refuses.
struct StartText {
  // Serves as the test's name suffix, so it must be unique and made only of letters, digits or
  // underscores, as gtest demands.
  const char* name;
  std::wstring args;
  // The grammar depends on the software level, so the same text can be accepted at one level and
  // refused at another.
  SoftwareLevel level;
  bool accepted;
};

class StartArgsTest : public ::testing::TestWithParam<StartText> {};

TEST_P(StartArgsTest, ReadsTheGrammar) {
  const StartText& c = GetParam();
  // Checks only whether the text is accepted, not the values read from it.
  EXPECT_EQ(c.accepted, ReadStartRequest(c.args, c.level).has_value()) << c.name;
}

// Most refused texts differ from the plain one in a single point, so each names the rule it
// breaks. Undefined is a valid cycle at the newest level only, and 32768 is one above the largest
// count. The two flags are optional but have a fixed order, and nothing may follow them. Blanks at
// either end are allowed. The reader expects the spelling Continous, so it must stay as it is.
INSTANTIATE_TEST_SUITE_P(
    Texts, StartArgsTest,
    ::testing::Values(
        StartText{"Plain", L"-RegainMode Enter -ExecMode Continous -Cycle 1 -Condition None", SoftwareLevel::Newest, true},
        StartText{"Everything",
                  L" -RegainMode Regain -ExecMode StepIn -Cycle Forever -Condition CallChain -StopAtBreakPoint "
                  L"-AllTasksByTSP ",
                  SoftwareLevel::Newest, true},
        StartText{"AsIsOlder", L"-RegainMode Clear -ExecMode StepWise -Cycle AsIs -Condition None", SoftwareLevel::Older,
                  true},
        StartText{"UndefinedNewest", L"-RegainMode Enter -ExecMode Continous -Cycle Undefined -Condition None",
                  SoftwareLevel::Newest, true},
        StartText{"UndefinedOlder", L"-RegainMode Enter -ExecMode Continous -Cycle Undefined -Condition None",
                  SoftwareLevel::Older, false},
        StartText{"CountTooLarge", L"-RegainMode Enter -ExecMode Continous -Cycle 32768 -Condition None",
                  SoftwareLevel::Newest, false},
        StartText{"UnknownRegain", L"-RegainMode Continue -ExecMode Continous -Cycle 1 -Condition None",
                  SoftwareLevel::Newest, false},
        StartText{"UnknownMode", L"-RegainMode Enter -ExecMode StepOut -Cycle 1 -Condition None", SoftwareLevel::Newest,
                  false},
        StartText{"MissingCondition", L"-RegainMode Enter -ExecMode Continous -Cycle 1", SoftwareLevel::Newest, false},
        StartText{"FlagsOutOfOrder",
                  L"-RegainMode Enter -ExecMode Continous -Cycle 1 -Condition None -AllTasksByTSP -StopAtBreakPoint",
                  SoftwareLevel::Newest, false},
        StartText{"Leftover", L"-RegainMode Enter -ExecMode Continous -Cycle 1 -Condition None x",
                  SoftwareLevel::Newest, false},
        StartText{"Empty", L"", SoftwareLevel::Newest, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExecutionArgs, ReadStopCycleAndHoldToRun) {
  EXPECT_EQ(StopMode::Instruction, ReadStopRequest(L"-StopMode Instruction")->mode);
  EXPECT_TRUE(ReadStopRequest(L"-StopMode Cycle -AllTasksByTSP")->allTasks);
  EXPECT_FALSE(ReadStopRequest(L"-StopMode Halt").has_value());
  EXPECT_FALSE(ReadStopRequest(L"-StopMode Stop -AllTasksByTSP x").has_value());

  // Once is read as a count of 1, with no kind of its own.
  EXPECT_EQ(1u, ReadCycleSetting(L"Once")->count);
  EXPECT_EQ(CycleChoice::Kind::Forever, ReadCycleSetting(L"Forever")->kind);
  // The largest count accepted, here with blanks around it; the next line shows that one more is
  // refused.
  EXPECT_EQ(32767u, ReadCycleSetting(L" 32767 ")->count);
  EXPECT_FALSE(ReadCycleSetting(L"32768").has_value());
  // AsIs and Undefined are accepted in a start request but not here, where the text has to name a
  // cycle to store.
  EXPECT_FALSE(ReadCycleSetting(L"AsIs").has_value());
  EXPECT_FALSE(ReadCycleSetting(L"Undefined").has_value());
  EXPECT_FALSE(ReadCycleSetting(L"").has_value());
  EXPECT_FALSE(ReadCycleSetting(L"-1").has_value());

  EXPECT_EQ(HoldToRunCommand::Held, ReadHoldToRunCommand(L"-cmd held"));
  EXPECT_EQ(HoldToRunCommand::Released, ReadHoldToRunCommand(L"-cmd released"));
  // The command words are matched with case, so the capital P is enough for a refusal.
  EXPECT_FALSE(ReadHoldToRunCommand(L"-cmd Pressed").has_value());
  EXPECT_FALSE(ReadHoldToRunCommand(L"-cmd").has_value());
}

TEST(ExecutionEventTexts, CycleAndHoldToRunTexts) {
  // A cycle that was never set has two texts: Undefined at the newest level, and Once at the older
  // level, whose start requests do not accept Undefined either.
  EXPECT_EQ(L"Undefined", CycleText(std::nullopt, SoftwareLevel::Newest));
  EXPECT_EQ(L"Once", CycleText(std::nullopt, SoftwareLevel::Older));
  EXPECT_EQ(L"Forever", CycleText(CycleValue{true, 0}, SoftwareLevel::Newest));
  // A count of 1 is written as a word and not as a digit, matching what ReadCycleSetting reads
  // back. Larger counts are plain numbers.
  EXPECT_EQ(L"Once", CycleText(CycleValue{false, 1}, SoftwareLevel::Newest));
  EXPECT_EQ(L"12", CycleText(CycleValue{false, 12}, SoftwareLevel::Older));
  EXPECT_EQ(L"-HdTREvent WaitEntered", HoldToRunEventText(true));
  EXPECT_EQ(L"-HdTREvent WaitLeft", HoldToRunEventText(false));
  EXPECT_EQ(L"-HdTRState Waiting", HoldToRunStateText(true));
  EXPECT_EQ(L"-HdTRState NotWaiting", HoldToRunStateText(false));
}

}  // namespace
}  // namespace rob::vc
