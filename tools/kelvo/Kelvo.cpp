#include "tools/kelvo/Kelvo.h"

#include <map>
#include <string>

#include <CLI/CLI.hpp>

#include "tools/kelvo/Commands.h"
#include "tools/kelvo/FaultsOption.h"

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
  std::string faults;
};

constexpr char kDescription[] =
    "kelvo: a client of the RobKelvo component. It creates a RobKelvo class through the platform's component model, "
    "binds it to a controller and works with the controller's program domain. Unless --registered-channel is given, "
    "the controller is the virtual controller built into this program: any name in the URL is a simulated "
    "controller of that name.";

}  // namespace

CLI::App& CommandList::Add(const std::string& name, const std::string& description, CommandRun run) {
  CLI::App* command = app_.add_subcommand(name, description);
  entries_.push_back(Entry{command, std::move(run)});
  return *command;
}

const CommandRun* CommandList::Given() const {
  for (const Entry& entry : entries_) {
    if (entry.app->parsed()) return &entry.run;
  }
  return nullptr;
}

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
  app.add_option("--faults", line.faults,
                 "faults of the built-in virtual controller, for demonstrations: fail=N,late=N,reorder=N,"
                 "disconnect=N,truncate=N,garble=N,restart=N (per mille), late-ms=N, notext, seed=N");

  CommandList commands(app);
  AddPgmMemCommand(commands);
  AddTasksCommand(commands);
  AddSelectCommand(commands);
  AddWatchCommand(commands);
  AddDemoCommand(commands);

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
  if (!line.faults.empty()) {
    std::string why;
    line.session.faults = ParseFaults(line.faults, &why);
    if (line.registeredChannel || !line.session.faults) {
      err << "kelvo: --faults " << (line.registeredChannel ? "configures the built-in virtual controller" : why) << '\n';
      return kExitUsage;
    }
  }

  Output output(out, err, line.json);
  try {
    Session session(line.session);
    if (const CommandRun* run = commands.Given()) return (*run)(session, output);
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
