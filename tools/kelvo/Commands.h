#pragma once
// The client's commands. Each command file adds its subcommand, with its own
// options, to the program's command list (AddXxxCommand); when it is the one
// given, its run function prints its result to the output and returns the
// program's exit code. A refusal by the component is thrown as ComponentFailure.
//
// Adding a command: a file of its own with its AddXxxCommand, declared below,
// called from Kelvo.cpp, built in CMakeLists.txt, tested in tests/tools.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/kelvo/Output.h"
#include "tools/kelvo/Session.h"

namespace CLI {
class App;
}

namespace rob::kelvo {

enum ExitCode : int {
  kExitOk = 0,
  kExitFailed = 1,      // the component or the controller refused; the error text is printed
  kExitUsage = 2,       // the command line is wrong
  kExitIncomplete = 3,  // watch: fewer events than asked for before the time-out
};

using CommandRun = std::function<int(Session&, Output&)>;

// The subcommands of the program and what each runs.
class CommandList {
 public:
  explicit CommandList(CLI::App& app) : app_(app) {}

  // Adds a subcommand; its options go on the returned App.
  CLI::App& Add(const std::string& name, const std::string& description, CommandRun run);
  // The run function of the subcommand that was given, or null.
  const CommandRun* Given() const;

 private:
  struct Entry {
    CLI::App* app;
    CommandRun run;
  };
  CLI::App& app_;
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
void AddDemoCommand(CommandList& commands);
void AddSearchCommand(CommandList& commands);
void AddSymbolCommand(CommandList& commands);
void AddParamsCommand(CommandList& commands);
void AddComponentsCommand(CommandList& commands);

}  // namespace rob::kelvo
