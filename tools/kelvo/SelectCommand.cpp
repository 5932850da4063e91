// kelvo select TASK on|off: selects a task for execution or deselects it.
#include "tools/kelvo/Commands.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo {

int RunSelect(Session& session, Output& output, const std::string& task, bool on) {
  SelectTask(session, Widen(task), on);
  if (output.Json()) {
    output.Document({{"url", session.Url()}, {"task", task}, {"state", on ? "On" : "Off"}});
  } else {
    output.Out() << task << (on ? " selected" : " deselected") << " on " << session.Url() << '\n';
  }
  return kExitOk;
}

}  // namespace rob::kelvo
