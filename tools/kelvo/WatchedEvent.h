#pragma once
// An event of one of the subscription types that watch follows, decoded by the
// component's decoder of its type: a JSON document (one line each) or a line of
// text. The task panel's events keep their own report (EventReport.h).
#include <optional>
#include <ostream>

#include <nlohmann/json.hpp>

#include "tools/kelvo/EventReport.h"
#include "tools/kelvo/EventTypes.h"

namespace rob::kelvo {

struct WatchedEvent {
  const EventType* type;
  DecodedEvent decoded;               // the event, its failure, and for the task panel its page
  std::optional<EventFields> fields;  // what the other types decoded to
};

WatchedEvent DecodeWatchedEvent(Session& session, const EventType& type, ReceivedEvent event);

// number counts the events of this run from 1.
nlohmann::json WatchedEventJson(const WatchedEvent& watched, unsigned number);
void PrintWatchedEvent(std::ostream& out, const WatchedEvent& watched, unsigned number);

}  // namespace rob::kelvo
