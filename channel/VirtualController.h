#pragma once
// One simulated controller, shared by every channel bound to its name. It answers
// text requests in the reply formats of a real controller and refuses what a real
// controller refuses (ControllerCodes.h), and it tells subscriptions of changes.
// All of it is safe under concurrent calls.
//
// The configuration members are the C++ API for tests and demos in the same
// process; the request members are what the channel calls.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "channel/ControllerReply.h"
#include "channel/EventListener.h"
#include "channel/FaultInjection.h"
#include "channel/SoftwareLevel.h"
#include "channel/TaskPanel.h"
#include "rob/platform.h"

namespace rob::vc {

struct ProgramMemory {
  std::uint32_t total = 0;
  std::uint32_t used = 0;
};

class VirtualController {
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
  std::vector<TaskInfo> Tasks() const;
  std::uint32_t ChangeCount() const;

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

  Reply GetPgmMem(std::wstring_view args);
  Reply GetTaskPanel(std::wstring_view args);
  Reply SetTaskPanel(std::wstring_view args);

  // Runs f under the controller's lock and returns what it returns.
  template <class F>
  auto Locked(F&& f) const {
    std::lock_guard lock(mutex_);
    return f();
  }
  void ResetLocked();
  void NotifyLocked(EventTopic topic);

  const std::wstring name_;
  mutable std::mutex mutex_;
  SoftwareLevel level_;
  ProgramMemory memory_;
  bool answering_ = true;
  std::uint32_t defaultPageSize_;
  TaskPanel panel_;
  struct Listener {
    EventTopic topic;
    std::weak_ptr<EventListener> listener;
  };
  std::vector<Listener> listeners_;
  FaultInjector faults_;
  std::atomic<std::uint64_t> generation_{0};
};

// The process-wide controllers by name: every channel bound to a name shares one.
// A controller lives until the process ends and holds no thread.
std::shared_ptr<VirtualController> BindController(std::wstring_view name);
// The controller of that name, or null when none was bound yet.
std::shared_ptr<VirtualController> FindController(std::wstring_view name);

}  // namespace rob::vc
