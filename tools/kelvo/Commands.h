#pragma once
// The client's commands. Each command file adds its subcommand, with its own
// options, to the program's command list (AddXxxCommand); when it is the one
// given, its run function prints its result to the output and returns the
// program's exit code. A refusal by the component is thrown as ComponentFailure.
//
// Adding a command: a file of its own with its AddXxxCommand, declared below,
// called from Kelvo.cpp, built in CMakeLists.txt, tested in tests/tools. Its
// options go through CommandOptions.h, never the command-line parser itself.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/kelvo/CommandOptions.h"
#include "tools/kelvo/ExitCode.h"
#include "tools/kelvo/Output.h"
#include "tools/kelvo/Session.h"

namespace rob::kelvo {

using CommandRun = std::function<int(Session&, Output&)>;

// The subcommands of the program and what each runs.
class CommandList {
 public:
  struct Entry {
    CLI::App* app;
    CommandRun run;
    bool simulated;  // always against the simulated controller
  };

  CommandList(CLI::App& app, CLI::Option* simulate);

  // Adds a subcommand; its options go on the returned command. It runs against
  // the registered channel, or the simulated controller with --simulate.
  Command Add(const std::string& name, const std::string& description, CommandRun run);
  // Adds a subcommand that always runs against the simulated controller.
  Command AddSimulated(const std::string& name, const std::string& description, CommandRun run);
  // The global --simulate flag, for options that need it (option->needs(...)).
  CommandOption SimulateOption() const { return CommandOption(simulate_); }
  // The run function of the subcommand that was given, or null.
  const CommandRun* Given() const;
  const Entry* GivenEntry() const;

 private:
  CLI::App& app_;
  CLI::Option* simulate_;
  std::vector<Entry> entries_;
};

// Options of a command live as long as the command list: each Add function
// keeps them in a shared record that its run function captures.
template <class Options>
std::shared_ptr<Options> MakeOptions() {
  return std::make_shared<Options>();
}

void AddPgmMemCommand(CommandList& commands);
void AddTasksCommand(CommandList& commands);
void AddSelectCommand(CommandList& commands);
void AddWatchCommand(CommandList& commands);
void AddStatusCommand(CommandList& commands);
void AddDemoCommand(CommandList& commands);
void AddModPosCommand(CommandList& commands);
void AddStartCommand(CommandList& commands);
void AddStopCommand(CommandList& commands);
void AddResetPpCommand(CommandList& commands);
void AddCycleCommand(CommandList& commands);
void AddHoldToRunCommand(CommandList& commands);
void AddSearchCommand(CommandList& commands);
void AddSymbolCommand(CommandList& commands);
void AddParamsCommand(CommandList& commands);
void AddComponentsCommand(CommandList& commands);

}  // namespace rob::kelvo
