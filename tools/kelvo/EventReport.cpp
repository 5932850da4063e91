/*
 * Turns a queued task panel event into a decoded record and renders that record as JSON or text.
 * DecodeEvent stores either the panel or the component's failure, so a refused event is still
 * reported. EventJson and PrintEvent work from the record alone and need no session.
 */
#include "tools/kelvo/EventReport.h"

#include "tools/kelvo/Output.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo {

DecodedEvent DecodeEvent(Session& session, ReceivedEvent event) {
  // The parameter is moved from here, so the code below must read decoded.event and no longer
  // event.
  DecodedEvent decoded{std::move(event), std::nullopt, std::nullopt};
  rob::Variant data;
  decoded.event.DataInto(data);
  try {
    decoded.panel = DecodeTaskPanel(session, data.get());
  } catch (const ComponentFailure& failure) {
    decoded.failure = failure;
  }
  return decoded;
}

nlohmann::json EventJson(const DecodedEvent& decoded, unsigned number) {
  const ReceivedEvent& e = decoded.event;
  nlohmann::json document = {{"event", number},
                             {"eventId", e.eventId},
                             {"time", FileTimeText(e.time)},
                             {"status", HexCode(e.status)}};
  if (decoded.panel) {
    document["changeCount"] = decoded.panel->changeCount;
    // The key is left out when the panel has no such value, which keeps "unknown" apart from
    // false.
    if (decoded.panel->userChange) document["userChange"] = *decoded.panel->userChange;
    document["tasks"] = TasksJson(decoded.panel->tasks);
  }
  if (decoded.failure) {
    document["error"] = FailureJson(*decoded.failure);
  }
  return document;
}

void PrintEvent(std::ostream& out, const DecodedEvent& decoded, unsigned number) {
  const ReceivedEvent& e = decoded.event;
  out << "event " << number << "  id " << e.eventId << "  " << FileTimeText(e.time);
  if (FAILED(e.status)) out << "  status " << HexCode(e.status);
  if (decoded.failure) {
    out << "  not decoded: " << FailureLine(*decoded.failure) << '\n';
    return;
  }
  // DecodeEvent sets exactly one of panel and failure, so the panel is present once the failure
  // branch has returned.
  const TaskPanelPage& panel = *decoded.panel;
  out << "  " << panel.tasks.size() << " tasks, change count " << panel.changeCount;
  if (panel.userChange) out << ", user change " << (*panel.userChange ? "yes" : "no");
  out << '\n';
  PrintTasks(out, panel.tasks, "    ");
}

}  // namespace rob::kelvo
