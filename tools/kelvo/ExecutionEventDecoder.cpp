// Execution events: the task, what happened (start, stop, regain) and why.
#include "tools/kelvo/EventDecoders.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo {

namespace {

// Indexed by RobExecutionEvent.
constexpr const char* kEventNames[] = {"Start", "Stop", "RegainStart", "RegainStop"};

// Indexed by RobExecutionEventInfo.
constexpr const char* kInfoNames[] = {
    "Undefined", "Start",      "Restart",     "EventRoutine",      "Instruction", "Exit",
    "Ready",     "UserRoutineReady", "Step",  "Break",             "Stop",        "Error",
    "AtBeginning", "AtStructure", "EventRoutineReady", "Motion",   "RegainReady", "Undo",
};

// N is deduced from the table passed in, so the range check follows when names are added. With the
// four event names, 3 gives "RegainStop" and 4 gives "?".
template <std::size_t N>
const char* NameOf(const char* const (&names)[N], int value) {
  return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : "?";
}

}  // namespace

// One component call fills the task, the event and its cause, which are read only after Check has
// let the call pass. A task "T1" that starts with no known cause gives the line "T1 Start
// (Undefined)".
EventFields DecodeExecutionEventData(Session& session, VARIANT* data) {
  rob::Bstr task;
  RobExecutionEvent event = RobExecutionEvent_Start;
  RobExecutionEventInfo info = RobExecutionEventInfo_Undefined;
  session.Check("UnpackExecutionEvent", session.Kelvo()->UnpackExecutionEvent(data, task.out(), &event, &info));
  EventFields fields;
  const std::string name = Narrow(task.get());
  // The enumerator's value is the index, so the order of the names must match the enumeration.
  const char* eventName = NameOf(kEventNames, event);
  const char* infoName = NameOf(kInfoNames, info);
  fields.members = {{"task", name}, {"execution", eventName}, {"info", infoName}};
  fields.line = name + " " + eventName + " (" + infoName + ")";
  return fields;
}

}  // namespace rob::kelvo
