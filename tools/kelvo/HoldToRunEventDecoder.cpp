// Hold-to-run events. The component's hold-to-run decoder (UnpackHoldToRunEvent)
// comes with execution control; until it is there the event's text is shown
// as it came.
#include "tools/kelvo/EventDecoders.h"

namespace rob::kelvo {

EventFields DecodeHoldToRunEventData(Session&, VARIANT* data) {
  // The decoder goes here: UnpackHoldToRunEvent(data, &event), then the event.
  return RawEventFields(data);
}

}  // namespace rob::kelvo
