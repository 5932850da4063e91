/*
 * Passes each declaration on to the CLI11 parser, which owns the options and subcommands; the
 * handles hold bare pointers into it and must not outlive it.
 */
#include "tools/kelvo/CommandOptions.h"

#include <optional>

#include <CLI/CLI.hpp>

namespace rob::kelvo {

CommandOption& CommandOption::Required() {
  option_->required();
  return *this;
}

CommandOption& CommandOption::OneOf(std::vector<std::string> words) {
  option_->check(CLI::IsMember(std::move(words)));
  return *this;
}

CommandOption& CommandOption::InRange(LONG min, LONG max) {
  option_->check(CLI::Range(min, max));
  return *this;
}

CommandOption& CommandOption::Check(ValueCheck check, const std::string& description) {
  // CLI11 also takes an empty text as acceptance, so the result of check passes through unchanged.
  option_->check(CLI::Validator([check = std::move(check)](std::string& text) { return check(text); }, description));
  return *this;
}

CommandOption& CommandOption::ShowDefault() {
  // Captures the value at this moment, so the variable needs its default beforehand.
  option_->capture_default_str();
  return *this;
}

CommandOption& CommandOption::Needs(const CommandOption& other) {
  option_->needs(other.option_);
  return *this;
}

template <class Value>
CommandOption Command::Option(const std::string& name, Value& into, const std::string& help) {
  // CLI11 keeps a reference to the variable and writes it while parsing, so it must live until
  // then.
  return CommandOption(app_->add_option(name, into, help));
}

// The template's body is visible only here, so each further value type needs its own line.
template CommandOption Command::Option(const std::string&, std::string&, const std::string&);
template CommandOption Command::Option(const std::string&, std::vector<std::string>&, const std::string&);
template CommandOption Command::Option(const std::string&, LONG&, const std::string&);
template CommandOption Command::Option(const std::string&, std::optional<LONG>&, const std::string&);
template CommandOption Command::Option(const std::string&, unsigned&, const std::string&);

CommandOption Command::Flag(const std::string& name, bool& into, const std::string& help) {
  return CommandOption(app_->add_flag(name, into, help));
}

Command Command::Subcommand(const std::string& name, const std::string& help) {
  return Command(app_->add_subcommand(name, help));
}

void Command::RequireOneSubcommand() { app_->require_subcommand(1); }

// A default-constructed handle has no command and counts as not given.
bool Command::Given() const { return app_ != nullptr && app_->parsed(); }

}  // namespace rob::kelvo
