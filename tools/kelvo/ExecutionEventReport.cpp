/*
 * Decodes the four kinds of execution event and shows each as JSON or as a line of text. The entry
 * that FindExecutionWatchType returns selects the case in Decode, which calls the matching unpack
 * method and fills both forms of the result. DecodeExecutionEvent keeps a component failure in the
 * report, so a refused event is still shown with its number, id and time. The two output functions
 * need only the event and its report.
 */
#include "tools/kelvo/ExecutionEventReport.h"

#include <iterator>

#include "tools/kelvo/ExecutionCalls.h"
#include "tools/kelvo/Output.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo {

namespace {

// There is no default case: a value outside the four named ones falls through to "?".
const char* EventName(RobExecutionEvent event) {
  switch (event) {
    case RobExecutionEvent_Start: return "start";
    case RobExecutionEvent_Stop: return "stop";
    case RobExecutionEvent_RegainStart: return "regain-start";
    case RobExecutionEvent_RegainStop: return "regain-stop";
  }
  return "?";
}

// Indexed by RobExecutionEventInfo.
constexpr const char* kInfoNames[] = {
    "undefined", "start",  "restart",  "event-routine", "stop-instruction", "exit",        "ready",
    "user-routine-ready",  "step",     "break",         "stop",             "error",       "at-beginning",
    "at-structure",        "event-routine-ready",       "motion",           "regain-ready", "undo",
};

const char* InfoName(RobExecutionEventInfo info) {
  // A negative value turns into a very large unsigned one, so a single comparison covers both
  // ends: 17 gives "undo", while 18 and -1 give "?".
  const auto index = static_cast<unsigned>(info);
  return index < std::size(kInfoNames) ? kInfoNames[index] : "?";
}

template <class Itf>
rob::ComPtr<Itf> InterfaceOf(Session& session) {
  rob::ComPtr<Itf> itf;
  // A missing interface throws here, and DecodeExecutionEvent records it as the event's failure.
  session.Check("QueryInterface", session.Kelvo()->QueryInterface(rob::IidOf<Itf>(), itf.out_void()));
  return itf;
}

// The report is written only after Check has passed, so a refused event leaves its fields and line
// empty. A subscription type without a case also leaves them empty, but with no failure set, so a
// new entry in kExecutionWatchTypes needs a case here.
void Decode(Session& session, const ExecutionWatchType& type, VARIANT* data, ExecutionEventReport& report) {
  switch (type.subscriptionType) {
    case ExecutionEvents: {
      rob::Bstr task;
      RobExecutionEvent event{};
      RobExecutionEventInfo info{};
      session.Check("UnpackExecutionEvent", session.Kelvo()->UnpackExecutionEvent(data, task.out(), &event, &info));
      report.fields = {{"task", Narrow(task.get())}, {"execution", EventName(event)}, {"info", InfoName(info)}};
      report.line = Narrow(task.get()) + " " + EventName(event) + " (" + InfoName(info) + ")";
      return;
    }
    case CtrlExecStateEvents: {
      RobCtrlExecState state{};
      session.Check("UnpackCtrlExecState", session.Kelvo()->UnpackCtrlExecState(data, &state));
      // Every state other than running is shown as stopped.
      const char* name = state == CtrlExecState_Running ? "running" : "stopped";
      report.fields = {{"state", name}};
      report.line = name;
      return;
    }
    case ExecutionCycle: {
      ULONG cycle = 0;
      // The temporary interface pointer lives until the end of the full expression, so it holds
      // its reference throughout the unpack call.
      session.Check("UnpackCycle", InterfaceOf<IRobExecution>(session)->UnpackCycle(data, &cycle));
      report.fields = {{"cycle", CycleName(cycle)}};
      report.line = "cycle " + CycleName(cycle);
      return;
    }
    case HoldToRunEvents: {
      RobHoldToRunEvent event{};
      session.Check("UnpackHoldToRunEvent", InterfaceOf<IRobHoldToRun>(session)->UnpackHoldToRunEvent(data, &event));
      const char* name = event == HoldToRunEvent_FirstWaitEntered ? "wait-entered" : "wait-left";
      report.fields = {{"holdToRun", name}};
      report.line = name;
      return;
    }
  }
}

}  // namespace

// The match is exact and case-sensitive. The pointer leads into a constant table that lives as
// long as the program, so the caller must not free it.
const ExecutionWatchType* FindExecutionWatchType(const std::string& name) {
  for (const ExecutionWatchType& type : kExecutionWatchTypes) {
    if (name == type.name) return &type;
  }
  return nullptr;
}

ExecutionEventReport DecodeExecutionEvent(Session& session, const ExecutionWatchType& type,
                                          const ReceivedEvent& event) {
  ExecutionEventReport report;
  rob::Variant data;
  event.DataInto(data);
  try {
    Decode(session, type, data.get(), report);
  } catch (const ComponentFailure& failure) {
    report.failure = failure;
  }
  return report;
}

nlohmann::json ExecutionEventJson(const ReceivedEvent& event, const ExecutionEventReport& report, unsigned number) {
  nlohmann::json document = {{"event", number},
                             {"eventId", event.eventId},
                             {"time", FileTimeText(event.time)},
                             {"status", HexCode(event.status)}};
  // update replaces keys of the same name, so a decoder's field must not be called event, eventId,
  // time or status. After a failure the fields are an empty object and add nothing.
  document.update(report.fields);
  if (report.failure) {
    document["error"] = {{"step", report.failure->step},
                         {"hr", HexCode(report.failure->hr)},
                         {"text", report.failure->text}};
  }
  return document;
}

void PrintExecutionEvent(std::ostream& out, const ReceivedEvent& event, const ExecutionEventReport& report,
                         unsigned number) {
  out << "event " << number << "  id " << event.eventId << "  " << FileTimeText(event.time);
  // A failed status does not end the line: the event's data was decoded separately, and its result
  // or failure follows.
  if (FAILED(event.status)) out << "  status " << HexCode(event.status);
  if (report.failure) {
    out << "  not decoded: " << report.failure->step << " failed (" << HexCode(report.failure->hr)
        << "): " << report.failure->text << '\n';
    return;
  }
  out << "  " << report.line << '\n';
}

}  // namespace rob::kelvo
