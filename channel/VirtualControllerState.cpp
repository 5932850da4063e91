// The controller's run/stop and motion-sync state and the events of execution
// states, build logs and program changes. Every text comes from EventTexts.h.
#include <string_view>

#include "channel/RequestArgs.h"
#include "channel/VirtualController.h"

namespace rob::vc {

namespace {

// The argument strings of "GET TaskSyncState", matched exactly.
struct SyncPointerWord {
  std::wstring_view args;
  SyncPointer pointer;
};
constexpr SyncPointerWord kSyncPointerWords[] = {
    {L"-PPType PP", SyncPointer::Tasks},
    {L"-PPType MotionPP", SyncPointer::MotionPointers},
};

// A name that the event texts carry as one word: 1 to 32 characters, no
// white space, comma, semicolon or control character.
bool IsEventWord(std::wstring_view name) {
  if (name.empty() || name.size() > TaskPanel::kMaxNameLength) return false;
  for (const wchar_t c : name) {
    if (static_cast<unsigned>(c) <= 0x20u || c == L',' || c == L';') return false;
  }
  return true;
}

bool IsKnownTask(const TaskPanel& panel, std::wstring_view name) {
  for (const TaskInfo& task : panel.Tasks()) {
    if (task.name == name) return true;
  }
  return false;
}

}  // namespace

void VirtualController::ResetStateLocked() {
  syncOverride_[0].reset();
  syncOverride_[1].reset();
  programChangeCount_ = 0;
  cycleOnSent_ = false;
}

bool VirtualController::RunningLocked() const { return execution_.Running(); }

// A task of the run has started; one whose program stopped part way is
// stopped; otherwise a selected task is ready to run, and the others have no
// program pointer to run from.
TaskExecState VirtualController::TaskExecStateLocked(const TaskInfo& task) const {
  if (execution_.Runs(task.name)) return TaskExecState::Started;
  if (execution_.ProgramPointer(task.name) != 0) return TaskExecState::Stopped;
  return task.selection == Selection::On ? TaskExecState::Ready : TaskExecState::UnInitiated;
}

void VirtualController::NotifyExecStatesLocked() {
  std::vector<TaskExecStateEntry> entries;
  for (const TaskInfo& task : panel_.Tasks()) entries.push_back({task.name, TaskExecStateLocked(task)});
  PostLocked(EventTopic::ExecStateChange, ExecStateChangeText(entries));
  PostLocked(EventTopic::ExecStateChange2, ExecStateChange2Text(entries));
  const bool running = RunningLocked();
  if (running != cycleOnSent_) {
    cycleOnSent_ = running;
    PostLocked(EventTopic::CycleOn, CycleOnText(running));
  }
}

// The motion tasks run synchronised when every selected motion task has started
// (and there is one at least).
bool VirtualController::SynchronisedLocked(SyncPointer pointer) const {
  if (const std::optional<bool>& set = syncOverride_[static_cast<int>(pointer)]) return *set;
  if (!RunningLocked()) return false;
  bool any = false;
  for (const TaskInfo& task : panel_.Tasks()) {
    if (!task.motion || task.selection != Selection::On) continue;
    if (TaskExecStateLocked(task) != TaskExecState::Started) return false;
    any = true;
  }
  return any;
}

Reply VirtualController::GetCycleOn(std::wstring_view args) {
  if (!IsBlankArgs(args)) return Refuse(kBadArguments, Counted(L"CycleOn"), Counted(args));
  return Reply{S_OK, CycleOnText(RunningLocked())};
}

Reply VirtualController::GetTaskSyncState(std::wstring_view args) {
  for (const SyncPointerWord& w : kSyncPointerWords) {
    if (args == w.args) return Reply{S_OK, SyncStateText(SynchronisedLocked(w.pointer))};
  }
  return Refuse(kBadArguments, Counted(L"TaskSyncState"), Counted(args));
}

void VirtualController::SetSyncState(SyncPointer pointer, std::optional<bool> synchronised) {
  Locked([&] { syncOverride_[static_cast<int>(pointer)] = synchronised; });
}

bool VirtualController::BuildTask(std::wstring_view task) {
  std::lock_guard lock(mutex_);
  if (!IsEventWord(task) || !IsKnownTask(panel_, task)) return false;
  PostLocked(EventTopic::BuildLogChange, BuildLogChangeText(task));
  return true;
}

bool VirtualController::ChangeModule(std::wstring_view task, std::wstring_view module, TextStretch before,
                                     TextStretch after) {
  std::lock_guard lock(mutex_);
  if (!IsEventWord(task) || !IsKnownTask(panel_, task) || !IsEventWord(module)) return false;
  const std::uint32_t previous = programChangeCount_++;
  PostLocked(EventTopic::ChangeCount,
             ModuleChangeText(task, programChangeCount_, module, previous, before, after, level_));
  return true;
}

bool VirtualController::ChangeTaskStructure(std::wstring_view task) {
  std::lock_guard lock(mutex_);
  if (!IsEventWord(task) || !IsKnownTask(panel_, task)) return false;
  PostLocked(EventTopic::ChangeCount, TaskStructuralChangeText(task, ++programChangeCount_));
  return true;
}

bool VirtualController::LoadProgram(std::wstring_view task) {
  std::lock_guard lock(mutex_);
  if (!IsEventWord(task) || !IsKnownTask(panel_, task)) return false;
  PostLocked(EventTopic::ChangeCount, ProgramLoadText(task, ++programChangeCount_));
  return true;
}

std::uint32_t VirtualController::ProgramChangeCount() const {
  return Locked([&] { return programChangeCount_; });
}

}  // namespace rob::vc
