// Execution-cycle events: the cycle as the component's cycle decoder reads it
// ("once", "forever", "undefined" or the count).
#include "tools/kelvo/EventDecoders.h"
#include "tools/kelvo/ExecutionCalls.h"

namespace rob::kelvo {

EventFields DecodeCycleEventData(Session& session, VARIANT* data) {
  rob::ComPtr<IRobExecution> execution;
  session.Check("QueryInterface", session.Kelvo()->QueryInterface(rob::IidOf<IRobExecution>(), execution.out_void()));
  ULONG cycle = 0;
  session.Check("UnpackCycle", execution->UnpackCycle(data, &cycle));
  EventFields fields;
  fields.members = {{"cycle", CycleName(cycle)}};
  fields.line = "cycle " + CycleName(cycle);
  return fields;
}

}  // namespace rob::kelvo
