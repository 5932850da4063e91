#pragma once
// The texts of the controller's events and of its state replies, in one place:
// what subscribers of "ExecStateSub", "CycleOnSub", "ExecStateChange",
// "ExecStateChange2", "BuildLogChange" and "ChangeCount" receive, and the
// answers to "GET CycleOn" and "GET TaskSyncState". The component's decoders
// read exactly these texts; the controller builds them nowhere else.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "channel/SoftwareLevel.h"

namespace rob::vc {

// The event word of an execution event.
enum class ExecutionEventWord : int { Start, Restart, Stop, RegainStart, RegainReady };

// The info word that follows the event word; None sends the event without one.
enum class ExecutionInfoWord : int {
  None,
  EventRoutine,     // a start of an event routine ("START"/"RESTART")
  StopInstruction,  // stopped by a stop instruction
  Exit,
  Ready,
  UserRoutineReady,
  Step,
  Break,
  Stop,  // stopped by a client's stop request
  Error,
  AtBeginning,
  AtStructure,
  EventRoutineReady,
  Motion,
  Undo,
};

// "ExecStateSub": "<number> <task> <event word>[ <info word>]". The number is
// the controller's running event number; readers skip it.
std::wstring ExecutionEventText(std::int32_t number, std::wstring_view task, ExecutionEventWord event,
                                ExecutionInfoWord info);

// "CycleOnSub" events and the "GET CycleOn" reply: "-CycleOn On" while a
// program runs, "-CycleOn Off" when stopped.
std::wstring CycleOnText(bool running);

// The "GET TaskSyncState" reply: "-SyncState On" or "-SyncState Off".
std::wstring SyncStateText(bool synchronised);

// A task's execution state as the controller reports it in state changes.
enum class TaskExecState : int { UnInitiated, Ready, Started, Stopped };

struct TaskExecStateEntry {
  std::wstring task;  // 1 to 32 characters, no comma or semicolon
  TaskExecState state = TaskExecState::UnInitiated;
};

// "ExecStateChange" events: one "<task>,<state number>;" per task, in the
// order given (state numbers: 0 uninitiated, 1 ready, 2 started, 4 stopped).
std::wstring ExecStateChangeText(const std::vector<TaskExecStateEntry>& entries);

// "ExecStateChange2" events carry the same entries.
std::wstring ExecStateChange2Text(const std::vector<TaskExecStateEntry>& entries);

// "BuildLogChange" events: "-Task <task>".
std::wstring BuildLogChangeText(std::wstring_view task);

// A stretch of module text, from (startLine, startColumn) to (endLine, endColumn).
struct TextStretch {
  std::uint32_t startLine = 0;
  std::uint32_t startColumn = 0;
  std::uint32_t endLine = 0;
  std::uint32_t endColumn = 0;
};

// Whether a module change carries the previous change count and the stretches
// before and after the change; older controllers name only the module.
constexpr bool SendsModuleChangeStretches(SoftwareLevel level) { return level >= SoftwareLevel::Newest; }

// "ChangeCount" events of a module change:
//   "-Type module -Task T -CC 12 -Module M1 -PrevCC 11 -PrevExt 5,1;9,20 -NewExt 5,1;12,3"
// and at an older software level "-Type module -Task T -CC 12 -Module M1".
std::wstring ModuleChangeText(std::wstring_view task, std::uint32_t changeCount, std::wstring_view module,
                              std::uint32_t previousChangeCount, TextStretch before, TextStretch after,
                              SoftwareLevel level);

// "ChangeCount" events of a structural change of a task: "-Type struc -Task T -CC 13".
std::wstring TaskStructuralChangeText(std::wstring_view task, std::uint32_t changeCount);

// "ChangeCount" events of a program load into a task: "-Type prog -Task T -CC 14".
std::wstring ProgramLoadText(std::wstring_view task, std::uint32_t changeCount);

}  // namespace rob::vc
