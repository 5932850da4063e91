#include "channel/EventSubscription.h"

#include "channel/FileTimeNow.h"

namespace rob::vc {

EventSubscription::EventSubscription(ULONG cookie, ComPtr<IRobEventSink> sink, ULONG userDef,
                                     std::weak_ptr<ChannelWorker> worker)
    : cookie_(cookie), userDef_(userDef), worker_(std::move(worker)), sink_(sink) {}

void EventSubscription::Post(const std::wstring& text) {
  const std::shared_ptr<ChannelWorker> worker = worker_.lock();
  if (!worker) return;
  // The job holds the subscription, not the other way round: a closed one that
  // is still queued is skipped, and freed with the job.
  worker->Post([self = shared_from_this(), text] { self->Deliver(text); });
}

void EventSubscription::Deliver(const std::wstring& text) {
  SinkForWorker<IRobEventSink> target;
  ULONG eventId = 0;
  {
    std::lock_guard lock(mutex_);
    if (!sink_) return;
    target = sink_;
    eventId = nextEventId_++;
    delivering_ = true;
    deliverer_ = std::this_thread::get_id();
  }
  // Taken out for this thread outside the lock: that may need the sink's apartment.
  const ComPtr<IRobEventSink> sink = target.Get();
  RobEventData event{};
  event.userDef = userDef_;
  VariantInit(&event.data);
  event.time = FileTimeNow();
  event.status = S_OK;
  event.eventId = eventId;
  if (BSTR copy = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
    event.data.vt = VT_BSTR;
    event.data.bstrVal = copy;
  } else {
    event.status = E_OUTOFMEMORY;  // the event still counts: the client learns it lost its text
  }
  if (sink) sink->OnEvent(&event);
  VariantClear(&event.data);
  {
    std::lock_guard lock(mutex_);
    delivering_ = false;
    deliverer_ = std::thread::id();
  }
  idle_.notify_all();
}

void EventSubscription::Close() {
  SinkForWorker<IRobEventSink> released;
  {
    std::unique_lock lock(mutex_);
    released = std::move(sink_);
    if (delivering_ && deliverer_ != std::this_thread::get_id()) {
      idle_.wait(lock, [&] { return !delivering_; });
    }
  }
  // The sink's last reference from this subscription goes outside the lock.
}

}  // namespace rob::vc
