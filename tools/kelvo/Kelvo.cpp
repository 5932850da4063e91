#include "tools/kelvo/Kelvo.h"

#include <map>
#include <string>

#include <CLI/CLI.hpp>

#include "tools/kelvo/Commands.h"

namespace rob::kelvo {

namespace {

const std::map<std::string, rob::vc::SoftwareLevel> kLevels = {
    {"newest", rob::vc::SoftwareLevel::Newest},
    {"older", rob::vc::SoftwareLevel::Older},
};

struct CommandLine {
  SessionOptions session;
  bool json = false;
  bool registeredChannel = false;
  std::string level;
  LONG pageSize = 0;
  std::string task;
  std::string state;
  WatchOptions watch;
};

constexpr char kDescription[] =
    "kelvo: a client of the RobKelvo component. It creates a RobKelvo class through the platform's component model, "
    "binds it to a controller and works with the controller's program domain. Unless --registered-channel is given, "
    "the controller is the virtual controller built into this program: any name in the URL is a simulated "
    "controller of that name.";

}  // namespace

int RunKelvo(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CommandLine line;
  CLI::App app(kDescription, "kelvo");
  app.fallthrough();  // the global options may also follow the command
  app.require_subcommand(1);
  app.add_option("--url", line.session.url, "controller URL /NAME/KELVO")->capture_default_str();
  app.add_option("--class", line.session.classVersion, "class version: 1 RobKelvo ... 6 RobKelvo6")
      ->check(CLI::Range(1, 6))
      ->capture_default_str();
  app.add_flag("--async", line.session.async, "send requests asynchronously and wait for the result sink");
  app.add_flag("--json", line.json, "print JSON for scripts instead of tables");
  app.add_flag("--registered-channel", line.registeredChannel,
               "use the controller channel registered with the platform, not the built-in virtual controller");
  app.add_option("--level", line.level, "software level of the built-in virtual controller (newest, older)")
      ->check(CLI::IsMember({"newest", "older"}));

  CLI::App* pgmmem = app.add_subcommand("pgmmem", "the controller's program memory, total and used");
  CLI::App* tasks = app.add_subcommand("tasks", "every task of the task panel, read page by page");
  tasks->add_option("--page", line.pageSize, "elements per request: -1 all at once, 0 the controller's default")
      ->check(CLI::Range(-1, 1000000))
      ->capture_default_str();
  CLI::App* select = app.add_subcommand("select", "select a task for execution (on) or deselect it (off)");
  select->add_option("TASK", line.task, "task name")->required();
  select->add_option("STATE", line.state, "on or off")->required()->check(CLI::IsMember({"on", "off"}));
  CLI::App* watch = app.add_subcommand(
      "watch", "show task panel events as they come, until the count, the time-out or Ctrl-C (--json: one line each)");
  watch->add_option("--count", line.watch.count, "stop after this many events (0: no limit)")->capture_default_str();
  watch->add_option("--timeout", line.watch.timeoutSeconds, "stop after this many seconds (0: no limit)")
      ->capture_default_str();
  watch->add_option("--cell-changes", line.watch.cellChangesMs,
                    "built-in virtual controller only: the cell switches a task's selection every this many "
                    "milliseconds, so that there are events to watch (0: never)")
      ->capture_default_str();
  CLI::App* demo = app.add_subcommand(
      "demo", "a short guided tour: bind, read program memory and the task panel, select and deselect a task while "
              "watching its events");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e, out, err);
    return code == 0 ? kExitOk : kExitUsage;
  }
  line.session.builtInController = !line.registeredChannel;
  if (!line.level.empty()) {
    if (line.registeredChannel) {
      err << "kelvo: --level configures the built-in virtual controller; it does not go with --registered-channel\n";
      return kExitUsage;
    }
    line.session.level = kLevels.at(line.level);
  }
  if (line.registeredChannel && line.watch.cellChangesMs != 0) {
    err << "kelvo: --cell-changes needs the built-in virtual controller; it does not go with --registered-channel\n";
    return kExitUsage;
  }

  Output output(out, err, line.json);
  try {
    Session session(line.session);
    if (pgmmem->parsed()) return RunPgmMem(session, output);
    if (tasks->parsed()) return RunTasks(session, output, line.pageSize);
    if (select->parsed()) return RunSelect(session, output, line.task, line.state == "on");
    if (watch->parsed()) return RunWatch(session, output, line.watch);
    if (demo->parsed()) return RunDemo(session, output);
  } catch (const ComponentFailure& failure) {
    output.Failure(failure);
    return kExitFailed;
  } catch (const std::exception& e) {
    err << "kelvo: " << e.what() << '\n';
    return kExitFailed;
  }
  return kExitUsage;
}

}  // namespace rob::kelvo
