// The execution requests of the virtual controller: start and stop, the program
// pointer reset, the cycle, and hold-to-run, with their events.
#include <algorithm>
#include <exception>
#include <thread>

#include "channel/ExecutionArgs.h"
#include "channel/ExecutionCodes.h"
#include "channel/ExecutionEventTexts.h"
#include "rob/ModuleLock.h"
#include "channel/RequestArgs.h"
#include "channel/VirtualController.h"

namespace rob::vc {

void VirtualController::SetExecutionTick(std::chrono::milliseconds tick) {
  // At least 1 ms, since a zero or negative tick would let the clock thread loop without sleeping.
  // A run in progress keeps the tick it started with.
  Locked([&] { tick_ = std::max(tick, std::chrono::milliseconds(1)); });
}
void VirtualController::SetHoldToRunMode(bool on) {
  Locked([&] { execution_.SetHoldToRunMode(on); });
}
bool VirtualController::ExecutionRunning() const {
  return Locked([&] { return execution_.Running(); });
}
std::uint32_t VirtualController::ProgramPointer(const std::wstring& task) const {
  return Locked([&] { return execution_.ProgramPointer(task); });
}

Reply VirtualController::SetStart(std::wstring_view args) {
  const std::optional<StartRequest> request = ReadStartRequest(args, level_);
  if (!request) return Refuse(kBadArguments, Counted(L"Start"), Counted(args));
  // A normal start runs the selected tasks; one for all tasks also those the
  // panel shows deselected (never those that cannot be selected).
  std::vector<std::wstring> tasks;
  for (const TaskInfo& task : panel_.Tasks()) {
    // With tasks A On, B Off and C NA, a normal start takes A, and one for all tasks takes A and
    // B.
    if (task.selection == Selection::On || (request->allTasks && task.selection == Selection::Off)) {
      tasks.push_back(task.name);
    }
  }
  ExecutionChanges changes;
  // The changes are collected here and posted only once the clock has started, so a start that is
  // taken back leaves no event behind.
  switch (execution_.Start(*request, tasks, changes)) {
    case StartOutcome::AlreadyRunning: return Refuse(kAlreadyRunning);
    case StartOutcome::NoTaskSelected: return Refuse(kNoTaskSelected);
    case StartOutcome::Started: break;
  }
  if (execution_.Running() && !StartClockLocked()) {
    // Without a clock the run could never end by itself: it is taken back.
    ExecutionChanges undone;
    // The changes in undone are dropped on purpose: subscribers never heard of the start, so they
    // must not hear of a stop.
    execution_.Stop(StopMode::Stop, undone);
    ++runGeneration_;
    return Refuse(kNoClock);
  }
  ApplyExecutionChangesLocked(changes);
  return Reply{};
}

// The clock thread is not stopped here. It finds at its next tick that nothing runs and ends; if a
// new run has started by then, the old run number ends it instead.
Reply VirtualController::SetStop(std::wstring_view args) {
  const std::optional<StopRequest> request = ReadStopRequest(args);
  if (!request) return Refuse(kBadArguments, Counted(L"Stop"), Counted(args));
  ExecutionChanges changes;
  execution_.Stop(request->mode, changes);
  ApplyExecutionChangesLocked(changes);
  return Reply{};
}

Reply VirtualController::SetResetPP(std::wstring_view args) {
  if (!IsBlankArgs(args)) return Refuse(kBadArguments, Counted(L"ResetPP"), Counted(args));
  // The pointers cannot be reset under a running program. No event is posted on success.
  if (execution_.ResetProgramPointers() == ExecutionRefusal::Running) return Refuse(kRunningRefusal);
  return Reply{};
}

Reply VirtualController::GetCycle(std::wstring_view args) {
  if (!IsBlankArgs(args)) return Refuse(kBadArguments, Counted(L"Cycle"), Counted(args));
  return Reply{S_OK, CycleText(execution_.Cycle(), level_)};
}

Reply VirtualController::SetCycle(std::wstring_view args) {
  const std::optional<CycleChoice> cycle = ReadCycleSetting(args);
  if (!cycle) return Refuse(kBadArguments, Counted(L"Cycle"), Counted(args));
  ExecutionChanges changes;
  execution_.SetCycle(*cycle, changes);
  ApplyExecutionChangesLocked(changes);
  return Reply{};
}

Reply VirtualController::SetHdTRCmd(std::wstring_view args) {
  const std::optional<HoldToRunCommand> command = ReadHoldToRunCommand(args);
  if (!command) return Refuse(kBadArguments, Counted(L"HdTRCmd"), Counted(args));
  ExecutionChanges changes;
  if (execution_.HoldToRun(*command, changes) == ExecutionRefusal::HoldToRunOff) return Refuse(kHoldToRunOff);
  ApplyExecutionChangesLocked(changes);
  return Reply{};
}

Reply VirtualController::GetHdTRState(std::wstring_view args) {
  if (!IsBlankArgs(args)) return Refuse(kBadArguments, Counted(L"HdTRState"), Counted(args));
  return Reply{S_OK, HoldToRunStateText(execution_.Waiting())};
}

// Keeps a fixed order: execution events, cycle, hold-to-run, then the execution states. The number
// rises for each event even when nobody listens, so with 4 as the last number, two events get 5
// and 6.
void VirtualController::ApplyExecutionChangesLocked(const ExecutionChanges& changes) {
  for (const ExecutionEvent& event : changes.events) {
    PostLocked(EventTopic::ExecutionEvents, ExecutionEventText(++executionEventNumber_, event.task, event.event,
                                                               event.info));
  }
  if (changes.cycleChanged) PostLocked(EventTopic::Cycle, CycleText(execution_.Cycle(), level_));
  if (changes.holdToRunWait) PostLocked(EventTopic::HoldToRun, HoldToRunEventText(*changes.holdToRunWait));
  if (changes.Any()) OnExecutionChangedLocked();
}

// The execution states (and the run state, when it changed) go to their
// subscribers after every change of execution.
void VirtualController::OnExecutionChangedLocked() { NotifyExecStatesLocked(); }

bool VirtualController::StartClockLocked() {
  // Each run has its own number. When run 4 starts, a clock still sleeping for run 3 no longer
  // matches and ends without a tick.
  const std::uint64_t generation = ++runGeneration_;
  // Copied because the thread may not read tick_ without the mutex.
  const std::chrono::milliseconds tick = tick_;
  // Creating the module lock holder or the thread can throw, and both count as having no clock.
  // The caller holds the mutex, so the first tick waits until the start's own events are posted,
  // however short the tick is.
  try {
    // The clock holds the controller weakly and ends with its run; while it
    // runs, it keeps the module loaded.
    std::thread([self = weak_from_this(), generation, tick, module = std::make_shared<rob::module::ModuleLockHolder>()] {
      for (;;) {
        std::this_thread::sleep_for(tick);
        // The strong reference lasts for one tick only, so a sleeping clock does not keep the
        // controller alive.
        const std::shared_ptr<VirtualController> controller = self.lock();
        if (!controller || !controller->AdvanceClock(generation)) return;
      }
    }).detach();
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool VirtualController::AdvanceClock(std::uint64_t generation) {
  std::lock_guard lock(mutex_);
  // The number catches a newer run or a reset, and Running catches a plain stop, which leaves the
  // number as it is.
  if (generation != runGeneration_ || !execution_.Running()) return false;
  ExecutionChanges changes;
  execution_.Tick(changes);
  ApplyExecutionChangesLocked(changes);
  // Asked again after the tick, so a run that ended in it also ends its clock at once, with its
  // last events already posted.
  return execution_.Running();
}

}  // namespace rob::vc
