#pragma once
// The decoders of watch, one per subscription type, each in a file of its own
// (<Type>EventDecoder.cpp): each hands the event's data to the component's
// decoder of its type and describes the result as JSON members and one line of
// text. A decoder that the component refuses throws ComponentFailure.
#include <string>

#include <nlohmann/json.hpp>

#include "rob/owners.h"
#include "robkelvo/RobKelvo.h"
#include "tools/kelvo/Session.h"

namespace rob::kelvo {

struct EventFields {
  nlohmann::json members = nlohmann::json::object();  // added to the event's JSON document
  std::string line;                                    // the event in one line of text
};

using EventDecoder = EventFields (*)(Session& session, VARIANT* data);

EventFields DecodeExecutionEventData(Session& session, VARIANT* data);
EventFields DecodeCtrlExecStateEventData(Session& session, VARIANT* data);
EventFields DecodeExecStateChangeEventData(Session& session, VARIANT* data);
EventFields DecodeBuildLogEventData(Session& session, VARIANT* data);
EventFields DecodeProgramChangeEventData(Session& session, VARIANT* data);
EventFields DecodeCycleEventData(Session& session, VARIANT* data);
EventFields DecodeHoldToRunEventData(Session& session, VARIANT* data);

// An event whose type has no decoder here: its text as it came ("raw").
EventFields RawEventFields(VARIANT* data);

// The object's IRobKelvo2, which the decoders of the later types need; throws
// ComponentFailure when the class does not answer it.
rob::ComPtr<IRobKelvo2> Kelvo2Of(Session& session);

}  // namespace rob::kelvo
