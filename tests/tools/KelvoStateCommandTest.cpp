// kelvo status and kelvo watch --type: the controller's state as a table and as
// JSON, both ways of sending; every type the controller produces events of,
// decoded by the component; several types at once; the refusals.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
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
using nlohmann::json;
using rob::vc::Selection;
using rob::vc::SyncPointer;

// Checks what the client reports about a controller's state, either asked for once with status or
// followed with watch. Status tests set a state on the controller and compare the printed values
// with it. Watch tests need events while the client blocks, so WhileProducing() changes the
// controller from a second thread until the command returns. Options such as --async or --class
// have to stand in front of the command in the argument list.
class KelvoStateCommandTest : public EndToEndTest {
 protected:
  KelvoRun Kelvo(std::vector<std::string> args) {
    args.insert(args.begin(), {"--simulate", "--url", Narrow(url)});
    return RunKelvoWith(std::move(args));
  }

  // Runs kelvo while produce() makes an event now and then, until it ends.
  KelvoRun WhileProducing(std::vector<std::string> args, const std::function<void()>& produce) {
    std::atomic<bool> done{false};
    // produce() runs on this thread only, so the counters and flags its lambda captures need no
    // lock as long as the test leaves them alone until the join.
    std::thread cell([&] {
      while (!done.load()) {
        produce();
        std::this_thread::sleep_for(20ms);
      }
    });
    KelvoRun run = Kelvo(std::move(args));
    // Set once the client has returned; the join then waits for at most one more produce() and its
    // 20 ms sleep, and keeps the captured locals alive until the thread is done.
    done.store(true);
    cell.join();
    return run;
  }
};

// The parameter says whether --async is put before the command.
class KelvoStatusTest : public KelvoStateCommandTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KelvoStatusTest, ShowsEveryStateAsATableAndAsJson) {
  // Only one of the two sync states is switched on, so an output that mixed them up would fail.
  controller->SetSyncState(SyncPointer::Tasks, true);
  std::vector<std::string> mode;
  if (GetParam()) mode.push_back("--async");

  std::vector<std::string> args = mode;
  args.insert(args.end(), {"status", "--json"});
  KelvoRun run = Kelvo(args);
  ASSERT_EQ(0, run.code) << run.err;
  const json status = run.Json();
  EXPECT_EQ("stopped", status["execution"]);
  EXPECT_EQ("on", status["motionTasksSync"]);
  EXPECT_EQ("off", status["motionPointersSync"]);
  EXPECT_EQ(controller->GetProgramMemory().total, status["programMemory"]["total"]);
  ASSERT_EQ(controller->Tasks().size(), status["tasks"].size());
  EXPECT_EQ("T_ROB1", status["tasks"][0]["name"]);

  args = mode;
  args.push_back("status");
  run = Kelvo(args);
  ASSERT_EQ(0, run.code) << run.err;
  // Labels are padded to 22 characters: "motion pointers sync" has 20 and gets two blanks,
  // "execution" has 9 and gets thirteen.
  EXPECT_TRUE(Contains(run.out, "execution             stopped")) << run.out;
  EXPECT_TRUE(Contains(run.out, "motion tasks sync     on")) << run.out;
  EXPECT_TRUE(Contains(run.out, "motion pointers sync  off")) << run.out;
  EXPECT_TRUE(Contains(run.out, "T_CONVEYOR")) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Modes, KelvoStatusTest, ::testing::Bool());

TEST_F(KelvoStateCommandTest, WatchDecodesExecutionStateChangesOfBothTypes) {
  bool on = true;
  const KelvoRun run = WhileProducing(
      {"watch", "--type", "exec-state-change,exec-state-change2", "--count", "4", "--timeout", "60", "--json"}, [&] {
        // Alternates between on and off so that each call really changes the selection.
        controller->SelectTask(L"T_VISION", on ? Selection::On : Selection::Off);
        on = !on;
      });
  ASSERT_EQ(0, run.code) << run.err;
  const std::vector<json> events = run.JsonLines();
  ASSERT_EQ(4u, events.size()) << run.out;
  std::set<std::string> types;
  for (const json& e : events) {
    types.insert(e["type"]);
    // Asserted before the element at index 4 is read; each event carries the states of all eight
    // tasks, not just of the changed one.
    ASSERT_EQ(8u, e["states"].size()) << e;
    EXPECT_EQ(8, e["count"]);
    EXPECT_EQ("T_VISION", e["states"][4]["task"]);
    EXPECT_FALSE(e.contains("error")) << e;
  }
  // Both types have to be among the four events; four of a single type would fail here.
  EXPECT_EQ((std::set<std::string>{"exec-state-change", "exec-state-change2"}), types);
}

TEST_F(KelvoStateCommandTest, WatchDecodesBuildLogAndProgramChanges) {
  int step = 0;
  const KelvoRun run = WhileProducing(
      {"watch", "--type", "build-log,program-change", "--count", "4", "--timeout", "60", "--json"}, [&] {
        // Rotates through three kinds of change. If each call makes one event, any four in a row
        // cover all three, wherever the watch begins: from step 1 they are module, load, build
        // log, module.
        switch (step++ % 3) {
          case 0: controller->BuildTask(L"T_PLC"); break;
          case 1: controller->ChangeModule(L"T_ROB1", L"M1", {5, 1, 9, 20}, {5, 1, 12, 3}); break;
          default: controller->LoadProgram(L"T_ROB2"); break;
        }
      });
  ASSERT_EQ(0, run.code) << run.err;
  const std::vector<json> events = run.JsonLines();
  ASSERT_EQ(4u, events.size()) << run.out;
  bool sawBuildLog = false, sawModule = false, sawLoad = false;
  for (const json& e : events) {
    EXPECT_FALSE(e.contains("error")) << e;
    if (e["type"] == "build-log") {
      EXPECT_EQ("T_PLC", e["task"]);
      sawBuildLog = true;
    } else if (e["change"] == "module") {
      EXPECT_EQ("M1", e["module"]);
      EXPECT_EQ(12, e["newExt"]["end"]["line"]);
      // A module change raises the count by exactly one over the count it reports as previous.
      EXPECT_EQ(e["changeCount"].get<unsigned>() - 1, e["prevChangeCount"].get<unsigned>());
      sawModule = true;
    } else {
      EXPECT_EQ("program-load", e["change"]);
      EXPECT_EQ("T_ROB2", e["task"]);
      sawLoad = true;
    }
  }
  EXPECT_TRUE(sawBuildLog && sawModule && sawLoad) << run.out;

  // The same event without --json: a heading line, then a sentence for the event.
  const KelvoRun table = WhileProducing({"watch", "--type", "build-log", "--count", "1", "--timeout", "60"},
                                        [&] { controller->BuildTask(L"T_PLC"); });
  ASSERT_EQ(0, table.code) << table.err;
  EXPECT_TRUE(Contains(table.out, "Watching build-log events of ")) << table.out;
  EXPECT_TRUE(Contains(table.out, "build-log: build log of T_PLC changed")) << table.out;
}

TEST_F(KelvoStateCommandTest, WatchRefusesAnUnknownTypeAndShowsTheComponentsRefusal) {
  // One unknown name refuses the whole list, even after a known one, and does so as a usage error
  // with code 2.
  KelvoRun run = Kelvo({"watch", "--type", "task-panel,nope"});
  EXPECT_EQ(2, run.code);
  EXPECT_TRUE(Contains(run.err, "unknown event type \"nope\"")) << run.err;

  // Here the type is known to the client and the component refuses the subscription, hence code 1.
  // The timeout of one second bounds the wait should the subscription be accepted.
  run = Kelvo({"--class", "1", "watch", "--type", "program-change", "--count", "1", "--timeout", "1"});
  EXPECT_EQ(1, run.code);
  EXPECT_TRUE(Contains(run.err, "Subscribe. The given subscription is supported from OV5.06.")) << run.err;
  run = Kelvo({"--class", "4", "watch", "--type", "exec-state-change2", "--count", "1", "--timeout", "1"});
  EXPECT_EQ(1, run.code);
  EXPECT_TRUE(Contains(run.err, "Subscribe. The given subscription is supported from OV5.09.")) << run.err;
}

}  // namespace
}  // namespace rob::kelvo::testing
