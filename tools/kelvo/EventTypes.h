#pragma once
// The nine subscription types as a user names them on the command line
// ("task-panel", "execution", ...), each with the decoder of its events.
#include <string>
#include <string_view>
#include <vector>

#include "tools/kelvo/EventDecoders.h"

namespace rob::kelvo {

struct EventType {
  const char* name;         // the command line's word
  ULONG subscriptionType;   // RobKelvoSubscriptions
  const char* description;  // "task panel", for "Watching task panel events"
  EventDecoder decode;      // null: the task panel's own report (EventReport.h)
};

const std::vector<EventType>& EventTypes();
// The types of a comma-separated list, in its order, each once; throws
// std::invalid_argument naming a word that is no type.
std::vector<const EventType*> ParseEventTypes(const std::string& list);
// "task-panel, execution, ...": every name, for the help.
std::string EventTypeNames();

}  // namespace rob::kelvo
