#pragma once
// The events of execution as watch shows them: execution events, the
// controller's run state, the cycle and hold-to-run, each decoded with the
// component's own decoder, as a JSON document's fields or as one line of text.
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/kelvo/EventQueue.h"
#include "tools/kelvo/Failure.h"
#include "tools/kelvo/Session.h"

namespace rob::kelvo {

// A watch type of execution: its name on the command line and its subscription.
struct ExecutionWatchType {
  const char* name;
  ULONG subscriptionType;
  const char* title;  // "execution events", ...
};

inline constexpr ExecutionWatchType kExecutionWatchTypes[] = {
    {"execution", ExecutionEvents, "execution events"},
    {"exec-state", CtrlExecStateEvents, "run state events"},
    {"cycle", ExecutionCycle, "cycle events"},
    {"hold-to-run", HoldToRunEvents, "hold-to-run events"},
};

// The entry of name, or null.
const ExecutionWatchType* FindExecutionWatchType(const std::string& name);

struct ExecutionEventReport {
  nlohmann::json fields = nlohmann::json::object();  // what the decoder gave
  std::string line;                                  // the same as text
  std::optional<ComponentFailure> failure;           // when the data did not decode
};

ExecutionEventReport DecodeExecutionEvent(Session& session, const ExecutionWatchType& type,
                                          const ReceivedEvent& event);

// number counts the events of this run from 1.
nlohmann::json ExecutionEventJson(const ReceivedEvent& event, const ExecutionEventReport& report, unsigned number);
void PrintExecutionEvent(std::ostream& out, const ReceivedEvent& event, const ExecutionEventReport& report,
                         unsigned number);

}  // namespace rob::kelvo
