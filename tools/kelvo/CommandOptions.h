#pragma once
// What a command file states of its command line: its options, flags,
// subcommands and the checks of their values. Only CommandOptions.cpp and
// Kelvo.cpp see the command-line parser itself: its header alone costs several
// times the compile time of a command file, so the command files declare
// through these thin handles.
#include <functional>
#include <string>
#include <vector>

#include "rob/platform.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace rob::kelvo {

// The reason a value is refused, or the empty text when it is taken.
using ValueCheck = std::function<std::string(const std::string&)>;

// One option of a command; each call returns the option for the next.
class CommandOption {
 public:
  explicit CommandOption(CLI::Option* option) noexcept : option_(option) {}

  CommandOption& Required();
  CommandOption& OneOf(std::vector<std::string> words);
  CommandOption& InRange(LONG min, LONG max);
  // `description` describes the accepted values in the help ("CYCLE"); empty: none.
  CommandOption& Check(ValueCheck check, const std::string& description = {});
  // The help shows the value the option has before parsing.
  CommandOption& ShowDefault();
  // Taken only together with `other` (a global option, such as --simulate).
  CommandOption& Needs(const CommandOption& other);

 private:
  CLI::Option* option_;
};

// A command (or a command's subcommand) while its options are added, and after
// parsing whether it was the one given.
class Command {
 public:
  explicit Command(CLI::App* app = nullptr) noexcept : app_(app) {}

  // An option whose value goes into `into`. A name without a leading '-' is a
  // positional argument. Defined for std::string, std::vector<std::string>,
  // LONG, std::optional<LONG> and unsigned; another type does not link.
  template <class Value>
  CommandOption Option(const std::string& name, Value& into, const std::string& help);
  CommandOption Flag(const std::string& name, bool& into, const std::string& help);
  Command Subcommand(const std::string& name, const std::string& help);
  // Exactly one of the subcommands must be given.
  void RequireOneSubcommand();
  bool Given() const;


 private:
  CLI::App* app_;
};

}  // namespace rob::kelvo
