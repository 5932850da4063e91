// kelvo stop: stops program execution, at once, after the current instruction
// or at the end of the cycle.
#include <map>
#include <string>

#include "tools/kelvo/Commands.h"
#include "tools/kelvo/ExecutionCalls.h"

namespace rob::kelvo {

namespace {

// The keys have to agree with the words OneOf accepts and with the default in StopOptions: RunStop
// looks the mode up with at(), which throws std::out_of_range for a word that is not here.
const std::map<std::string, RobStopMode> kStopModes = {
    {"cycle", RobStopMode_Cycle}, {"instruction", RobStopMode_Instruction}, {"stop", RobStopMode_Stop}};

struct StopOptions {
  std::string mode = "stop";
  bool allTasks = false;
};

int RunStop(Session& session, Output& output, const StopOptions& o) {
  // Runs before any output, so a stop that throws is not reported as sent.
  StopExecution(session, kStopModes.at(o.mode), o.allTasks);
  if (output.Json()) {
    output.Document({{"url", session.Url()}, {"stopped", true}, {"mode", o.mode}, {"allTasks", o.allTasks}});
  } else {
    output.Out() << "Stop (" << o.mode << ") sent to " << session.Url() << '\n';
  }
  return kExitOk;
}

}  // namespace

void AddStopCommand(CommandList& commands) {
  auto options = MakeOptions<StopOptions>();
  Command stop = commands.Add("stop", "stop program execution",
                                [options](Session& session, Output& output) { return RunStop(session, output, *options); });
  stop.Option("--mode", options->mode, "stop mode: cycle, instruction, stop")
      .OneOf({"cycle", "instruction", "stop"})
      .ShowDefault();
  stop.Flag("--all-tasks", options->allTasks, "stop all tasks, not only the normal ones");
}

}  // namespace rob::kelvo
