// The kelvo client's execution commands (start, stop, reset-pp, cycle, htr),
// run in this process against the test's virtual controller: their output,
// --json read back, and exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/tools/EndToEndFixture.h"
#include "tests/tools/KelvoRun.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo::testing {
namespace {

using namespace std::chrono_literals;

// Drives the client's commands in-process and checks each result from two sides: what the client
// returned and what the virtual controller itself reports. Kelvo() builds each command line, and
// run.code is usually asserted before the output is parsed, since parsing throws on text that
// isn't JSON. Commands share one controller within a test, so their order matters: a start needs a
// stopped program, and reset-pp is refused while one runs. The parameterized classes below reuse
// this fixture for event watching and for wrong command lines.
class KelvoExecutionTest : public EndToEndTest {
 protected:
  void SetUp() override {
    EndToEndTest::SetUp();
    controller->SetExecutionTick(1ms);
  }
  // Ends a run the test left going, for instance after a failed ASSERT returned early. The exit
  // code is ignored, as many tests finish with the program already stopped.
  void TearDown() override { Kelvo({"stop"}); }

  // kelvo --simulate --url <this test's controller> [options before the command] args...
  KelvoRun Kelvo(std::vector<std::string> args, std::vector<std::string> before = {}) {
    // Both inserts go to the front, so the later one ends up first: {"stop"} with {"--async"}
    // becomes --simulate --url <url> --async stop.
    args.insert(args.begin(), before.begin(), before.end());
    args.insert(args.begin(), {"--simulate", "--url", Narrow(url)});
    return RunKelvoWith(std::move(args));
  }
  // Waits until the controller is no longer running (false when it keeps running).
  bool EndsByItself() {
    // Polls at most 10000 times with 1 ms sleeps, so a run that never ends costs at least ten
    // seconds. The state is read again after the loop, so a run ending during the last sleep still
    // counts.
    for (int i = 0; i < 10000 && controller->ExecutionRunning(); ++i) std::this_thread::sleep_for(1ms);
    return !controller->ExecutionRunning();
  }
};

TEST_F(KelvoExecutionTest, StartStopAndResetSynchronouslyAndAsynchronously) {
  // Each pass must leave the program stopped, or the start of the asynchronous pass would be
  // refused as already running.
  for (const bool async : {false, true}) {
    const std::vector<std::string> before = async ? std::vector<std::string>{"--async"} : std::vector<std::string>{};
    KelvoRun run = Kelvo({"start", "--cycle", "forever", "--regain", "regain", "--precheck", "call-chain"}, before);
    ASSERT_EQ(0, run.code) << run.err;
    EXPECT_TRUE(Contains(run.out, "Started on " + Narrow(url) + ": continuous, cycle forever, regain regain")) << run.out;
    EXPECT_TRUE(controller->ExecutionRunning());

    run = Kelvo({"stop", "--mode", "instruction", "--all-tasks", "--json"}, before);
    ASSERT_EQ(0, run.code) << run.err;
    const nlohmann::json stopped = run.Json();
    EXPECT_EQ(true, stopped["stopped"]);
    EXPECT_EQ("instruction", stopped["mode"]);
    EXPECT_EQ(true, stopped["allTasks"]);
    // Checked without waiting: the stop must have taken effect by the time the command returns, in
    // both modes.
    EXPECT_FALSE(controller->ExecutionRunning());

    run = Kelvo({"reset-pp", "--json"}, before);
    ASSERT_EQ(0, run.code) << run.err;
    EXPECT_EQ(true, run.Json()["reset"]);
    EXPECT_EQ(0u, controller->ProgramPointer(L"T_ROB1"));
  }
}

TEST_F(KelvoExecutionTest, ARunOfTwoCyclesEndsByItself) {
  const KelvoRun run = Kelvo({"start", "--cycle", "2", "--mode", "continuous", "--json"});
  ASSERT_EQ(0, run.code) << run.err;
  const nlohmann::json doc = run.Json();
  EXPECT_EQ(true, doc["started"]);
  // The start command reports its cycle as text, even for a number; the cycle command reports a
  // plain number instead.
  EXPECT_EQ("2", doc["cycle"]);
  EXPECT_EQ("continuous", doc["mode"]);
  EXPECT_EQ(false, doc["allTasks"]);
  // The start returns without waiting for the two cycles, so the end has to be awaited here.
  EXPECT_TRUE(EndsByItself());
}

TEST_F(KelvoExecutionTest, RefusalsPrintTheLastErrorTextAndExitWithOne) {
  // An endless run keeps the program running for all the refusals that follow; a finite one could
  // end between two commands.
  ASSERT_EQ(0, Kelvo({"start", "--cycle", "forever"}).code);
  KelvoRun run = Kelvo({"start"});
  EXPECT_EQ(1, run.code);
  EXPECT_TRUE(Contains(run.err, "Start3 failed (0xC0048452): The program is already running")) << run.err;
  run = Kelvo({"start", "--json"});
  EXPECT_EQ(1, run.code);
  // With --json the error goes to the standard output as error.text, including the trace that
  // follows the message. Without it the text goes to run.err, as checked above.
  EXPECT_EQ("The program is already running; RobKelvoImpl[2238]; ", run.Json()["error"]["text"]);
  run = Kelvo({"reset-pp", "--json"});
  EXPECT_EQ(1, run.code);
  EXPECT_EQ("Not allowed while the program is running; RobKelvoImpl[1209]; ", run.Json()["error"]["text"]);
  // Stopped first, so that the next refusal comes from the cycle number and not from a running
  // program.
  ASSERT_EQ(0, Kelvo({"stop"}).code);

  // The command line accepts 40000 and the component refuses it, hence exit code 1; a word such as
  // "twice" is refused earlier, with code 2.
  run = Kelvo({"start", "--cycle", "40000", "--json"});
  EXPECT_EQ(1, run.code);
  EXPECT_EQ("Start - Invalid cycle 40000:RobKelvoImpl[2188]; ", run.Json()["error"]["text"]);
  run = Kelvo({"start", "--cycle", "as-is"}, {"--class", "1"});
  EXPECT_EQ(0, run.code) << run.err;  // Start reaches Start3 of the same object
  ASSERT_EQ(0, Kelvo({"stop"}).code);
  run = Kelvo({"start", "--all-tasks"}, {"--class", "2"});
  EXPECT_EQ(1, run.code);
  EXPECT_TRUE(Contains(run.err, "does not offer IRobExecution3")) << run.err;
}

TEST_F(KelvoExecutionTest, CycleReadsAndSets) {
  KelvoRun run = Kelvo({"cycle"});
  ASSERT_EQ(0, run.code) << run.err;
  // Nothing has set a cycle in this test yet, so this read has to come before the sets below.
  EXPECT_TRUE(Contains(run.out, "Cycle of " + Narrow(url) + ": undefined")) << run.out;
  EXPECT_EQ("undefined", Kelvo({"cycle", "--json"}).Json()["cycle"]);

  run = Kelvo({"cycle", "5"}, {"--async"});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_TRUE(Contains(run.out, "set to 5")) << run.out;
  // A count comes back as a JSON number, while forever, once and undefined come back as words.
  EXPECT_EQ(5, Kelvo({"cycle", "--json"}, {"--async"}).Json()["cycle"]);
  ASSERT_EQ(0, Kelvo({"cycle", "forever"}).code);
  EXPECT_EQ("forever", Kelvo({"cycle", "--json"}).Json()["cycle"]);
  ASSERT_EQ(0, Kelvo({"cycle", "once"}).code);
  EXPECT_EQ("once", Kelvo({"cycle", "--json"}).Json()["cycle"]);

  run = Kelvo({"cycle", "40000"});
  EXPECT_EQ(1, run.code);
  EXPECT_TRUE(Contains(run.err, "SetCycle - Bad cycle 40000")) << run.err;
}

TEST_F(KelvoExecutionTest, HoldToRunWaitsUntilPressedAndReleaseStops) {
  // Sent before hold-to-run is switched on, to get the refusal.
  KelvoRun run = Kelvo({"htr", "pressed", "--json"});
  EXPECT_EQ(1, run.code);
  EXPECT_EQ("Hold-to-run is not on; RobKelvoImpl[1434]; ", run.Json()["error"]["text"]);

  controller->SetHoldToRunMode(true);
  EXPECT_EQ("NotWaiting", Kelvo({"htr", "state", "--json"}).Json()["state"]);
  // The start succeeds although the program then only waits: the state goes from NotWaiting to
  // waiting, and back once pressed is sent.
  ASSERT_EQ(0, Kelvo({"start", "--cycle", "forever"}).code);
  run = Kelvo({"htr", "state"});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_TRUE(Contains(run.out, ": waiting")) << run.out;
  run = Kelvo({"htr", "pressed", "--json"}, {"--async"});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_EQ("pressed", run.Json()["command"]);
  EXPECT_EQ("NotWaiting", Kelvo({"htr", "state", "--json"}, {"--async"}).Json()["state"]);
  ASSERT_EQ(0, Kelvo({"htr", "released"}).code);
  EXPECT_FALSE(controller->ExecutionRunning());
}

// watch --type: each execution event type decoded by the component, while the
// cell keeps starting runs (through the controller's own request entry) until
// the watch has its events.
constexpr wchar_t kStartOnce[] = L"-RegainMode Enter -ExecMode Continous -Cycle 1 -Condition None";
// Three cycles let the watch see the count go down: 3, 2, then once.
constexpr wchar_t kStartThrice[] = L"-RegainMode Enter -ExecMode Continous -Cycle 3 -Condition None";

// One event type, the way the cell provokes it, and what the decoded events may say. The name
// becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct WatchCase {
  const char* name;
  const char* type;
  bool holdToRun;                      // the controller waits for hold-to-run
  const wchar_t* startArgs;            // of the starts repeated until the watch ends
  const char* field;                   // a field every decoded event has
  std::vector<std::string> values;     // the values that field may take
};

// The parameter comes through WithParamInterface because the fixture is already a gtest Test;
// TestWithParam would add a second Test base.
class KelvoWatchExecutionTest : public KelvoExecutionTest, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(KelvoWatchExecutionTest, DecodesEachEvent) {
  const WatchCase& c = GetParam();
  controller->SetHoldToRunMode(c.holdToRun);
  std::atomic<bool> done{false};
  std::thread cell([&] {
    // Starts are repeated because a single one could come before the watch has subscribed. A start
    // refused because the last run is still going does no harm, as the next round tries again.
    while (!done.load()) {
      controller->Handle(L"SET", L"Start", c.startArgs);
      // Ends the wait for hold-to-run, so that later starts can enter it again.
      if (c.holdToRun) controller->Handle(L"SET", L"HdTRCmd", L"-cmd released");
      std::this_thread::sleep_for(5ms);
    }
  });
  const KelvoRun run = Kelvo({"watch", "--type", c.type, "--count", "3", "--timeout", "60", "--json"});
  // The thread uses locals by reference and must be joined before they go. No ASSERT may stand
  // between its creation and the join: an early return would destroy a joinable thread and
  // terminate the process.
  done.store(true);
  cell.join();
  ASSERT_EQ(0, run.code) << run.err;
  const std::vector<nlohmann::json> lines = run.JsonLines();
  ASSERT_EQ(3u, lines.size()) << run.out;
  for (const nlohmann::json& line : lines) {
    EXPECT_FALSE(line.contains("error")) << line.dump();
    // Has to be an ASSERT, since reading a missing key of a const JSON object is undefined.
    ASSERT_TRUE(line.contains(c.field)) << line.dump();
    // Only membership is checked, not order, because the watch may begin in the middle of a run
    // and see, say, 2 before 3.
    EXPECT_NE(c.values.end(), std::find(c.values.begin(), c.values.end(), line[c.field].get<std::string>()))
        << line.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, KelvoWatchExecutionTest,
    ::testing::Values(WatchCase{"Execution", "execution", false, kStartOnce, "execution", {"Start", "Stop"}},
                      WatchCase{"ExecState", "exec-state", false, kStartOnce, "execution", {"running", "stopped"}},
                      WatchCase{"Cycle", "cycle", false, kStartThrice, "cycle", {"3", "2", "once"}},
                      WatchCase{"HoldToRun", "hold-to-run", true, kStartOnce, "holdToRun", {"wait-entered", "wait-left"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
};

class KelvoExecutionUsageTest : public KelvoExecutionTest, public ::testing::WithParamInterface<UsageCase> {};

// A wrong command line gives code 2, a message on the error stream only, and no effect on the
// controller.
TEST_P(KelvoExecutionUsageTest, WrongCommandLineExitsWithTheUsageCode) {
  const KelvoRun run = Kelvo(GetParam().args);
  EXPECT_EQ(2, run.code);
  EXPECT_FALSE(run.err.empty());
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_FALSE(controller->ExecutionRunning());
}

// Some words are valid elsewhere: start takes as-is for its cycle but the cycle command doesn't,
// and the controller's own word Enter is no --regain value in lower case.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, KelvoExecutionUsageTest,
    ::testing::Values(UsageCase{"StartUnknownMode", {"start", "--mode", "fast"}},
                      UsageCase{"StartUnknownRegain", {"start", "--regain", "enter"}},
                      UsageCase{"StartBadCycle", {"start", "--cycle", "twice"}},
                      UsageCase{"StartNegativeCycle", {"start", "--cycle", "-1"}},
                      UsageCase{"StopUnknownMode", {"stop", "--mode", "now"}},
                      UsageCase{"CycleAsIs", {"cycle", "as-is"}}, UsageCase{"CycleWord", {"cycle", "often"}},
                      UsageCase{"HoldToRunNoAction", {"htr"}}, UsageCase{"HoldToRunUnknown", {"htr", "push"}},
                      UsageCase{"WatchUnknownType", {"watch", "--type", "motion"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KelvoExecutionTest, HelpShowsTheCommands) {
  const KelvoRun program = Kelvo({"--help"});
  EXPECT_EQ(0, program.code);
  for (const char* word : {"start", "stop", "reset-pp", "cycle", "htr"}) {
    EXPECT_TRUE(Contains(program.out, word)) << word;
  }
  // Each command is paired with a text that its own help has to contain.
  for (const auto& [command, word] : std::vector<std::pair<std::string, std::string>>{
           {"start", "--stop-at-breakpoint"}, {"stop", "--all-tasks"}, {"reset-pp", "program pointer"},
           {"cycle", "CYCLE"}, {"htr", "released"}}) {
    const KelvoRun help = Kelvo({command, "--help"});
    EXPECT_EQ(0, help.code) << command;
    EXPECT_TRUE(Contains(help.out, word)) << command << ":\n" << help.out;
  }
}

}  // namespace
}  // namespace rob::kelvo::testing
