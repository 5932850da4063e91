#pragma once
// A task panel event as watch and demo show it: decoded with the class's
// decoder, as a JSON document or as a few lines of text.
#include <optional>
#include <ostream>

#include <nlohmann/json.hpp>

#include "tools/kelvo/ComponentCalls.h"
#include "tools/kelvo/EventQueue.h"
#include "tools/kelvo/Failure.h"

namespace rob::kelvo {

struct DecodedEvent {
  ReceivedEvent event;
  std::optional<TaskPanelPage> panel;      // when the event's data decoded
  std::optional<ComponentFailure> failure;  // when it did not
};

DecodedEvent DecodeEvent(Session& session, ReceivedEvent event);

// number counts the events of this run from 1.
nlohmann::json EventJson(const DecodedEvent& decoded, unsigned number);
void PrintEvent(std::ostream& out, const DecodedEvent& decoded, unsigned number);

}  // namespace rob::kelvo
