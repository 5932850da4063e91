// Execution-cycle events. The component's cycle decoder (UnpackCycle) comes
// with execution control; until it is there the event's text is shown as it
// came.
#include "tools/kelvo/EventDecoders.h"

namespace rob::kelvo {

EventFields DecodeCycleEventData(Session&, VARIANT* data) {
  // The decoder goes here: UnpackCycle(data, &cycle), then the cycle's value.
  return RawEventFields(data);
}

}  // namespace rob::kelvo
