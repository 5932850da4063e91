// Hold-to-run events: a wait for the hold-to-run button entered or left, as
// the component's hold-to-run decoder reads it.
#include "tools/kelvo/EventDecoders.h"

namespace rob::kelvo {

EventFields DecodeHoldToRunEventData(Session& session, VARIANT* data) {
  rob::ComPtr<IRobHoldToRun> holdToRun;
  session.Check("QueryInterface", session.Kelvo()->QueryInterface(rob::IidOf<IRobHoldToRun>(), holdToRun.out_void()));
  RobHoldToRunEvent event = HoldToRunEvent_FirstWaitEntered;
  session.Check("UnpackHoldToRunEvent", holdToRun->UnpackHoldToRunEvent(data, &event));
  const char* name = event == HoldToRunEvent_FirstWaitEntered ? "wait-entered" : "wait-left";
  EventFields fields;
  fields.members = {{"holdToRun", name}};
  fields.line = std::string("hold-to-run ") + name;
  return fields;
}

}  // namespace rob::kelvo
