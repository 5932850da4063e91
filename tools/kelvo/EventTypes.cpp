/*
 * Ties each command-line word to a subscription type, a description and a decoder, and searches
 * that table. ParseEventTypes returns pointers into the table, which stay valid because it is a
 * static vector that is not changed after it is built. RawEventFields describes an event's data
 * without asking the component.
 */
#include "tools/kelvo/EventTypes.h"

#include <algorithm>

#include <stdexcept>

#include "tools/kelvo/Text.h"

namespace rob::kelvo {

const std::vector<EventType>& EventTypes() {
  // The two execution-state change entries share a decoder. The task panel's entry has none, so
  // decode must be tested before it is called.
  static const std::vector<EventType> kTypes = {
      {"task-panel", TaskPanelEvents, "task panel", nullptr},
      {"execution", ExecutionEvents, "execution", &DecodeExecutionEventData},
      {"exec-state", CtrlExecStateEvents, "run/stop", &DecodeCtrlExecStateEventData},
      {"exec-state-change", KelvoExecStateChange, "execution-state change", &DecodeExecStateChangeEventData},
      {"exec-state-change2", KelvoExecStateChange2, "execution-state change (2)", &DecodeExecStateChangeEventData},
      {"build-log", KelvoBuildLogChange, "build-log", &DecodeBuildLogEventData},
      {"program-change", KelvoChange, "program change", &DecodeProgramChangeEventData},
      {"cycle", ExecutionCycle, "cycle", &DecodeCycleEventData},
      {"hold-to-run", HoldToRunEvents, "hold-to-run", &DecodeHoldToRunEventData},
  };
  return kTypes;
}

// "cycle,execution,cycle" gives cycle, then execution. An empty list or a trailing comma produces
// an empty word, which matches no name and throws.
std::vector<const EventType*> ParseEventTypes(const std::string& list) {
  std::vector<const EventType*> types;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    const std::string word = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const auto& all = EventTypes();
    const auto it = std::find_if(all.begin(), all.end(), [&](const EventType& t) { return word == t.name; });
    if (it == all.end()) {
      throw std::invalid_argument("unknown event type \"" + word + "\"; the types are " + EventTypeNames());
    }
    // Comparing addresses is enough to find a repeat, as each name has a single entry in the
    // table.
    if (std::find(types.begin(), types.end(), &*it) == types.end()) types.push_back(&*it);
    if (comma == std::string::npos) return types;
    start = comma + 1;
  }
}

std::string EventTypeNames() {
  std::string names;
  for (const EventType& t : EventTypes()) names += (names.empty() ? "" : ", ") + std::string(t.name);
  return names;
}

EventFields RawEventFields(VARIANT* data) {
  EventFields fields;
  const std::string text = data != nullptr && data->vt == VT_BSTR ? Narrow(data->bstrVal) : std::string();
  fields.members = {{"raw", text}};
  fields.line = "raw: " + text;
  return fields;
}

}  // namespace rob::kelvo
