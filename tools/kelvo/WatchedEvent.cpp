/*
 * Brings every watched event into one shape, whichever decoder its type has. A type with its own
 * decode function fills fields; one without goes through the task panel's DecodeEvent. Whether
 * fields is set then picks the text form: a single line, or the panel's printer for its report or
 * a failure.
 */
#include "tools/kelvo/WatchedEvent.h"

#include "tools/kelvo/Output.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo {

WatchedEvent DecodeWatchedEvent(Session& session, const EventType& type, ReceivedEvent event) {
  if (type.decode == nullptr) return WatchedEvent{&type, DecodeEvent(session, std::move(event)), std::nullopt};
  WatchedEvent watched{&type, DecodedEvent{std::move(event), std::nullopt, std::nullopt}, std::nullopt};
  rob::Variant data;
  // Reads from watched, since event was moved into it just above.
  watched.decoded.event.DataInto(data);
  // A ComponentFailure stays with its event and fields stays empty, so one undecodable event does
  // not end the watch.
  try {
    watched.fields = type.decode(session, data.get());
  } catch (const ComponentFailure& failure) {
    watched.decoded.failure = failure;
  }
  return watched;
}

nlohmann::json WatchedEventJson(const WatchedEvent& watched, unsigned number) {
  nlohmann::json document = EventJson(watched.decoded, number);
  document["type"] = watched.type->name;
  // update overwrites equal keys, so a member named type would replace the one just set.
  if (watched.fields) document.update(watched.fields->members);
  return document;
}

void PrintWatchedEvent(std::ostream& out, const WatchedEvent& watched, unsigned number) {
  if (!watched.fields) {
    PrintEvent(out, watched.decoded, number);  // the task panel's report, or the failure
    return;
  }
  const ReceivedEvent& e = watched.decoded.event;
  out << "event " << number << "  id " << e.eventId << "  " << FileTimeText(e.time);
  if (FAILED(e.status)) out << "  status " << HexCode(e.status);
  out << "  " << watched.type->name << ": " << watched.fields->line << '\n';
}

}  // namespace rob::kelvo
