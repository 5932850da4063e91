#pragma once
// What a controller knows of a subscription: a place to post event texts to.
// Posting only queues; delivery to the client happens on a channel's thread.
#include <string>

namespace rob::vc {

// The controller events a subscription can follow.
enum class EventTopic : int {
  TaskPanel,  // a task's selection changed: the whole panel text
};

class EventListener {
 public:
  virtual ~EventListener() = default;
  virtual void Post(const std::wstring& text) = 0;
  // The controller ends the subscription (it restarted): nothing more is delivered.
  virtual void End() {}
};

}  // namespace rob::vc
