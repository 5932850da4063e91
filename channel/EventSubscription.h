#pragma once
// One subscription of one channel: it takes event texts from its controller and
// has them delivered to the client's event sink on the channel's worker thread.
//
// Close ends it for good: no delivery starts after Close, and Close waits for a
// delivery in progress, so no event reaches the sink after Close has returned.
// Close from inside that very delivery (the sink unsubscribing in OnEvent) does
// not wait for itself.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "channel/ChannelWorker.h"
#include "channel/EventListener.h"
#include "channel/SinkForWorker.h"
#include "rob/owners.h"
#include "robkelvo/RobChannel.h"

namespace rob::vc {

class EventSubscription : public EventListener, public std::enable_shared_from_this<EventSubscription> {
 public:
  EventSubscription(ULONG cookie, ComPtr<IRobEventSink> sink, ULONG userDef, std::weak_ptr<ChannelWorker> worker);

  ULONG Cookie() const { return cookie_; }
  void Post(const std::wstring& text) override;
  void End() override { Close(); }
  void Close();

 private:
  void Deliver(const std::wstring& text);

  const ULONG cookie_;
  const ULONG userDef_;
  const std::weak_ptr<ChannelWorker> worker_;
  std::mutex mutex_;
  std::condition_variable idle_;
  SinkForWorker<IRobEventSink> sink_;  // empty once closed
  bool delivering_ = false;
  std::thread::id deliverer_;
  ULONG nextEventId_ = 1;
};

}  // namespace rob::vc
