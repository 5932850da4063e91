// kelvo start: starts program execution on the selected tasks, with the regain
// mode, execution mode, cycle and pre-check of the options.
#include <map>
#include <string>

#include "tools/kelvo/Commands.h"
#include "tools/kelvo/ExecutionCalls.h"

namespace rob::kelvo {

namespace {

// The keys serve twice: OneOf takes them as the accepted words, and RunStart looks the chosen word
// up. A new entry is accepted at once, but the help text in AddStartCommand lists the words by
// hand and must be extended too.
const std::map<std::string, RobRegainMode> kRegainModes = {{"continue", RobRegainMode_Continue},
                                                           {"regain", RobRegainMode_Regain},
                                                           {"clear", RobRegainMode_Clear},
                                                           {"consume", RobRegainMode_ContinueConsume}};
const std::map<std::string, RobExecutionMode> kExecutionModes = {
    {"continuous", RobExecutionMode_Continous}, {"step-in", RobExecutionMode_StepIn},
    {"step-over", RobExecutionMode_StepOver},   {"step-out", RobExecutionMode_StepOut},
    {"step-back", RobExecutionMode_StepBack},   {"step-last", RobExecutionMode_StepLast},
    {"step-motion", RobExecutionMode_StepMotion}};
const std::map<std::string, RobStartPreCheck> kPreChecks = {{"none", RobStartPreCheck_None},
                                                            {"call-chain", RobStartPreCheck_CallChain}};

// The defaults go through the same lookups as typed words, so each must remain a key of its map,
// or for the cycle a text that ParseCycle accepts.
struct StartOptions {
  std::string regain = "continue";
  std::string mode = "continuous";
  std::string cycle = "once";
  std::string preCheck = "none";
  bool stopAtBreakpoint = false;
  bool allTasks = false;
};

int RunStart(Session& session, Output& output, const StartOptions& o) {
  StartSettings settings;
  // at() throws std::out_of_range for a word that is not a key; the OneOf lists below, built from
  // the same maps, keep such words out.
  settings.regain = kRegainModes.at(o.regain);
  settings.mode = kExecutionModes.at(o.mode);
  // The fallback of 1 applies only when ParseCycle refuses the text. The check on --cycle calls it
  // with the same second argument, so both accept the same texts.
  settings.cycle = ParseCycle(o.cycle, true).value_or(1);
  settings.preCheck = kPreChecks.at(o.preCheck);
  settings.stopAtBreakpoint = o.stopAtBreakpoint;
  settings.allTasks = o.allTasks;
  // Runs before the output, so an exception here leaves no message that execution started.
  StartExecution(session, settings);
  if (output.Json()) {
    // Regain, mode and pre-check are repeated as typed, while the cycle is named from the parsed
    // value, showing what was passed to StartExecution.
    output.Document({{"url", session.Url()},
                     {"started", true},
                     {"regain", o.regain},
                     {"mode", o.mode},
                     {"cycle", CycleName(settings.cycle)},
                     {"precheck", o.preCheck},
                     {"stopAtBreakpoint", o.stopAtBreakpoint},
                     {"allTasks", o.allTasks}});
  } else {
    // The readable line mentions all tasks only when asked for, and leaves out the pre-check and
    // breakpoint settings, which the JSON carries.
    output.Out() << "Started on " << session.Url() << ": " << o.mode << ", cycle " << CycleName(settings.cycle)
                 << ", regain " << o.regain << (o.allTasks ? ", all tasks" : "") << '\n';
  }
  return kExitOk;
}

// A std::map is walked in key order, so the regain words come out as clear, consume, continue,
// regain, whatever order the table has.
template <class Map>
std::vector<std::string> Keys(const Map& map) {
  std::vector<std::string> keys;
  for (const auto& entry : map) keys.push_back(entry.first);
  return keys;
}

}  // namespace

void AddStartCommand(CommandList& commands) {
  // Shared with the callback by a captured copy, so the values parsed later are still there when
  // RunStart reads them.
  auto options = MakeOptions<StartOptions>();
  Command start = commands.Add("start", "start program execution on the selected tasks",
                                 [options](Session& session, Output& output) { return RunStart(session, output, *options); });
  start.Option("--regain", options->regain, "regain mode: continue, regain, clear, consume")
      .OneOf(Keys(kRegainModes))
      .ShowDefault();
  start.Option("--mode", options->mode,
                   "execution mode: continuous, step-in, step-over, step-out, step-back, step-last, step-motion")
      .OneOf(Keys(kExecutionModes))
      .ShowDefault();
  start.Option("--cycle", options->cycle, "cycle: once, forever, as-is or a count")
      .Check(
          [](const std::string& text) {
            // An empty string accepts the text; otherwise the message quotes what was typed.
            return ParseCycle(text, true) ? std::string() : "not once, forever, as-is or a count: " + text;
          },
          "CYCLE")
      .ShowDefault();
  start.Option("--precheck", options->preCheck, "pre-check: none, call-chain")
      .OneOf(Keys(kPreChecks))
      .ShowDefault();
  start.Flag("--stop-at-breakpoint", options->stopAtBreakpoint, "stop at breakpoints");
  start.Flag("--all-tasks", options->allTasks, "run all tasks, not only the selected ones");
}

}  // namespace rob::kelvo
