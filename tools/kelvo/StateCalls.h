#pragma once
// The controller's run/stop and motion-sync states as the commands read them,
// in the session's mode (synchronous, or asynchronous with the reply unpacked
// afterwards). Each throws ComponentFailure when the component or the
// controller refuses.
#include "robkelvo/RobKelvo.h"
#include "tools/kelvo/Session.h"

namespace rob::kelvo {

RobCtrlExecState ReadExecState(Session& session);
RobCtrlMotionSyncState ReadMotionTasksSyncState(Session& session);
RobCtrlMotionSyncState ReadMotionPointersSyncState(Session& session);

// "running" / "stopped", "on" / "off".
const char* ExecStateName(RobCtrlExecState state);
const char* SyncStateName(RobCtrlMotionSyncState state);

}  // namespace rob::kelvo
