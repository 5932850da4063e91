// kelvo tasks: every task of the task panel, read page by page.
#include "tools/kelvo/Commands.h"

namespace rob::kelvo {

namespace {

int RunTasks(Session& session, Output& output, LONG pageSize) {
  // The whole panel is read before anything is printed, so a read that throws leaves no partial
  // output.
  const TaskPanel panel = ReadTaskPanel(session, pageSize);
  if (output.Json()) {
    nlohmann::json document = {{"url", session.Url()},
                               {"pages", panel.pages},
                               {"changeCount", panel.changeCount},
                               {"tasks", TasksJson(panel.tasks)}};
    // The key is written only when the value is known, so a missing "userChange" differs from
    // false.
    if (panel.userChange) document["userChange"] = *panel.userChange;
    output.Document(document);
    return kExitOk;
  }
  // Three tasks read in two pages with change count 7 give "3 tasks in 2 pages, change count 7".
  output.Out() << "Task panel of " << session.Url() << ": " << panel.tasks.size() << " tasks in " << panel.pages
               << (panel.pages == 1 ? " page" : " pages") << ", change count " << panel.changeCount;
  // The outer test asks whether there is a value, the inner one what it is.
  if (panel.userChange) output.Out() << ", user change " << (*panel.userChange ? "yes" : "no");
  output.Out() << '\n';
  PrintTasks(output.Out(), panel.tasks, "  ");
  return kExitOk;
}

}  // namespace

void AddTasksCommand(CommandList& commands) {
  auto pageSize = MakeOptions<LONG>();
  Command tasks = commands.Add("tasks", "every task of the task panel, read page by page",
                                 [pageSize](Session& session, Output& output) {
                                   // The page size is read through the handle when the command
                                   // runs, after the option below has had its chance to set it.
                                   return RunTasks(session, output, *pageSize);
                                 });
  tasks.Option("--page", *pageSize, "elements per request: -1 all at once, 0 the controller's default")
      .InRange(-1, 1000000)
      .ShowDefault();
}

}  // namespace rob::kelvo
