#pragma once
// What a controller knows of a subscription: a place to post event texts to.
// Posting only queues; delivery to the client happens on a channel's thread.
#include <string>

namespace rob::vc {

// The controller events a subscription can follow.
enum class EventTopic : int {
  ExecutionEvents,   // a task started or stopped: ExecutionEventText (EventTexts.h)
  CycleOn,           // the program started or stopped running: CycleOnText
  ExecStateChange,   // tasks' execution states: ExecStateChangeText
  ExecStateChange2,  // the same, for the later subscription: ExecStateChange2Text
  BuildLogChange,    // a task's build log changed: BuildLogChangeText
  TaskPanel,  // a task's selection changed: the whole panel text
  ChangeCount,  // a program change: one "-Type ..." text per change (EventTexts.h)
  Cycle,      // "Cycle": the cycle was set or counted down
  HoldToRun,  // "HdTRSub": a hold-to-run wait was entered or left
};

class EventListener {
 public:
  virtual ~EventListener() = default;
  virtual void Post(const std::wstring& text) = 0;
  // The controller ends the subscription (it restarted): nothing more is delivered.
  virtual void End() {}
};

}  // namespace rob::vc
