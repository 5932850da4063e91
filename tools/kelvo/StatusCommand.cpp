// kelvo status: the controller's state at a glance: execution, the motion
// tasks' and motion pointers' synchronisation, program memory and the task
// panel. The cycle joins these once the component reads it.
#include "tools/kelvo/ComponentCalls.h"
#include "tools/kelvo/Commands.h"
#include "tools/kelvo/StateCalls.h"

namespace rob::kelvo {

namespace {

// All five reads finish before anything is written, so a read that throws leaves no half-printed
// status.
int RunStatus(Session& session, Output& output) {
  const RobCtrlExecState exec = ReadExecState(session);
  const RobCtrlMotionSyncState tasksSync = ReadMotionTasksSyncState(session);
  const RobCtrlMotionSyncState pointersSync = ReadMotionPointersSyncState(session);
  const ProgramMemory memory = ReadProgramMemory(session);
  // Page size -1 asks for all the tasks in one request; the panel here is a summary, so the number
  // of pages is not reported.
  const TaskPanel panel = ReadTaskPanel(session, -1);

  if (output.Json()) {
    // The JSON form keeps used and total memory as separate numbers, where the text form joins
    // them into one phrase.
    output.Document({{"url", session.Url()},
                     {"execution", ExecStateName(exec)},
                     {"motionTasksSync", SyncStateName(tasksSync)},
                     {"motionPointersSync", SyncStateName(pointersSync)},
                     {"programMemory", {{"total", memory.total}, {"used", memory.used}}},
                     {"changeCount", panel.changeCount},
                     {"tasks", TasksJson(panel.tasks)}});
    return kExitOk;
  }
  output.Out() << "Status of " << session.Url() << '\n';
  // The headings are empty because each row is a label and its value, not a record with named
  // columns.
  TextTable table({"", ""});
  table.Add({"execution", ExecStateName(exec)});
  table.Add({"motion tasks sync", SyncStateName(tasksSync)});
  table.Add({"motion pointers sync", SyncStateName(pointersSync)});
  // With 1024 used and 4096 in total this reads "1024 of 4096 bytes used".
  table.Add({"program memory", std::to_string(memory.used) + " of " + std::to_string(memory.total) + " bytes used"});
  table.Add({"task panel", std::to_string(panel.tasks.size()) + " tasks, change count " +
                               std::to_string(panel.changeCount)});
  table.Print(output.Out(), "  ");
  // Indented two further than the table above, so the tasks read as the detail of its last row.
  PrintTasks(output.Out(), panel.tasks, "    ");
  return kExitOk;
}

}  // namespace

void AddStatusCommand(CommandList& commands) {
  commands.Add("status",
               "the controller's execution state, motion-sync states, program memory and task panel", RunStatus);
}

}  // namespace rob::kelvo
