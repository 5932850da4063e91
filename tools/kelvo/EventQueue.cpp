/*
 * Copies the events the channel delivers into a deque guarded by one mutex and hands them out in
 * order of arrival. OnEvent fills the deque and signals, Take waits for an entry and removes it,
 * and DataInto rebuilds the VARIANT a decoder expects. Close only switches OnEvent to counting, so
 * events already queued can still be taken.
 */
#include "tools/kelvo/EventQueue.h"

namespace rob::kelvo {

void ReceivedEvent::DataInto(rob::Variant& data) const {
  data.Clear();
  if (!isString) return;
  if (text) {
    data.SetBstr(rob::Bstr(text->c_str(), static_cast<UINT>(text->size())));
  } else {
    // A null BSTR stays distinct from an empty one: it comes back as VT_BSTR with a null pointer.
    data.get()->vt = VT_BSTR;
    data.get()->bstrVal = nullptr;
  }
}

HRESULT STDMETHODCALLTYPE EventQueue::OnEvent(RobEventData* pEvent) {
  if (pEvent == nullptr) return E_POINTER;
  ReceivedEvent event;
  event.userDef = pEvent->userDef;
  event.isString = pEvent->data.vt == VT_BSTR;
  if (event.isString && pEvent->data.bstrVal != nullptr) {
    // Taking the length from SysStringLen keeps characters that follow an embedded null.
    event.text.emplace(pEvent->data.bstrVal, SysStringLen(pEvent->data.bstrVal));
  }
  event.time = pEvent->time;
  event.status = pEvent->status;
  event.eventId = pEvent->eventId;
  {
    std::lock_guard lock(mutex_);
    if (closed_) {
      ++late_;
      return S_OK;
    }
    events_.push_back(std::move(event));
  }
  arrived_.notify_all();
  return S_OK;
}

RobEventParams EventQueue::Params(ULONG subscriptionType, ULONG userDef) {
  RobEventParams params{};
  params.riid = rob::IidOf<IRobEventSink>();
  params.pSink = static_cast<IRobEventSink*>(this);
  params.subscriptionType = subscriptionType;
  params.userDef = userDef;
  params.containData = RobContainData::data;
  return params;
}

std::optional<ReceivedEvent> EventQueue::Take(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate makes an event queued before the call return at once and ignores spurious
  // wake-ups.
  if (!arrived_.wait_for(lock, timeout, [&] { return !events_.empty(); })) return std::nullopt;
  ReceivedEvent event = std::move(events_.front());
  events_.pop_front();
  return event;
}

void EventQueue::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
}

std::size_t EventQueue::LateEvents() const {
  std::lock_guard lock(mutex_);
  return late_;
}

}  // namespace rob::kelvo
