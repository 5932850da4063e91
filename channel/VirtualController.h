#pragma once
// One simulated controller, shared by every channel bound to its name. It answers
// text requests in the reply formats of a real controller and refuses what a real
// controller refuses (ControllerCodes.h), and it tells subscriptions of changes.
// All of it is safe under concurrent calls.
//
// The configuration members are the C++ API for tests and demos in the same
// process; the request members are what the channel calls.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channel/ControllerReply.h"
#include "channel/EventListener.h"
#include "channel/ModulePositions.h"
#include "channel/ExecutionModel.h"
#include "channel/FaultInjection.h"
#include "channel/SoftwareLevel.h"
#include "channel/TaskPanel.h"
#include "channel/EventTexts.h"  // the execution states and text stretches of the state members
#include "channel/symbols/ProgramModel.h"
#include "rob/platform.h"

namespace rob::vc {

// The program pointers whose synchronisation "GET TaskSyncState" reports:
// "-PPType PP" and "-PPType MotionPP".
enum class SyncPointer : int { Tasks = 0, MotionPointers = 1 };

struct ProgramMemory {
  std::uint32_t total = 0;
  std::uint32_t used = 0;
};

class VirtualController : public std::enable_shared_from_this<VirtualController> {
 public:
  explicit VirtualController(std::wstring name);
  VirtualController(const VirtualController&) = delete;
  VirtualController& operator=(const VirtualController&) = delete;

  const std::wstring& Name() const { return name_; }

  // --- Configuration (tests, demos) ---
  // Back to the default cell, the newest level, default memory, answering.
  void Reset();
  void SetLevel(SoftwareLevel level);
  SoftwareLevel Level() const;
  void SetProgramMemory(ProgramMemory memory);
  ProgramMemory GetProgramMemory() const;
  // A controller that does not answer refuses Connect and Ping and fails requests.
  void SetAnswering(bool answering);
  bool Answering() const;
  // How many elements "-noelts 0" gives; at least 1.
  void SetDefaultPageSize(std::uint32_t size);
  // False when the name is invalid (1 to 32 characters, no quote or control
  // character) or taken.
  bool AddTask(TaskInfo task);
  bool RemoveTask(std::wstring_view name);
  void ClearTasks();
  // A change made at the cell itself (the operator): counts and raises an event
  // like a client's, but does not set the task's user-change flag.
  SelectOutcome SelectTask(std::wstring_view name, Selection selection);
  void ClearUserChanges();
  // --- Controller state and program events (VirtualControllerState.cpp) ---
  // What "GET TaskSyncState" answers for one pointer type: nullopt (the
  // default) answers from the execution model, true or false overrides it.
  void SetSyncState(SyncPointer pointer, std::optional<bool> synchronised);
  // The build log of a known task changed ("build a task"): "BuildLogChange"
  // subscribers hear of it. False for an unknown task.
  bool BuildTask(std::wstring_view task);
  // Program changes of a known task, each counted by the program's change
  // count and sent to "ChangeCount" subscribers. False for an unknown task, or
  // a module name of more than 32 characters, none, or with white space.
  bool ChangeModule(std::wstring_view task, std::wstring_view module, TextStretch before, TextStretch after);
  bool ChangeTaskStructure(std::wstring_view task);
  bool LoadProgram(std::wstring_view task);
  std::uint32_t ProgramChangeCount() const;
  std::vector<TaskInfo> Tasks() const;
  std::uint32_t ChangeCount() const;
  // Modules whose positions can be modified (ModulePositions.h): false when the
  // module is refused; the two refusals of a modification, set per module and
  // per task.
  bool AddModule(ModuleInfo module);
  void ClearModules();
  std::vector<ModuleInfo> Modules() const;
  bool SetPositionOutOfLimits(std::wstring_view task, std::wstring_view module, bool outOfLimits);
  void SetMechanicalUnitActive(std::wstring_view task, bool active);
  // Execution: how long one step of a running program takes on the simulated
  // clock (tests make it short), and whether a start waits for hold-to-run.
  void SetExecutionTick(std::chrono::milliseconds tick);
  void SetHoldToRunMode(bool on);
  bool ExecutionRunning() const;
  std::uint32_t ProgramPointer(const std::wstring& task) const;
  // The cell's program (Reset gives the default cell's); a cell file is read
  // with ReadCellFile (channel/symbols/CellFile.h).
  void SetProgram(std::shared_ptr<const ProgramModel> program);
  std::shared_ptr<const ProgramModel> Program() const;

  // Faults its channels make (FaultInjection.h); none by default, and Reset keeps them.
  FaultInjector& Faults() { return faults_; }
  // The controller restarts: every subscription ends (no event reaches a sink
  // after this returns), the cell is the initial one again, and requests that
  // were accepted before fail when they reach it (Generation has moved on).
  void Restart();
  std::uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }

  // --- What the channel calls ---
  Reply Handle(std::wstring_view verb, std::wstring_view resource, std::wstring_view args);
  // Checks a subscription request; on success *topic is what it follows.
  Reply CheckSubscription(std::wstring_view resource, std::wstring_view args, LONG kind, EventTopic* topic) const;
  void AddListener(EventTopic topic, std::weak_ptr<EventListener> listener);
  // The reply to a Ping, or a Connect's answer.
  Reply Greeting() const;

 private:
  struct Route;
  static const Route kRoutes[];
  // Controller state and program events (VirtualControllerState.cpp).
  Reply GetCycleOn(std::wstring_view args);
  Reply GetTaskSyncState(std::wstring_view args);
  void ResetStateLocked();
  // The execution model as the states and their events read it: whether a
  // program runs, and each task's execution state.
  bool RunningLocked() const;
  TaskExecState TaskExecStateLocked(const TaskInfo& task) const;
  // Sends every task's execution state to "ExecStateChange" and
  // "ExecStateChange2" subscribers, and "-CycleOn On|Off" to "CycleOnSub"
  // subscribers when the running state differs from the last one sent. Called
  // when a run starts or stops and when a task is selected or deselected.
  void NotifyExecStatesLocked();
  bool SynchronisedLocked(SyncPointer pointer) const;

  Reply GetPgmMem(std::wstring_view args);
  Reply GetTaskPanel(std::wstring_view args);
  Reply SetTaskPanel(std::wstring_view args);
  Reply GetModpossibleAll(std::wstring_view args);
  Reply SetModposAll(std::wstring_view args);
  Reply GetSymbolProperties(std::wstring_view args);
  Reply SearchSymbols(std::wstring_view args);

  // Runs f under the controller's lock and returns what it returns.
  template <class F>
  auto Locked(F&& f) const {
    std::lock_guard lock(mutex_);
    return f();
  }
  void ResetLocked();
  void NotifyLocked(EventTopic topic);
  // Posts text to every listener of topic.
  void PostLocked(EventTopic topic, const std::wstring& text);

  // Execution (VirtualControllerExecution.cpp).
  Reply SetStart(std::wstring_view args);
  Reply SetStop(std::wstring_view args);
  Reply SetResetPP(std::wstring_view args);
  Reply GetCycle(std::wstring_view args);
  Reply SetCycle(std::wstring_view args);
  Reply SetHdTRCmd(std::wstring_view args);
  Reply GetHdTRState(std::wstring_view args);
  // Sends the events of a change, then calls the hook when anything changed.
  void ApplyExecutionChangesLocked(const ExecutionChanges& changes);
  // Called after every start, stop, end of a cycle and hold-to-run change.
  void OnExecutionChangedLocked();
  // Starts the clock of a new run; false when it could not be started.
  bool StartClockLocked();
  // One tick from the clock of run `generation`; false when that run is over.
  bool AdvanceClock(std::uint64_t generation);

  const std::wstring name_;
  mutable std::mutex mutex_;
  SoftwareLevel level_;
  ProgramMemory memory_;
  bool answering_ = true;
  std::uint32_t defaultPageSize_;
  TaskPanel panel_;
  ModulePositions modules_;
  std::shared_ptr<const ProgramModel> program_;
  struct Listener {
    EventTopic topic;
    std::weak_ptr<EventListener> listener;
  };
  std::vector<Listener> listeners_;
  std::optional<bool> syncOverride_[2];  // by SyncPointer
  std::uint32_t programChangeCount_ = 0;
  bool cycleOnSent_ = false;             // the running state last sent to "CycleOnSub" subscribers
  ExecutionModel execution_;
  std::chrono::milliseconds tick_;
  std::uint64_t runGeneration_ = 0;  // a clock whose run is not the current one ends
  std::int32_t executionEventNumber_ = 0;
  FaultInjector faults_;
  std::atomic<std::uint64_t> generation_{0};
};

// The process-wide controllers by name: every channel bound to a name shares one.
// A controller lives until the process ends and holds no thread.
std::shared_ptr<VirtualController> BindController(std::wstring_view name);
// The controller of that name, or null when none was bound yet.
std::shared_ptr<VirtualController> FindController(std::wstring_view name);

}  // namespace rob::vc
