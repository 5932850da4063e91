// kelvo select TASK on|off: selects a task for execution or deselects it.
#include "tools/kelvo/Commands.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo {

namespace {

// Holds the words as typed; the state becomes a bool only when the command runs.
struct SelectOptions {
  std::string task;
  std::string state;
};

int RunSelect(Session& session, Output& output, const std::string& task, bool on) {
  // Comes before any output, so an exception from it leaves no line claiming success.
  SelectTask(session, Widen(task), on);
  if (output.Json()) {
    // The JSON state is capitalised, "On" or "Off", unlike the lower-case words that the command
    // line takes.
    output.Document({{"url", session.Url()}, {"task", task}, {"state", on ? "On" : "Off"}});
  } else {
    output.Out() << task << (on ? " selected" : " deselected") << " on " << session.Url() << '\n';
  }
  return kExitOk;
}

}  // namespace

void AddSelectCommand(CommandList& commands) {
  auto options = MakeOptions<SelectOptions>();
  Command select = commands.Add("select", "select a task for execution (on) or deselect it (off)",
                                  [options](Session& session, Output& output) {
                                    // Any word but "on" would deselect; the OneOf below leaves
                                    // "off" as the only other one.
                                    return RunSelect(session, output, options->task, options->state == "on");
                                  });
  select.Option("TASK", options->task, "task name").Required();
  select.Option("STATE", options->state, "on or off").Required().OneOf({"on", "off"});
}

}  // namespace rob::kelvo
