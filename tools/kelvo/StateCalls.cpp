/*
 * Reads the controller's execution and synchronization states and turns them into words. Each read
 * hands a local variable to the request: a synchronous call fills it directly, while after an
 * asynchronous one Send returns true and the reply is unpacked into the same variable. Either way
 * a failure throws, so a returned state was not left over from a failed call.
 */
#include "tools/kelvo/StateCalls.h"

namespace rob::kelvo {

namespace {

using SyncRequest = HRESULT (STDMETHODCALLTYPE IRobKelvo::*)(RobInParams*, RobCtrlMotionSyncState*);

// The member pointer picks the request; the two callers differ only in that and in the step name
// used for failures, and share one unpack call.
RobCtrlMotionSyncState ReadSyncState(Session& session, const char* step, SyncRequest request) {
  RobCtrlMotionSyncState state = CtrlMotionSyncState_Off;
  rob::Variant reply;
  const bool unpack =
      session.Send(step, [&](RobInParams* rip) { return (session.Kelvo()->*request)(rip, &state); }, &reply);
  if (unpack) {
    session.Check("UnpackMotionTasksSyncState", session.Kelvo()->UnpackMotionTasksSyncState(reply.get(), &state));
  }
  return state;
}

}  // namespace

RobCtrlExecState ReadExecState(Session& session) {
  RobCtrlExecState state = CtrlExecState_Stopped;
  rob::Variant reply;
  const bool unpack = session.Send(
      "GetCtrlExecState", [&](RobInParams* rip) { return session.Kelvo()->GetCtrlExecState(rip, &state); }, &reply);
  if (unpack) session.Check("UnpackCtrlExecState", session.Kelvo()->UnpackCtrlExecState(reply.get(), &state));
  return state;
}

RobCtrlMotionSyncState ReadMotionTasksSyncState(Session& session) {
  return ReadSyncState(session, "GetMotionTasksSyncState", &IRobKelvo::GetMotionTasksSyncState);
}

RobCtrlMotionSyncState ReadMotionPointersSyncState(Session& session) {
  return ReadSyncState(session, "GetMotionPointersSyncState", &IRobKelvo::GetMotionPointersSyncState);
}

const char* ExecStateName(RobCtrlExecState state) {
  switch (state) {
    case CtrlExecState_Running: return "running";
    case CtrlExecState_Stopped: return "stopped";
  }
  // Reached only by a value outside the enumeration, such as one a controller might send.
  return "?";
}

const char* SyncStateName(RobCtrlMotionSyncState state) {
  switch (state) {
    case CtrlMotionSyncState_On: return "on";
    case CtrlMotionSyncState_Off: return "off";
  }
  return "?";
}

}  // namespace rob::kelvo
