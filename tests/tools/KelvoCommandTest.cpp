// The kelvo client's commands, run in this process with streams of their own:
// each command's output and exit code, and --json read back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/tools/EndToEndFixture.h"
#include "tests/tools/KelvoRun.h"
#include "tools/kelvo/ComponentCalls.h"
#include "tools/kelvo/Failure.h"
#include "tools/kelvo/Kelvo.h"
#include "tools/kelvo/StopSignal.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo::testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using rob::vc::Selection;

// Runs kelvo in the test's own process against the controller object inherited from EndToEndTest.
// Tests therefore work from both sides: they set up or change the controller directly and look at
// what a command prints, or run a command and look at what it did to the controller. Both sides
// are tied together by the fixture's url.
class KelvoCommandTest : public EndToEndTest {
 protected:
  // kelvo --simulate --url <this test's simulated controller> args...
  KelvoRun Kelvo(std::vector<std::string> args, bool simulated = true) {
    // The prefix goes in front, so args may themselves begin with global options such as --async
    // before the command name. With simulated false the arguments pass unchanged, which the help
    // tests and the refusals of a missing --simulate need.
    if (simulated) args.insert(args.begin(), {"--simulate", "--url", Narrow(url)});
    return RunKelvoWith(std::move(args));
  }

  // Runs a watch while the cell keeps changing a selection, until it ends.
  KelvoRun WatchWhileChanging(std::vector<std::string> args) {
    // Written by the test's thread and read by the cell thread, hence atomic. The cell keeps
    // switching every 20 ms because the moment at which the watch subscribes is unknown; a single
    // change could come too early and leave the watch without an event. Which selection T_VISION
    // ends with depends on timing.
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
    // The thread must be joined before returning: its lambda refers to done on this stack frame,
    // and destroying a std::thread that is still joinable terminates the process.
    cell.join();
    return run;
  }

  // Builds, in the controller's own order, the array that tasks --json should give. It is read
  // from the controller at the time of the call, so call it after the panel has been filled.
  json ExpectedTasks() {
    json list = json::array();
    for (const Task& t : TasksOf(*controller)) {
      // Indexed by t.state, so the order must follow the numeric values: 0 is On, 1 is Off, 2 is
      // NA. A state added to the enumeration needs its name here too.
      static const char* const kStates[] = {"On", "Off", "NA"};
      list.push_back({{"name", Narrow(t.name)}, {"state", kStates[t.state]}, {"motion", t.motion}});
    }
    return list;
  }
};

TEST_F(KelvoCommandTest, HelpOfTheProgramAndOfEachCommand) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"help"}}) {
    const KelvoRun program = Kelvo(args, false);
    EXPECT_EQ(0, program.code);
    for (const char* word : {"Usage: kelvo", "--url", "--class", "--async", "--json", "--simulate", "--verbose",
                             "pgmmem", "tasks", "select", "watch", "demo", "help",
                             // the simulator's state, and the exit codes
                             "lives as long as the kelvo process", "select followed by a separate tasks run",
                             "3 no component, no controller channel", "130 Ctrl-C"}) {
      EXPECT_TRUE(Contains(program.out, word)) << word << " missing in\n" << program.out;
    }
  }
  // Each command is paired with a piece of text that its own help must contain, so help that falls
  // back to the general page is noticed.
  const std::vector<std::pair<std::string, std::string>> commands = {
      {"pgmmem", "program memory"}, {"tasks", "--page"}, {"select", "TASK"}, {"watch", "--count"}, {"demo", "tour"},
      // an option's accepted values and its default, a positional's kind of value
      {"search", "--output INT:INT in [0 - 15]=15"}, {"stop", "--mode TEXT:{cycle,instruction,stop}=stop"},
      {"cycle", "CYCLE TEXT:CYCLE"}};
  for (const auto& [command, word] : commands) {
    const KelvoRun help = Kelvo({command, "--help"}, false);
    EXPECT_EQ(0, help.code) << command;
    EXPECT_TRUE(Contains(help.out, "Usage: kelvo " + command)) << command << ":\n" << help.out;
    EXPECT_TRUE(Contains(help.out, word)) << command << ":\n" << help.out;
    // The global options, which every command takes too.
    EXPECT_TRUE(Contains(help.out, "GLOBAL OPTIONS")) << command << ":\n" << help.out;
    EXPECT_TRUE(Contains(help.out, "--simulate")) << command << ":\n" << help.out;
    EXPECT_TRUE(Contains(help.out, "--url")) << command << ":\n" << help.out;
    // The exit codes belong to the program's help alone and are not repeated for each command.
    EXPECT_FALSE(Contains(help.out, "Exit codes")) << command << ":\n" << help.out;
    // Both spellings must give the same text to the character, so "help tasks" equals "tasks
    // --help".
    EXPECT_EQ(help.out, Kelvo({"help", command}, false).out) << command;
  }
}

TEST_F(KelvoCommandTest, VersionIsTheProjectsVersion) {
  const KelvoRun run = Kelvo({"--version"}, false);
  EXPECT_EQ(0, run.code);
  EXPECT_EQ(std::string("kelvo ") + ROB_PROJECT_VERSION + "\n", run.out);
}

TEST_F(KelvoCommandTest, UnknownCommandNamesItselfAndListsTheCommands) {
  // The name is refused in the same words whether it stands as the command or as the argument of
  // help.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"reboot"}, {"help", "reboot"}}) {
    const KelvoRun run = Kelvo(args, false);
    EXPECT_EQ(2, run.code);
    EXPECT_TRUE(run.out.empty()) << run.out;
    // This checks the order of the names up to demo; the list may go on after it, as commands like
    // search and stop exist too.
    EXPECT_TRUE(Contains(run.err, "unknown command 'reboot'; the commands are: help, pgmmem, tasks, select, watch, status, demo"))
        << run.err;
  }
}

// One refused command line. The members are filled by position, so a case that gives says must
// spell out simulated before it.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  // False for the cases whose point is that an option such as --level or --cell-changes is refused
  // when --simulate is absent.
  bool simulated = true;
  const char* says = "";  // a part of the refusal that names what is wrong
};

class KelvoUsageTest : public KelvoCommandTest, public ::testing::WithParamInterface<UsageCase> {};

// A refusal must leave standard output empty, so a script that reads it never takes a usage
// message for a result.
TEST_P(KelvoUsageTest, WrongCommandLineExitsWithTheUsageCode) {
  const KelvoRun run = Kelvo(GetParam().args, GetParam().simulated);
  EXPECT_EQ(2, run.code);
  EXPECT_FALSE(run.err.empty());
  EXPECT_NE(std::string::npos, run.err.find(GetParam().says)) << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
}

// The numeric cases sit at or near the edges: class 0, page -2 where -1 still means everything at
// once, and output 16 where 15 is the highest. The name of each case becomes part of the test's
// name, so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, KelvoUsageTest,
    ::testing::Values(UsageCase{"NoCommand", {}}, UsageCase{"UnknownCommand", {"reboot"}},
                      UsageCase{"ClassTooHigh", {"--class", "7", "pgmmem"}},
                      UsageCase{"ClassZero", {"--class", "0", "pgmmem"}},
                      UsageCase{"SelectWithoutState", {"select", "T_ROB1"}},
                      UsageCase{"SelectBadState", {"select", "T_ROB1", "maybe"}},
                      UsageCase{"UnknownLevel", {"--level", "ancient", "tasks"}},
                      UsageCase{"UnknownOption", {"pgmmem", "--bogus"}},
                      UsageCase{"ArgumentTheCommandDoesNotTake", {"pgmmem", "extra"}},
                      UsageCase{"UrlInitRefuses", {"--url", "/a/b/c", "pgmmem"}},
                      UsageCase{"LevelWithoutSimulate", {"--level", "older", "tasks"}, false},
                      UsageCase{"CellChangesWithoutSimulate", {"watch", "--cell-changes", "10"}, false},
                      UsageCase{"PageBelowRange", {"tasks", "--page", "-2"}, true, "--page"},
                      UsageCase{"OutputAboveRange", {"search", "--output", "16"}, true, "--output"},
                      UsageCase{"CycleNoCount", {"cycle", "twice"}, true, "not once, forever or a count: twice"},
                      UsageCase{"StartCycleNoCount", {"start", "--cycle", "twice"}, true,
                                "not once, forever, as-is or a count: twice"},
                      UsageCase{"UnknownEventType", {"watch", "--type", "bogus"}, true,
                                "unknown event type \"bogus\""},
                      UsageCase{"UnknownStopMode", {"stop", "--mode", "soon"}, true, "soon"},
                      UsageCase{"HoldToRunWithoutAction", {"htr"}, true, "ACTION"},
                      UsageCase{"ModPosWithoutSubcommand", {"modpos"}, true, "subcommand"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KelvoCommandTest, PgmMemAsATableAndAsJsonSynchronouslyAndAsynchronously) {
  // The expected figures follow from these two: 500000 of 2000000 is 25.0 %, and 2000000 - 500000
  // leaves 1500000 free.
  controller->SetProgramMemory({2000000, 500000});
  const KelvoRun table = Kelvo({"pgmmem"});
  EXPECT_EQ(0, table.code) << table.err;
  EXPECT_TRUE(table.out.starts_with("Program memory of " + Narrow(url) + " (simulated)\n")) << table.out;
  EXPECT_TRUE(Contains(table.out, "total  2000000")) << table.out;
  EXPECT_TRUE(Contains(table.out, "used   500000   25.0 %")) << table.out;
  EXPECT_TRUE(Contains(table.out, "free   1500000")) << table.out;

  // The asynchronous path must give the same document as the synchronous one, so both passes share
  // the expectations.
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
    EXPECT_EQ(true, doc["simulated"]);
  }
}

// Whatever command made it, the human-readable output says "(simulated)" once,
// and every JSON document carries "simulated": true.
TEST_F(KelvoCommandTest, EveryOutputOfTheSimulatorSaysSoOnce) {
  const std::vector<std::vector<std::string>> commands = {
      {"pgmmem"}, {"tasks"}, {"select", "T_ROB2", "on"}, {"watch", "--count", "1", "--cell-changes", "20"}, {"demo"}};
  for (const std::vector<std::string>& command : commands) {
    const KelvoRun table = Kelvo(command);
    ASSERT_EQ(0, table.code) << command[0] << ": " << table.err;
    const std::size_t first = table.out.find("(simulated)");
    // The label has to stand in the first line. If it is missing, find returns npos, the largest
    // value, and this comparison fails as well.
    EXPECT_LT(first, table.out.find('\n')) << command[0] << ":\n" << table.out;
    EXPECT_EQ(std::string::npos, table.out.find("(simulated)", first + 1)) << command[0] << ":\n" << table.out;

    std::vector<std::string> args = command;
    args.push_back("--json");
    const KelvoRun scripted = Kelvo(args);
    ASSERT_EQ(0, scripted.code) << command[0] << ": " << scripted.err;
    // watch writes one JSON document per event, each on its own line, whereas the other commands
    // write a single document that is parsed whole.
    const std::vector<json> documents =
        command[0] == "watch" ? scripted.JsonLines() : std::vector<json>{scripted.Json()};
    ASSERT_FALSE(documents.empty()) << command[0];
    for (const nlohmann::json& document : documents) EXPECT_EQ(true, document["simulated"]) << command[0];
  }
  // A failed command still writes a JSON document, and that one carries the label too.
  const KelvoRun refused = Kelvo({"select", "NOPE", "on", "--json"});
  EXPECT_EQ(1, refused.code);
  EXPECT_EQ(true, refused.Json()["simulated"]);
}

// One way of reading the same panel of eleven tasks. The options are split in two because --async,
// --class and --level stand before the command name and --page after it.
struct TasksCase {
  const char* name;
  std::vector<std::string> options;      // before the command
  std::vector<std::string> pageOptions;  // after it
  // How many pages the eleven tasks take: pages of four give 4 + 4 + 3, so three, while --page -1
  // fetches all in one.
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
  // Reading the panel does not alter it, so the count taken from the controller after the run
  // still matches the one in the document.
  EXPECT_EQ(controller->ChangeCount(), doc["changeCount"]);

  // Drops --json, which was pushed last, to run the same command line again as a table.
  args.pop_back();
  const KelvoRun table = Kelvo(args);
  ASSERT_EQ(0, table.code) << table.err;
  EXPECT_TRUE(Contains(table.out, "11 tasks in " + std::to_string(c.pages))) << table.out;
  // The three rows cover the states Off, NA and On, and their exact spacing checks the column
  // widths: TASK3 is padded to the width of TASK11. Row 11 appears only if the last page was read.
  EXPECT_TRUE(Contains(table.out, "11  TASK11  Off    yes")) << table.out;
  EXPECT_TRUE(Contains(table.out, "3   TASK3   NA     yes")) << table.out;
  EXPECT_TRUE(Contains(table.out, "1   TASK1   On     yes")) << table.out;
}

// The cases vary the call mode, the page size, and the class version together with the
// controller's level; the expected tasks stay the same throughout.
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
  // The exit code and the message are only the client's word; the controller itself must show the
  // change. Index 1 is T_ROB2.
  EXPECT_EQ(Selection::On, controller->Tasks()[1].selection);

  run = Kelvo({"--async", "select", "T_ROB2", "off", "--json"});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_EQ("Off", run.Json()["state"]);
  EXPECT_EQ("T_ROB2", run.Json()["task"]);
  EXPECT_EQ(Selection::Off, controller->Tasks()[1].selection);

  // The error line shows the controller's message; the trace only with --verbose.
  run = Kelvo({"select", "NOPE", "on", "--json"});
  EXPECT_EQ(1, run.code);
  // The whole of standard error is compared, so a stray trace or hint line would fail here. With
  // --json the "(simulated)" label is left to the document; the plain run just below has it at the
  // end of the line.
  EXPECT_EQ("kelvo: SetTaskSelectionState failed (0xC0048415): Unknown task NOPE\n", run.err);
  EXPECT_EQ("kelvo: SetTaskSelectionState failed (0xC0048415): Unknown task NOPE (simulated)\n",
            Kelvo({"select", "NOPE", "on"}).err);
  const nlohmann::json error = run.Json()["error"];
  EXPECT_EQ("0xC0048415", error["hr"]);
  EXPECT_EQ("Unknown task NOPE", error["message"]);
  EXPECT_EQ(std::vector<std::string>{"RobKelvoImpl[739]"}, error["trace"]);
  // The full text holds the message first and then the trace entry, each closed by "; ". The
  // fields message and trace above are these same parts, taken separately.
  EXPECT_EQ("Unknown task NOPE; RobKelvoImpl[739]; ", error["text"]);

  run = Kelvo({"--verbose", "select", "NOPE", "on"});
  EXPECT_EQ(1, run.code);
  EXPECT_TRUE(Contains(run.err, "kelvo: trace: RobKelvoImpl[739]; \n")) << run.err;

  // T_SAFETY exists but cannot be selected, which has a code of its own, 0xC0048416, next to
  // 0xC0048415 for an unknown name.
  run = Kelvo({"--async", "select", "T_SAFETY", "on"});
  EXPECT_EQ(1, run.code);
  EXPECT_TRUE(Contains(run.err, "(0xC0048416): Task T_SAFETY is not available for selection (simulated)\n")) << run.err;
  EXPECT_FALSE(Contains(run.err, "RobKelvoImpl")) << run.err;
}

// The component must fail so (element 1, line 609); the client adds a hint
// that names the class version and the controller's level.
TEST_F(KelvoCommandTest, ClassVersion5AgainstTheNewestLevelFailsWithTheComponentsTextAndAHint) {
  const KelvoRun run = Kelvo({"--class", "5", "tasks"});
  EXPECT_EQ(1, run.code);
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_TRUE(Contains(run.err, "kelvo: GetTaskPanel failed (0x80004005): UnpackTaskPanel - Could not parse out "
                                "element 1 (simulated)\n"))
      << run.err;
  EXPECT_TRUE(Contains(run.err, "kelvo: hint: class version 5 reads task panel elements without the \"-change\" "
                                "field, but the simulated controller's software level newest sends it"))
      << run.err;
  // The hint appears without --verbose, as it tells the user how to go on; the trace in the next
  // check must stay hidden.
  EXPECT_TRUE(Contains(run.err, "--level older")) << run.err;
  EXPECT_FALSE(Contains(run.err, "RobKelvoImpl")) << run.err;

  const KelvoRun verbose = Kelvo({"--class", "5", "--verbose", "tasks", "--json"});
  EXPECT_EQ(1, verbose.code);
  EXPECT_TRUE(Contains(verbose.err, "kelvo: trace: RobKelvoImpl[609]; RobKelvoImpl[529]; RobKelvoImpl[479]; \n"))
      << verbose.err;
  const nlohmann::json error = verbose.Json()["error"];
  EXPECT_EQ("UnpackTaskPanel - Could not parse out element 1", error["message"]);
  EXPECT_EQ((std::vector<std::string>{"RobKelvoImpl[609]", "RobKelvoImpl[529]", "RobKelvoImpl[479]"}),
            error["trace"]);
  EXPECT_TRUE(Contains(error["hint"], "class version 5")) << error;

  // At the older level the same class reads the panel.
  EXPECT_EQ(0, Kelvo({"--class", "5", "--level", "older", "tasks"}).code);
}

TEST_F(KelvoCommandTest, WatchPrintsEachEventDecodedUntilTheCount) {
  // The count is meant to end the watch; the 60 seconds are only an upper bound, so that a lost
  // event fails the test instead of hanging it.
  const KelvoRun run = WatchWhileChanging({"watch", "--count", "3", "--timeout", "60", "--json"});
  ASSERT_EQ(0, run.code) << run.err;
  const std::vector<json> events = run.JsonLines();
  ASSERT_EQ(3u, events.size()) << run.out;
  for (std::size_t i = 0; i < events.size(); ++i) {
    // Events are numbered from 1 in the output, while the vector counts from 0.
    EXPECT_EQ(i + 1, events[i]["event"]);
    EXPECT_EQ("0x00000000", events[i]["status"]);
    // An event carries the panel as a whole, all eight tasks, and not just the one that changed;
    // T_VISION is at index 4.
    ASSERT_EQ(8u, events[i]["tasks"].size());
    EXPECT_EQ("T_VISION", events[i]["tasks"][4]["name"]);
    EXPECT_FALSE(events[i].contains("error"));
  }
  // Only a rise from the first id to the third is required. The ids need not be consecutive.
  EXPECT_LT(events[0]["eventId"].get<unsigned>(), events[2]["eventId"].get<unsigned>());

  const KelvoRun table = WatchWhileChanging({"--async", "watch", "--count", "1", "--timeout", "60"});
  ASSERT_EQ(0, table.code) << table.err;
  EXPECT_TRUE(Contains(table.out, "Watching task panel events of " + Narrow(url))) << table.out;
  EXPECT_TRUE(Contains(table.out, "event 1  id ")) << table.out;
  EXPECT_TRUE(Contains(table.out, "T_VISION")) << table.out;
  EXPECT_TRUE(Contains(table.out, "Unsubscribed after 1 event")) << table.out;
}

TEST_F(KelvoCommandTest, WatchWithCellChangesHasEventsOfItsOwnAndLeavesThePanelAsItWas) {
  // Taken before the watch, because --cell-changes makes the command itself switch a task on this
  // same controller.
  const std::vector<Task> before = TasksOf(*controller);
  const KelvoRun run = Kelvo({"watch", "--count", "2", "--cell-changes", "20", "--timeout", "60", "--json"});
  ASSERT_EQ(0, run.code) << run.err;
  const std::vector<json> events = run.JsonLines();
  ASSERT_EQ(2u, events.size()) << run.out;
  // The cell switches the first task that can be selected: T_ROB1, On at first.
  EXPECT_EQ("Off", events[0]["tasks"][0]["state"]);
  EXPECT_EQ("On", events[1]["tasks"][0]["state"]);
  // The comparison covers the whole panel after the command has returned, so changes made for the
  // sake of events must not outlast it.
  EXPECT_EQ(before, TasksOf(*controller));
}

TEST_F(KelvoCommandTest, WatchEndsAtItsTimeOutAndTellsEventsItCouldNotDecode) {
  // Nothing changes the simulated cell: the watch says so, and its count is not reached.
  KelvoRun run = Kelvo({"watch", "--count", "1", "--timeout", "1"});
  EXPECT_EQ(1, run.code);
  EXPECT_TRUE(Contains(run.err, "nothing changes the simulated cell, so no events will come; give --cell-changes"))
      << run.err;
  // Running out of time before the count is reached is a failure, hence exit code 1 although
  // nothing went wrong in a call.
  EXPECT_TRUE(Contains(run.err, "timed out after 1 s with 0 of 1 events")) << run.err;

  run = WatchWhileChanging({"--class", "5", "watch", "--count", "1", "--timeout", "60", "--json"});
  EXPECT_EQ(1, run.code);
  const std::vector<json> events = run.JsonLines();
  // An event that cannot be decoded still counts: it ends the watch at --count 1, and its document
  // holds the error in place of the tasks. The exit code is 1 all the same.
  ASSERT_EQ(1u, events.size()) << run.out;
  EXPECT_EQ("0x80004005", events[0]["error"]["hr"]);
  EXPECT_EQ("UnpackTaskPanel - Could not parse out element 1", events[0]["error"]["message"]);
  EXPECT_EQ("RobKelvoImpl[609]", events[0]["error"]["trace"][0]);
}

TEST_F(KelvoCommandTest, CtrlCEndsWith130) {
  // The interrupt handler only raises the flag that the commands poll.
  RequestStop();
  // The flag is already raised when the command starts. No count or timeout is given, so the stop
  // request is what must end this watch.
  const KelvoRun watch = Kelvo({"watch", "--cell-changes", "20"});
  const KelvoRun tasks = Kelvo({"tasks"});
  // The flag belongs to the process and not to a run, so it is lowered before anything is checked;
  // left up, it would end the commands of later tests with 130 as well.
  ClearStopRequest();
  EXPECT_EQ(130, watch.code) << watch.err;
  // Being interrupted does not skip the orderly end: the watch still unsubscribes and says so.
  EXPECT_TRUE(Contains(watch.out, "Unsubscribed after")) << watch.out;
  EXPECT_EQ(130, tasks.code) << tasks.err;
}

TEST_F(KelvoCommandTest, DemoTakesTheTourAndLeavesThePanelAsItWas) {
  // The tour deselects a task and selects it again, so the panel at the end must equal this copy.
  const std::vector<Task> before = TasksOf(*controller);
  const KelvoRun run = Kelvo({"demo", "--json"});
  ASSERT_EQ(0, run.code) << run.err;
  const json doc = run.Json();
  std::vector<std::string> steps;
  for (const json& step : doc["steps"]) steps.push_back(step["step"]);
  // The checks below index into this list from 0: 4 is deselect, 6 is read, and 11 to 16 are the
  // six execution steps. A step added to the tour shifts them, and also the number in the table,
  // where unsubscribe at index 9 is printed as [10].
  const std::vector<std::string> expected = {"bind",      "memory",    "task panel", "subscribe", "deselect",
                                             "event",     "read",      "select",     "event",     "unsubscribe",
                                             "start",     "execution", "execution",  "execution", "execution",
                                             "execution", "execution", "run ended"};
  EXPECT_EQ(expected, steps);
  // The run of two cycles on the three selected tasks ends by itself.
  EXPECT_EQ("Start", doc["steps"][11]["execution"]);
  EXPECT_EQ("Stop", doc["steps"][16]["execution"]);
  EXPECT_EQ("Ready", doc["steps"][16]["info"]);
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
  options.simulate = true;
  // Uses a Session directly, since both failures must come from the same component: the text left
  // by the first call is what could leak into the second.
  Session session(options);
  EXPECT_THROW(SelectTask(session, L"NOPE", true), ComponentFailure);
  // Silenced only now, because Init needs an answering controller and the earlier failure must
  // come from a real refusal.
  controller->SetAnswering(false);
  auto events = EventQueue::Make();
  // A try block instead of EXPECT_THROW, as the fields of the failure are checked. If Subscribe
  // returns normally, ADD_FAILURE records that; otherwise the test would pass without checking
  // anything.
  try {
    Subscribe(session, *events.get(), TaskPanelEvents);
    ADD_FAILURE() << "the subscription was not refused";
  } catch (const ComponentFailure& failure) {
    EXPECT_EQ("Subscribe", failure.step);
    // The literal does not fit a signed 32-bit value and is therefore unsigned; the cast gives
    // both sides the same signed type.
    EXPECT_EQ(HRESULT(0xA0048423), failure.hr);
    EXPECT_EQ("", failure.text);
  }
}

TEST_F(KelvoCommandTest, ControllerThatDoesNotAnswerFailsTheBinding) {
  // Here the channel is present but its controller is silent. The outcome is that of no registered
  // channel: exit code 3, the same message and the same single trace entry.
  controller->SetAnswering(false);
  const KelvoRun run = Kelvo({"pgmmem", "--json"});
  EXPECT_EQ(3, run.code);
  EXPECT_TRUE(Contains(run.err, "Init failed")) << run.err;
  EXPECT_TRUE(Contains(run.err, "Init - Could not connect to controller\n")) << run.err;
  EXPECT_EQ(std::vector<std::string>{"RobKelvoImpl[210]"}, run.Json()["error"]["trace"]);
}

}  // namespace
}  // namespace rob::kelvo::testing
