#pragma once
// The client's commands. Each prints its result to the output and returns the
// program's exit code; a refusal by the component is thrown as ComponentFailure.
#include <string>

#include "tools/kelvo/Output.h"
#include "tools/kelvo/Session.h"

namespace rob::kelvo {

enum ExitCode : int {
  kExitOk = 0,
  kExitFailed = 1,      // the component or the controller refused; the error text is printed
  kExitUsage = 2,       // the command line is wrong
  kExitIncomplete = 3,  // watch: fewer events than asked for before the time-out
};

struct WatchOptions {
  unsigned count = 0;           // 0: until Ctrl-C (or the time-out)
  unsigned timeoutSeconds = 0;  // 0: none
  unsigned cellChangesMs = 0;   // the built-in controller's cell changes a selection this often (0: never)
};

int RunPgmMem(Session& session, Output& output);
int RunTasks(Session& session, Output& output, LONG pageSize);
int RunSelect(Session& session, Output& output, const std::string& task, bool on);
int RunWatch(Session& session, Output& output, const WatchOptions& options);
int RunDemo(Session& session, Output& output);

}  // namespace rob::kelvo
