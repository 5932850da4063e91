// Run/stop events of the controller: running or stopped.
#include "tools/kelvo/EventDecoders.h"
#include "tools/kelvo/StateCalls.h"

namespace rob::kelvo {

EventFields DecodeCtrlExecStateEventData(Session& session, VARIANT* data) {
  RobCtrlExecState state = CtrlExecState_Stopped;
  session.Check("UnpackCtrlExecState", session.Kelvo()->UnpackCtrlExecState(data, &state));
  EventFields fields;
  fields.members = {{"execution", ExecStateName(state)}};
  fields.line = std::string("execution ") + ExecStateName(state);
  return fields;
}

}  // namespace rob::kelvo
