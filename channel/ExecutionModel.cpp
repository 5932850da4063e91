/*
 * Runs programs as a state machine moved by start, stop, hold-to-run and clock ticks. The calls
 * that change a run or the cycle add what they did to the caller's ExecutionChanges. Every run
 * ends through EndRun, which reports the stops, leaves a wait and gives back the cycle. Program
 * pointers outlive the run, so a later start can continue in mid-program.
 */
#include "channel/ExecutionModel.h"

#include <algorithm>

namespace rob::vc {

namespace {

// Two forever cycles are equal whatever their counts, so a leftover count never shows up as a
// change.
bool SameCycle(const std::optional<CycleValue>& a, const std::optional<CycleValue>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->forever == b->forever && (a->forever || a->count == b->count);
}

}  // namespace

std::uint32_t ExecutionModel::ProgramPointer(const std::wstring& task) const {
  const auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.task == task; });
  return it == pointers_.end() ? 0 : it->step;
}

bool ExecutionModel::Runs(const std::wstring& task) const {
  return std::find(tasks_.begin(), tasks_.end(), task) != tasks_.end();
}

// Adds a pointer at step 0 for a task seen for the first time. The reference points into a vector,
// so a later call that adds another task can invalidate it.
ExecutionModel::Pointer& ExecutionModel::PointerOf(const std::wstring& task) {
  const auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.task == task; });
  if (it != pointers_.end()) return *it;
  pointers_.push_back(Pointer{task, 0});
  return pointers_.back();
}

void ExecutionModel::ChangeCycle(std::optional<CycleValue> cycle, ExecutionChanges& changes) {
  if (SameCycle(cycle_, cycle)) return;
  cycle_ = cycle;
  changes.cycleChanged = true;
}

StartOutcome ExecutionModel::Start(const StartRequest& request, const std::vector<std::wstring>& tasks,
                                   ExecutionChanges& changes) {
  if (running_) return StartOutcome::AlreadyRunning;
  if (tasks.empty()) return StartOutcome::NoTaskSelected;

  // The run's cycle: the request's own, or the controller's (Once when never set).
  std::optional<CycleValue> cycle = cycle_;
  switch (request.cycle.kind) {
    case CycleChoice::Kind::Count: cycle = CycleValue{false, request.cycle.count}; break;
    case CycleChoice::Kind::Forever: cycle = CycleValue{true, 0}; break;
    case CycleChoice::Kind::AsIs: break;
  }
  // An AsIs start before any cycle was set runs one pass, while cycle itself stays empty and the
  // controller still has no cycle.
  const CycleValue run = cycle.value_or(CycleValue{false, 1});
  ChangeCycle(cycle, changes);
  // Tick overwrites cycle_ as it counts down, so the starting value is kept here for EndRun.
  runCycle_ = cycle;
  forever_ = run.forever;
  passesLeft_ = run.forever ? 0 : run.count;
  singleStep_ = request.mode != ExecMode::Continuous;
  stepsInPass_ = 0;

  running_ = true;
  changes.runningChanged = true;
  tasks_ = tasks;
  for (const std::wstring& task : tasks_) {
    // A pointer left at 2 by an earlier stop gives RESTART; one that has wrapped back to 0 gives
    // START.
    const bool atStart = PointerOf(task).step == 0;
    changes.events.push_back({task, atStart ? ExecutionEventWord::Start : ExecutionEventWord::Restart,
                              ExecutionInfoWord::None});
  }
  if (!forever_ && passesLeft_ == 0) {
    // A count of 0 runs no pass: the run ends as it starts.
    EndRun(ExecutionInfoWord::Ready, changes);
    return StartOutcome::Started;
  }
  if (holdToRunMode_) {
    waiting_ = true;
    changes.holdToRunWait = true;
  }
  return StartOutcome::Started;
}

void ExecutionModel::EndRun(ExecutionInfoWord why, ExecutionChanges& changes) {
  // Must come before tasks_ is cleared below, as each event needs its task's name.
  for (const std::wstring& task : tasks_) changes.events.push_back({task, ExecutionEventWord::Stop, why});
  if (waiting_) {
    waiting_ = false;
    changes.holdToRunWait = false;
  }
  running_ = false;
  changes.runningChanged = true;
  tasks_.clear();
  // A run of 3 passes shows 3, 2 and 1 while it counts down, and 3 again from here.
  ChangeCycle(runCycle_, changes);
}

void ExecutionModel::Stop(StopMode mode, ExecutionChanges& changes) {
  if (!running_) return;
  if (mode == StopMode::Cycle && !singleStep_) {
    // The current pass runs to its end; then the run stops.
    forever_ = false;
    // Makes the current pass the last one. With one step of four taken, three more ticks follow,
    // and Tick then ends the run with Ready, not Stop.
    passesLeft_ = 1;
    return;
  }
  EndRun(ExecutionInfoWord::Stop, changes);
}

ExecutionRefusal ExecutionModel::ResetProgramPointers() {
  if (running_) return ExecutionRefusal::Running;
  for (Pointer& pointer : pointers_) pointer.step = 0;
  return ExecutionRefusal::None;
}

void ExecutionModel::SetCycle(const CycleChoice& cycle, ExecutionChanges& changes) {
  const CycleValue value{cycle.kind == CycleChoice::Kind::Forever, cycle.count};
  ChangeCycle(value, changes);
  // A run counts down from the cycle it started with; what is set meanwhile is
  // the cycle the controller keeps once the run has ended.
  runCycle_ = value;
}

ExecutionRefusal ExecutionModel::HoldToRun(HoldToRunCommand command, ExecutionChanges& changes) {
  if (!holdToRunMode_) return ExecutionRefusal::HoldToRunOff;
  if (!running_) return ExecutionRefusal::None;
  // A release ends the run whether or not it waits; pressed and held act alike and only end a
  // wait.
  if (command == HoldToRunCommand::Released) {
    EndRun(ExecutionInfoWord::Stop, changes);
  } else if (waiting_) {
    waiting_ = false;
    changes.holdToRunWait = false;
  }
  return ExecutionRefusal::None;
}

void ExecutionModel::Tick(ExecutionChanges& changes) {
  if (!running_ || waiting_) return;
  for (const std::wstring& task : tasks_) {
    Pointer& pointer = PointerOf(task);
    pointer.step = (pointer.step + 1) % kStepsPerPass;
  }
  // Returns before the pass is counted, so a single step never uses up the cycle.
  if (singleStep_) {
    EndRun(ExecutionInfoWord::Step, changes);
    return;
  }
  // A pass is four ticks from the start of the run, wherever the pointers stand: a task restarted
  // at step 2 goes through 3, 0 and 1 and ends the pass at 2.
  if (++stepsInPass_ < kStepsPerPass) return;
  stepsInPass_ = 0;
  if (forever_) return;
  // Forever runs have returned above; their passesLeft_ of 0 would wrap around if it were
  // decremented here.
  if (--passesLeft_ == 0) {
    EndRun(ExecutionInfoWord::Ready, changes);
    return;
  }
  // The cycle counts down with every pass.
  ChangeCycle(CycleValue{false, passesLeft_}, changes);
}

}  // namespace rob::vc
