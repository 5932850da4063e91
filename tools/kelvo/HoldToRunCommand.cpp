// kelvo htr pressed|held|released|state: a hold-to-run button command, or the
// controller's hold-to-run state.
#include <map>
#include <string>

#include "tools/kelvo/Commands.h"
#include "tools/kelvo/ExecutionCalls.h"

namespace rob::kelvo {

namespace {

// The keys are the ACTION words that map to a button command. "state" is absent because
// RunHoldToRun answers it before it looks anything up here, so a new button word belongs both here
// and in the OneOf list below.
const std::map<std::string, RobHoldToRunCommand> kCommands = {
    {"pressed", HoldToRunCmd_Pressed}, {"held", HoldToRunCmd_Held}, {"released", HoldToRunCmd_Released}};

struct HoldToRunOptions {
  std::string action;
};

int RunHoldToRun(Session& session, Output& output, const HoldToRunOptions& o) {
  if (o.action == "state") {
    const bool waiting = ReadHoldToRunState(session) == HoldToRunState_Waiting;
    if (output.Json()) {
      output.Document({{"url", session.Url()}, {"state", waiting ? "Waiting" : "NotWaiting"}});
    } else {
      output.Out() << "Hold-to-run on " << session.Url() << ": " << (waiting ? "waiting" : "not waiting") << '\n';
    }
    return kExitOk;
  }
  // The lookup throws std::out_of_range on an unknown key. OneOf keeps other words out at parse
  // time and "state" has already returned above.
  SendHoldToRun(session, kCommands.at(o.action));
  if (output.Json()) {
    output.Document({{"url", session.Url()}, {"command", o.action}});
  } else {
    output.Out() << "Hold-to-run " << o.action << " sent to " << session.Url() << '\n';
  }
  return kExitOk;
}

}  // namespace

void AddHoldToRunCommand(CommandList& commands) {
  // The run function copies this handle, so it reads the same object that the parser fills after
  // this function has returned.
  auto options = MakeOptions<HoldToRunOptions>();
  Command htr = commands.Add("htr", "hold-to-run: send pressed, held or released, or read the state",
                               [options](Session& session, Output& output) {
                                 return RunHoldToRun(session, output, *options);
                               });
  htr.Option("ACTION", options->action, "pressed, held, released or state")
      .Required()
      .OneOf({"pressed", "held", "released", "state"});
}

}  // namespace rob::kelvo
