#pragma once
// The controller's program execution: stopped or running, the tasks of the run
// with a program pointer each, the cycle, and hold-to-run. A run advances one
// step of its tasks' programs per tick of the controller's clock; a pass of the
// program is kStepsPerPass steps, and the run stops by itself after its cycle's
// passes (Forever: only on a stop). A step mode runs one step and stops.
//
// Every change returns what a client may see of it (execution events, cycle and
// hold-to-run changes). Not thread-safe: the owning controller guards it.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "channel/EventTexts.h"
#include "channel/ExecutionArgs.h"
#include "channel/ExecutionEventTexts.h"

namespace rob::vc {

struct ExecutionEvent {
  std::wstring task;
  ExecutionEventWord event;
  ExecutionInfoWord info;
};

// What one change did.
struct ExecutionChanges {
  std::vector<ExecutionEvent> events;  // in the order of the tasks
  bool runningChanged = false;
  bool cycleChanged = false;
  std::optional<bool> holdToRunWait;   // true: a wait was entered; false: it was left
  bool Any() const { return !events.empty() || runningChanged || cycleChanged || holdToRunWait.has_value(); }
};

// How long one step takes on a new controller's clock: a pass of a second.
inline constexpr std::chrono::milliseconds kDefaultExecutionTick{250};

enum class StartOutcome { Started, AlreadyRunning, NoTaskSelected };
enum class ExecutionRefusal { None, Running, HoldToRunOff };

class ExecutionModel {
 public:
  static constexpr std::uint32_t kStepsPerPass = 4;

  bool Running() const { return running_; }
  bool Waiting() const { return waiting_; }
  const std::optional<CycleValue>& Cycle() const { return cycle_; }
  // The program pointer of a task: the step of its program it stands at (0: the start).
  std::uint32_t ProgramPointer(const std::wstring& task) const;
  const std::vector<std::wstring>& RunningTasks() const { return tasks_; }
  // Whether the task is one of the run's (false while stopped).
  bool Runs(const std::wstring& task) const;

  void SetHoldToRunMode(bool on) { holdToRunMode_ = on; }
  bool HoldToRunMode() const { return holdToRunMode_; }

  // tasks: those the request may run (the caller picks them from the panel).
  StartOutcome Start(const StartRequest& request, const std::vector<std::wstring>& tasks, ExecutionChanges& changes);
  // Stopping a stopped controller changes nothing.
  void Stop(StopMode mode, ExecutionChanges& changes);
  ExecutionRefusal ResetProgramPointers();
  void SetCycle(const CycleChoice& cycle, ExecutionChanges& changes);
  ExecutionRefusal HoldToRun(HoldToRunCommand command, ExecutionChanges& changes);
  // One tick of the clock: the tasks of a run that does not wait take one step.
  void Tick(ExecutionChanges& changes);

 private:
  struct Pointer {
    std::wstring task;
    std::uint32_t step = 0;
  };
  Pointer& PointerOf(const std::wstring& task);
  void EndRun(ExecutionInfoWord why, ExecutionChanges& changes);
  void ChangeCycle(std::optional<CycleValue> cycle, ExecutionChanges& changes);

  bool running_ = false;
  bool waiting_ = false;
  bool holdToRunMode_ = false;
  std::optional<CycleValue> cycle_;   // none before one was set
  std::optional<CycleValue> runCycle_;  // the cycle a run started with, given back when it ends
  bool forever_ = false;
  std::uint32_t passesLeft_ = 0;      // of a counted run, the current one included
  bool singleStep_ = false;
  std::uint32_t stepsInPass_ = 0;     // steps of the current pass taken so far
  std::vector<std::wstring> tasks_;   // of the run
  std::vector<Pointer> pointers_;     // every task that ever ran
};

}  // namespace rob::vc
