// The kelvo client's commands, run in this process with streams of their own:
// each command's output and exit code, and --json read back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/tools/EndToEndFixture.h"
#include "tools/kelvo/ComponentCalls.h"
#include "tools/kelvo/Failure.h"
#include "tools/kelvo/Kelvo.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo::testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using rob::vc::Selection;

struct KelvoRun {
  int code = -1;
  std::string out;
  std::string err;
  json Json() const { return json::parse(out); }
  // The lines of the output, each a JSON document.
  std::vector<json> JsonLines() const {
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) lines.push_back(json::parse(line));
    }
    return lines;
  }
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class KelvoCommandTest : public EndToEndTest {
 protected:
  // kelvo --url <this test's controller> args...
  KelvoRun Kelvo(std::vector<std::string> args, bool withUrl = true) {
    if (withUrl) args.insert(args.begin(), {"--url", Narrow(url)});
    args.insert(args.begin(), "kelvo");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    KelvoRun run;
    run.code = RunKelvo(static_cast<int>(argv.size()), argv.data(), out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
  }

  // Runs a watch while the cell keeps changing a selection, until it ends.
  KelvoRun WatchWhileChanging(std::vector<std::string> args) {
    std::atomic<bool> done{false};
    std::thread cell([&] {
      bool on = true;
      while (!done.load()) {
        controller->SelectTask(L"T_VISION", on ? Selection::On : Selection::Off);
        on = !on;
        std::this_thread::sleep_for(20ms);
      }
    });
    KelvoRun run = Kelvo(std::move(args));
    done.store(true);
    cell.join();
    return run;
  }

  json ExpectedTasks() {
    json list = json::array();
    for (const Task& t : TasksOf(*controller)) {
      static const char* const kStates[] = {"On", "Off", "NA"};
      list.push_back({{"name", Narrow(t.name)}, {"state", kStates[t.state]}, {"motion", t.motion}});
    }
    return list;
  }
};

TEST_F(KelvoCommandTest, HelpOfTheProgramAndOfEachCommand) {
  const KelvoRun program = Kelvo({"--help"}, false);
  EXPECT_EQ(0, program.code);
  for (const char* word : {"Usage: kelvo", "--url", "--class", "--async", "--json", "pgmmem", "tasks", "select",
                           "watch", "demo"}) {
    EXPECT_TRUE(Contains(program.out, word)) << word << " missing in\n" << program.out;
  }
  const std::vector<std::pair<std::string, std::string>> commands = {
      {"pgmmem", "program memory"}, {"tasks", "--page"}, {"select", "TASK"}, {"watch", "--count"}, {"demo", "tour"}};
  for (const auto& [command, word] : commands) {
    const KelvoRun help = Kelvo({command, "--help"}, false);
    EXPECT_EQ(0, help.code) << command;
    EXPECT_TRUE(Contains(help.out, word)) << command << ":\n" << help.out;
  }
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
};

class KelvoUsageTest : public KelvoCommandTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(KelvoUsageTest, WrongCommandLineExitsWithTheUsageCode) {
  const KelvoRun run = Kelvo(GetParam().args);
  EXPECT_EQ(2, run.code);
  EXPECT_FALSE(run.err.empty());
  EXPECT_TRUE(run.out.empty()) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, KelvoUsageTest,
    ::testing::Values(UsageCase{"NoCommand", {}}, UsageCase{"UnknownCommand", {"reboot"}},
                      UsageCase{"ClassTooHigh", {"--class", "7", "pgmmem"}},
                      UsageCase{"ClassZero", {"--class", "0", "pgmmem"}},
                      UsageCase{"SelectWithoutState", {"select", "T_ROB1"}},
                      UsageCase{"SelectBadState", {"select", "T_ROB1", "maybe"}},
                      UsageCase{"UnknownLevel", {"--level", "ancient", "tasks"}},
                      UsageCase{"LevelWithRegisteredChannel", {"--registered-channel", "--level", "older", "tasks"}},
                      UsageCase{"CellChangesWithRegisteredChannel",
                                {"--registered-channel", "watch", "--cell-changes", "10"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KelvoCommandTest, PgmMemAsATableAndAsJsonSynchronouslyAndAsynchronously) {
  controller->SetProgramMemory({2000000, 500000});
  const KelvoRun table = Kelvo({"pgmmem"});
  EXPECT_EQ(0, table.code) << table.err;
  EXPECT_TRUE(Contains(table.out, "total  2000000")) << table.out;
  EXPECT_TRUE(Contains(table.out, "used   500000   25.0 %")) << table.out;
  EXPECT_TRUE(Contains(table.out, "free   1500000")) << table.out;

  for (const bool async : {false, true}) {
    std::vector<std::string> args = {"pgmmem", "--json"};
    if (async) args.insert(args.begin(), "--async");
    const KelvoRun run = Kelvo(args);
    ASSERT_EQ(0, run.code) << run.err;
    const json doc = run.Json();
    EXPECT_EQ(2000000u, doc["total"]);
    EXPECT_EQ(500000u, doc["used"]);
    EXPECT_EQ(1500000u, doc["free"]);
    EXPECT_EQ(Narrow(url), doc["url"]);
  }
}

struct TasksCase {
  const char* name;
  std::vector<std::string> options;      // before the command
  std::vector<std::string> pageOptions;  // after it
  int pages;
};

class KelvoTasksTest : public KelvoCommandTest, public ::testing::WithParamInterface<TasksCase> {};

TEST_P(KelvoTasksTest, EveryTaskOfEveryPage) {
  const TasksCase& c = GetParam();
  FillPanel(11);
  std::vector<std::string> args = c.options;
  args.push_back("tasks");
  args.insert(args.end(), c.pageOptions.begin(), c.pageOptions.end());
  args.push_back("--json");
  const KelvoRun json = Kelvo(args);
  ASSERT_EQ(0, json.code) << json.err;
  const nlohmann::json doc = json.Json();
  EXPECT_EQ(c.pages, doc["pages"]);
  EXPECT_EQ(ExpectedTasks(), doc["tasks"]);
  EXPECT_EQ(controller->ChangeCount(), doc["changeCount"]);

  args.pop_back();
  const KelvoRun table = Kelvo(args);
  ASSERT_EQ(0, table.code) << table.err;
  EXPECT_TRUE(Contains(table.out, "11 tasks in " + std::to_string(c.pages))) << table.out;
  EXPECT_TRUE(Contains(table.out, "11  TASK11  Off    yes")) << table.out;
  EXPECT_TRUE(Contains(table.out, "3   TASK3   NA     yes")) << table.out;
  EXPECT_TRUE(Contains(table.out, "1   TASK1   On     yes")) << table.out;
}

INSTANTIATE_TEST_SUITE_P(Modes, KelvoTasksTest,
                         ::testing::Values(TasksCase{"DefaultPages", {}, {}, 3}, TasksCase{"Async", {"--async"}, {}, 3},
                                           TasksCase{"PagesOfFour", {}, {"--page", "4"}, 3},
                                           TasksCase{"AllAtOnceAsync", {"--async"}, {"--page", "-1"}, 1},
                                           TasksCase{"OlderLevelVersion3", {"--class", "3", "--level", "older"}, {}, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KelvoCommandTest, SelectChangesTheControllerAndReportsItsRefusals) {
  KelvoRun run = Kelvo({"select", "T_ROB2", "on"});
  EXPECT_EQ(0, run.code) << run.err;
  EXPECT_TRUE(Contains(run.out, "T_ROB2 selected")) << run.out;
  EXPECT_EQ(Selection::On, controller->Tasks()[1].selection);

  run = Kelvo({"--async", "select", "T_ROB2", "off", "--json"});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_EQ("Off", run.Json()["state"]);
  EXPECT_EQ("T_ROB2", run.Json()["task"]);
  EXPECT_EQ(Selection::Off, controller->Tasks()[1].selection);

  run = Kelvo({"select", "NOPE", "on", "--json"});
  EXPECT_EQ(1, run.code);
  EXPECT_TRUE(Contains(run.err, "Unknown task NOPE; RobKelvoImpl[739]; ")) << run.err;
  EXPECT_EQ("0xC0048415", run.Json()["error"]["hr"]);
  EXPECT_EQ("Unknown task NOPE; RobKelvoImpl[739]; ", run.Json()["error"]["text"]);

  run = Kelvo({"--async", "select", "T_SAFETY", "on"});
  EXPECT_EQ(1, run.code);
  EXPECT_TRUE(Contains(run.err, "(0xC0048416): Task T_SAFETY is not available for selection; ")) << run.err;
}

TEST_F(KelvoCommandTest, ClassVersion5AgainstTheNewestLevelFailsWithTheComponentsText) {
  const KelvoRun run = Kelvo({"--class", "5", "tasks"});
  EXPECT_EQ(1, run.code);
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_TRUE(Contains(run.err, "UnpackTaskPanel - Could not parse out element 1:RobKelvoImpl[609]; "
                                "RobKelvoImpl[529]; RobKelvoImpl[479]; "))
      << run.err;
}

TEST_F(KelvoCommandTest, WatchPrintsEachEventDecodedUntilTheCount) {
  const KelvoRun run = WatchWhileChanging({"watch", "--count", "3", "--timeout", "60", "--json"});
  ASSERT_EQ(0, run.code) << run.err;
  const std::vector<json> events = run.JsonLines();
  ASSERT_EQ(3u, events.size()) << run.out;
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(i + 1, events[i]["event"]);
    EXPECT_EQ("0x00000000", events[i]["status"]);
    ASSERT_EQ(8u, events[i]["tasks"].size());
    EXPECT_EQ("T_VISION", events[i]["tasks"][4]["name"]);
    EXPECT_FALSE(events[i].contains("error"));
  }
  EXPECT_LT(events[0]["eventId"].get<unsigned>(), events[2]["eventId"].get<unsigned>());

  const KelvoRun table = WatchWhileChanging({"--async", "watch", "--count", "1", "--timeout", "60"});
  ASSERT_EQ(0, table.code) << table.err;
  EXPECT_TRUE(Contains(table.out, "Watching task panel events of " + Narrow(url))) << table.out;
  EXPECT_TRUE(Contains(table.out, "event 1  id ")) << table.out;
  EXPECT_TRUE(Contains(table.out, "T_VISION")) << table.out;
  EXPECT_TRUE(Contains(table.out, "Unsubscribed after 1 event")) << table.out;
}

TEST_F(KelvoCommandTest, WatchWithCellChangesHasEventsOfItsOwnAndLeavesThePanelAsItWas) {
  const std::vector<Task> before = TasksOf(*controller);
  const KelvoRun run = Kelvo({"watch", "--count", "2", "--cell-changes", "20", "--timeout", "60", "--json"});
  ASSERT_EQ(0, run.code) << run.err;
  const std::vector<json> events = run.JsonLines();
  ASSERT_EQ(2u, events.size()) << run.out;
  // The cell switches the first task that can be selected: T_ROB1, On at first.
  EXPECT_EQ("Off", events[0]["tasks"][0]["state"]);
  EXPECT_EQ("On", events[1]["tasks"][0]["state"]);
  EXPECT_EQ(before, TasksOf(*controller));
}

TEST_F(KelvoCommandTest, WatchEndsAtItsTimeOutAndTellsEventsItCouldNotDecode) {
  KelvoRun run = Kelvo({"watch", "--count", "1", "--timeout", "1"});
  EXPECT_EQ(3, run.code);
  EXPECT_TRUE(Contains(run.err, "timed out after 1 s with 0 of 1 events")) << run.err;

  run = WatchWhileChanging({"--class", "5", "watch", "--count", "1", "--timeout", "60", "--json"});
  EXPECT_EQ(1, run.code);
  const std::vector<json> events = run.JsonLines();
  ASSERT_EQ(1u, events.size()) << run.out;
  EXPECT_EQ("0x80004005", events[0]["error"]["hr"]);
  EXPECT_TRUE(Contains(events[0]["error"]["text"], "Could not parse out element 1:RobKelvoImpl[609]; "));
}

TEST_F(KelvoCommandTest, DemoTakesTheTourAndLeavesThePanelAsItWas) {
  const std::vector<Task> before = TasksOf(*controller);
  const KelvoRun run = Kelvo({"demo", "--json"});
  ASSERT_EQ(0, run.code) << run.err;
  const json doc = run.Json();
  std::vector<std::string> steps;
  for (const json& step : doc["steps"]) steps.push_back(step["step"]);
  const std::vector<std::string> expected = {"bind",     "memory", "task panel", "subscribe", "deselect",
                                             "event",    "read",   "select",     "event",     "unsubscribe"};
  EXPECT_EQ(expected, steps);
  EXPECT_EQ("T_ROB1", doc["steps"][4]["task"]);
  EXPECT_EQ("Off", doc["steps"][6]["state"]);
  EXPECT_EQ(before, TasksOf(*controller));

  const KelvoRun table = Kelvo({"--async", "demo"});
  ASSERT_EQ(0, table.code) << table.err;
  EXPECT_TRUE(Contains(table.out, "[1] bind")) << table.out;
  EXPECT_TRUE(Contains(table.out, "[10] unsubscribe")) << table.out;
  EXPECT_TRUE(Contains(table.out, "Done: T_ROB1 is On again")) << table.out;
}

// The component leaves the text of an earlier failure when the channel refuses
// a subscription; the client must not show that text as the refusal's.
TEST_F(KelvoCommandTest, SubscribeRefusedByTheChannelIsNotShownWithAnEarlierFailuresText) {
  SessionOptions options;
  options.url = Narrow(url);
  Session session(options);
  EXPECT_THROW(SelectTask(session, L"NOPE", true), ComponentFailure);
  controller->SetAnswering(false);
  auto events = EventQueue::Make();
  try {
    Subscribe(session, *events.get(), TaskPanelEvents);
    ADD_FAILURE() << "the subscription was not refused";
  } catch (const ComponentFailure& failure) {
    EXPECT_EQ("Subscribe", failure.step);
    EXPECT_EQ(HRESULT(0xA0048423), failure.hr);
    EXPECT_EQ("", failure.text);
  }
}

TEST_F(KelvoCommandTest, ControllerThatDoesNotAnswerFailsTheBinding) {
  controller->SetAnswering(false);
  const KelvoRun run = Kelvo({"pgmmem"});
  EXPECT_EQ(1, run.code);
  EXPECT_TRUE(Contains(run.err, "Init failed")) << run.err;
  EXPECT_TRUE(Contains(run.err, "Init - Could not connect to controller:RobKelvoImpl[210]; ")) << run.err;
}

}  // namespace
}  // namespace rob::kelvo::testing
