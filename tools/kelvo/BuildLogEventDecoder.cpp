// Build-log changes: the task whose build log changed.
#include "tools/kelvo/EventDecoders.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo {

EventFields DecodeBuildLogEventData(Session& session, VARIANT* data) {
  rob::Bstr task;
  session.Check("UnpackKelvoBuildLogChange", Kelvo2Of(session)->UnpackKelvoBuildLogChange(data, task.out()));
  EventFields fields;
  fields.members = {{"task", Narrow(task.get())}};
  fields.line = "build log of " + Narrow(task.get()) + " changed";
  return fields;
}

}  // namespace rob::kelvo
