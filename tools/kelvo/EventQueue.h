#pragma once
// The event sink of a subscription: keeps a copy of every event the channel
// sends (the record is the channel's for the span of OnEvent) until the client
// takes it. After Close, an arriving event is only counted: it should not come.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "robkelvo/RobChannel.h"
#include "tools/kelvo/SinkObject.h"

namespace rob::kelvo {

struct ReceivedEvent {
  ULONG userDef = 0;
  bool isString = false;             // data held a BSTR
  std::optional<std::wstring> text;  // its text; nullopt for a null BSTR
  FILETIME time{};
  HRESULT status = S_OK;
  ULONG eventId = 0;

  // The event's data again as a VARIANT, for a decoder.
  void DataInto(rob::Variant& data) const;
};

class EventQueue : public SinkObject<EventQueue, IRobEventSink> {
 public:
  HRESULT STDMETHODCALLTYPE OnEvent(RobEventData* pEvent) override;

  // Event parameters that name this sink.
  RobEventParams Params(ULONG subscriptionType, ULONG userDef);

  // The oldest event not taken yet, waiting up to timeout for one.
  std::optional<ReceivedEvent> Take(std::chrono::milliseconds timeout);
  // From now on events are no longer queued but counted as late.
  void Close();
  std::size_t LateEvents() const;

 protected:
  // Made with Make (the object template's root derives from the sink).
  EventQueue() = default;
  ~EventQueue() = default;

 private:

  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<ReceivedEvent> events_;
  bool closed_ = false;
  std::size_t late_ = 0;
};

}  // namespace rob::kelvo
