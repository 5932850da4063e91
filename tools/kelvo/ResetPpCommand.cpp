// kelvo reset-pp: resets the program pointer of the tasks to the start of their programs.
#include "tools/kelvo/Commands.h"
#include "tools/kelvo/ExecutionCalls.h"

namespace rob::kelvo {

namespace {

int RunResetPp(Session& session, Output& output) {
  ResetProgramPointer(session);
  if (output.Json()) {
    output.Document({{"url", session.Url()}, {"reset", true}});
  } else {
    output.Out() << "Program pointer reset on " << session.Url() << '\n';
  }
  return kExitOk;
}

}  // namespace

void AddResetPpCommand(CommandList& commands) {
  commands.Add("reset-pp", "reset the program pointer to the start of the program", RunResetPp);
}

}  // namespace rob::kelvo
