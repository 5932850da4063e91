// kelvo select TASK on|off: selects a task for execution or deselects it.
#include <CLI/CLI.hpp>

#include "tools/kelvo/Commands.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo {

namespace {

struct SelectOptions {
  std::string task;
  std::string state;
};

int RunSelect(Session& session, Output& output, const std::string& task, bool on) {
  SelectTask(session, Widen(task), on);
  if (output.Json()) {
    output.Document({{"url", session.Url()}, {"task", task}, {"state", on ? "On" : "Off"}});
  } else {
    output.Out() << task << (on ? " selected" : " deselected") << " on " << session.Url() << '\n';
  }
  return kExitOk;
}

}  // namespace

void AddSelectCommand(CommandList& commands) {
  auto options = MakeOptions<SelectOptions>();
  CLI::App& select = commands.Add("select", "select a task for execution (on) or deselect it (off)",
                                  [options](Session& session, Output& output) {
                                    return RunSelect(session, output, options->task, options->state == "on");
                                  });
  select.add_option("TASK", options->task, "task name")->required();
  select.add_option("STATE", options->state, "on or off")->required()->check(CLI::IsMember({"on", "off"}));
}

}  // namespace rob::kelvo
