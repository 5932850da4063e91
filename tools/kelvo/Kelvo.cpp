/*
 * Turns a command line into one run of a command and an exit code. CommandList pairs each CLI11
 * subcommand with its run function; RunKelvo registers them, parses, and then looks up the entry
 * whose subcommand was parsed. Leftover arguments and help are dealt with first, then the options
 * that need the simulated controller, so that a usage error is reported before a Session exists.
 * The Session and the Output are then handed to the run function, and a ComponentFailure it throws
 * gets a hint, is printed and supplies the exit code. A requested stop overrides whatever code
 * came out.
 */
#include "tools/kelvo/Kelvo.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/kelvo/Commands.h"
#include "tools/kelvo/ErrorText.h"
#include "tools/kelvo/StopSignal.h"

#ifndef ROB_KELVO_VERSION
#error "the build gives the project's version as ROB_KELVO_VERSION"
#endif
#include "tools/kelvo/FaultsOption.h"

namespace rob::kelvo {

namespace {

// Maps the words of --level to levels, and back again in LevelName. The option's IsMember list
// repeats these words: one accepted there but absent here would make the lookup in RunKelvo throw.
const std::map<std::string, rob::vc::SoftwareLevel> kLevels = {
    {"newest", rob::vc::SoftwareLevel::Newest},
    {"older", rob::vc::SoftwareLevel::Older},
};

// Searches the map by value, since it is keyed by name; a level without an entry gives "unknown".
std::string LevelName(rob::vc::SoftwareLevel level) {
  for (const auto& [name, value] : kLevels) {
    if (value == level) return name;
  }
  return "unknown";
}

// The parser writes into these fields through references, so the object has to outlive the parse.
// Level and faults stay text at first, because they are converted after it is known whether the
// run is simulated.
struct CommandLine {
  SessionOptions session;
  OutputOptions output;
  std::string level;
  std::string helpTopic;
  std::string faults;
};

// The group of the options that every command takes, shown in every command's help.
constexpr char kGlobalGroup[] = "GLOBAL OPTIONS (before or after the command)";

constexpr char kDescription[] =
    "kelvo: a client of the RobKelvo component. It creates a RobKelvo class through the platform's component model, "
    "binds it to a controller and works with the controller's program domain. The controller is the one that the "
    "controller channel registered with the platform reaches. With --simulate it is the virtual controller built "
    "into this program instead: any name in the URL is then a simulated controller of that name, and every output "
    "says \"(simulated)\".";

constexpr char kFooter[] =
    "\nThe simulated controller lives as long as the kelvo process: every run starts from the initial cell, so a "
    "select followed by a separate tasks run shows the initial cell again. Within one run (demo, watch "
    "--cell-changes) changes are seen.\n"
    "\nExit codes: 0 success; 1 the controller or the component refused, or did not give what was asked in time; "
    "2 a wrong command line; 3 no component, no controller channel or no connection to the controller; "
    "130 Ctrl-C.\n"
    "\nkelvo help COMMAND (or kelvo COMMAND --help) describes one command.";

// Each command's help also lists the global options, which it takes as well;
// the program's footer closes the program's help only.
class KelvoFormatter final : public CLI::Formatter {
 public:
  std::string make_footer(const CLI::App* app) const override {
    return app->get_parent() == nullptr ? CLI::Formatter::make_footer(app) : std::string();
  }
  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
    std::string text = CLI::Formatter::make_help(app, name, mode);
    // Climbs to the root because the global options are registered there, not on the command being
    // described.
    const CLI::App* program = app;
    while (program->get_parent() != nullptr) program = program->get_parent();
    if (program == app) return text;  // the program's own help lists them already
    const std::vector<const CLI::Option*> globals =
        program->get_options([](const CLI::Option* option) { return option->get_group() == kGlobalGroup; });
    return text + make_group(kGlobalGroup, false, globals);
  }
};

// The filter overload returns the registered subcommands in the order they were added, while
// get_subcommands without a filter returns the ones that were parsed. "help" is therefore listed
// too.
std::string CommandNames(const CLI::App& app) {
  std::string names;
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    if (!names.empty()) names += ", ";
    names += command->get_name();
  }
  return names;
}

// Compares the exact name and gives nullptr when nothing matches, which the caller reports as an
// unknown command.
const CLI::App* FindCommand(const CLI::App& app, const std::string& name) {
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    if (command->get_name() == name) return command;
  }
  return nullptr;
}

int Usage(std::ostream& err, const std::string& text) {
  err << "kelvo: " << text << '\n';
  return kExitUsage;
}

int UnknownCommand(std::ostream& err, const CLI::App& app, const std::string& name) {
  return Usage(err, "unknown command '" + name + "'; the commands are: " + CommandNames(app) +
                        " (kelvo help COMMAND describes one)");
}

// Arguments that no command or option took: an unknown command when no command
// was given, else arguments the command does not take.
int Leftovers(std::ostream& err, const CLI::App& app, const CLI::App* given) {
  // The argument true also collects what the subcommands left over, so extras after a command are
  // found as well as those before it.
  std::vector<std::string> left = app.remaining(true);
  if (given == nullptr) {
    // The first argument without a dash is taken for the mistyped command. "kelvo foo --bar"
    // reports foo as unknown, while "kelvo --bar" has no such argument and falls through to the
    // unexpected-arguments text.
    for (const std::string& argument : left) {
      if (!argument.starts_with('-')) return UnknownCommand(err, app, argument);
    }
    if (left.empty()) return Usage(err, "no command given; the commands are: " + CommandNames(app));
  }
  std::string text;
  for (const std::string& argument : left) text += " " + argument;
  return Usage(err, (given ? given->get_name() + ": " : std::string()) + "unexpected arguments:" + text +
                        " (kelvo help" + (given ? " " + given->get_name() : std::string()) + " lists the options)");
}

// What the client knows to add to a refusal.
void AddHint(ComponentFailure& failure, const Session* session, LONG classVersion) {
  // A hint already set where the failure arose is more specific and is kept.
  if (!failure.hint.empty()) return;
  const ErrorText error = SplitErrorText(failure.text);
  // A class below 6 reads task panel elements without the "-change" field that
  // the newest software level sends, and fails on element 1 (line 609).
  if (classVersion < 6 && !error.trace.empty() && error.trace.front() == "RobKelvoImpl[609]") {
    // The general wording holds when no session was built or it has no simulated controller;
    // otherwise the actual level can be named and --level offered as a second remedy.
    std::string level = "a controller of the newest software level";
    std::string remedy = "use --class 6";
    if (session != nullptr && session->Controller()) {
      level = "the simulated controller's software level " + LevelName(session->Controller()->Level());
      remedy += ", or give the simulated controller --level older";
    }
    failure.hint = "class version " + std::to_string(classVersion) +
                   " reads task panel elements without the \"-change\" field, but " + level + " sends it: " + remedy;
  }
}

}  // namespace

CommandList::CommandList(CLI::App& app, CLI::Option* simulate) : app_(app), simulate_(simulate) {}

// Only records the run function beside its subcommand; RunKelvo calls it after parsing. The
// returned Command lets the caller attach options.
Command CommandList::Add(const std::string& name, const std::string& description, CommandRun run) {
  CLI::App* command = app_.add_subcommand(name, description);
  entries_.push_back(Entry{command, std::move(run), false});
  return Command(command);
}

Command CommandList::AddSimulated(const std::string& name, const std::string& description, CommandRun run) {
  Command command = Add(name, description, std::move(run));
  // Add has just appended this command's entry, so the last one is the right one; nothing may be
  // added in between.
  entries_.back().simulated = true;
  return command;
}

const CommandRun* CommandList::Given() const {
  const Entry* entry = GivenEntry();
  return entry ? &entry->run : nullptr;
}

// At most one subcommand can be parsed, as RunKelvo sets that limit, so the first match is the
// only one. "help" is not in this list, hence nullptr when it was given.
const CommandList::Entry* CommandList::GivenEntry() const {
  for (const Entry& entry : entries_) {
    if (entry.app->parsed()) return &entry;
  }
  return nullptr;
}

int RunKelvo(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CommandLine line;
  CLI::App app(kDescription, "kelvo");
  // CLI11 subcommands copy the formatter, the fallthrough and the extras setting from their parent
  // when they are created, so these calls have to come before the first add_subcommand.
  app.formatter(std::make_shared<KelvoFormatter>());
  app.fallthrough();  // the global options may also follow the command
  app.allow_extras();  // what nothing takes is told below, naming the command
  // Zero is allowed so that a missing command reaches Leftovers, which lists the available ones,
  // instead of ending as a parse error.
  app.require_subcommand(0, 1);
  app.set_version_flag("--version", std::string("kelvo ") + ROB_KELVO_VERSION);
  app.add_option("--url", line.session.url, "controller URL /NAME/KELVO")->capture_default_str()->group(kGlobalGroup);
  app.add_option("--class", line.session.classVersion, "class version: 1 RobKelvo ... 6 RobKelvo6")
      ->check(CLI::Range(1, 6))
      ->capture_default_str()
      ->group(kGlobalGroup);
  app.add_flag("--async", line.session.async, "send requests asynchronously and wait for the result sink")
      ->group(kGlobalGroup);
  app.add_flag("--json", line.output.json, "print JSON for scripts instead of tables")->group(kGlobalGroup);
  app.add_flag("--verbose", line.output.verbose, "also print the component's trace of a failure")
      ->group(kGlobalGroup);
  CLI::Option* simulate =
      app.add_flag("--simulate", line.session.simulate,
                   "use the virtual controller built into this program (a simulated cell that lives as long as "
                   "this run), not the controller channel registered with the platform")
          ->group(kGlobalGroup);
  app.add_option("--level", line.level, "with --simulate: the simulated controller's software level (newest, older)")
      ->check(CLI::IsMember({"newest", "older"}))
      ->group(kGlobalGroup);
  app.add_option("--cell", line.session.cell, "with --simulate: a cell file (JSON) with the simulated controller's program")
      ->check(CLI::ExistingFile)
      ->group(kGlobalGroup);
  app.add_option("--faults", line.faults,
                 "with --simulate: faults of the simulated controller, for demonstrations: fail=N,late=N,reorder=N,"
                 "disconnect=N,truncate=N,garble=N,restart=N (per mille), late-ms=N, notext, seed=N")
      ->group(kGlobalGroup);

  app.footer(kFooter);
  // Added directly to the app rather than through CommandList: it needs no session and has no run
  // function, so it is handled separately after parsing.
  CLI::App* help = app.add_subcommand("help", "describe the program, or one command with the global options");
  help->add_option("COMMAND", line.helpTopic, "the command to describe");

  // Registration order is also the order in which CommandNames lists the commands in error
  // messages.
  CommandList commands(app, simulate);
  AddPgmMemCommand(commands);
  AddTasksCommand(commands);
  AddSelectCommand(commands);
  AddWatchCommand(commands);
  AddStatusCommand(commands);
  AddDemoCommand(commands);
  AddModPosCommand(commands);
  AddStartCommand(commands);
  AddStopCommand(commands);
  AddResetPpCommand(commands);
  AddCycleCommand(commands);
  AddHoldToRunCommand(commands);
  AddSearchCommand(commands);
  AddSymbolCommand(commands);
  AddParamsCommand(commands);
  AddComponentsCommand(commands);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help and --version as exceptions too, with code 0. Its other codes are
    // numbers of its own, so they are folded into kExitUsage.
    const int code = app.exit(e, out, err);
    return code == 0 ? kExitOk : kExitUsage;
  }
  const CommandList::Entry* given = commands.GivenEntry();
  // Help with surplus arguments is refused here as well, before any help text is printed.
  if (!app.remaining(true).empty() || (given == nullptr && !help->parsed())) {
    return Leftovers(err, app, given ? given->app : (help->parsed() ? help : nullptr));
  }
  if (help->parsed()) {
    // The formatter itself: the program's help() would describe the given command, help.
    const auto formatter = app.get_formatter();
    if (line.helpTopic.empty()) {
      out << formatter->make_help(&app, "kelvo", CLI::AppFormatMode::Normal);
      return kExitOk;
    }
    const CLI::App* topic = FindCommand(app, line.helpTopic);
    if (topic == nullptr) return UnknownCommand(err, app, line.helpTopic);
    out << formatter->make_help(topic, "kelvo " + topic->get_name(), CLI::AppFormatMode::Normal);
    return kExitOk;
  }

  // An entry is certain from here on, since help and a missing command have returned. Commands
  // added with AddSimulated switch simulation on without the flag, and this must precede the
  // checks below so that they accept --level, --cell and --faults.
  line.session.simulate = line.session.simulate || given->simulated;
  if (!line.level.empty()) {
    if (!line.session.simulate) {
      return Usage(err, "--level sets the software level of the simulated controller; it needs --simulate");
    }
    line.session.level = kLevels.at(line.level);
  }
  // Has to be set before Output is constructed, because its constructor decides from this whether
  // to label the text.
  line.output.simulated = line.session.simulate;
  if (!line.session.cell.empty() && !line.session.simulate) {
    return Usage(err, "--cell gives the simulated controller its program; it needs --simulate");
  }
  if (!line.faults.empty()) {
    if (!line.session.simulate) return Usage(err, "--faults configures the simulated controller; it needs --simulate");
    std::string why;
    line.session.faults = ParseFaults(line.faults, &why);
    if (!line.session.faults) return Usage(err, "--faults " + why);
  }

  // Output and session are declared outside the try block so that the handlers can still use them.
  // The session stays empty when its construction throws, and AddHint then receives a null
  // pointer.
  Output output(out, err, line.output);
  std::optional<Session> session;
  int code = kExitFailed;
  try {
    session.emplace(line.session);
    code = given->run(*session, output);
  } catch (ComponentFailure& failure) {
    AddHint(failure, session ? &*session : nullptr, line.session.classVersion);
    output.Failure(failure);
    code = failure.exitCode;
  } catch (const std::exception& e) {
    err << "kelvo: " << e.what() << '\n';
    code = kExitFailed;
  }
  // Runs after failures too, so that text a command left without a newline still gets its label.
  output.Finish();
  // An interrupted run reports kExitInterrupted even if the command itself returned success.
  return StopRequested() ? static_cast<int>(kExitInterrupted) : code;
}

}  // namespace rob::kelvo
