#pragma once
// Records of the program state, event and position operations, fields in the order
// of the type library. BSTR members are owned by the record that holds them; a
// client frees them when it is done with a record it received.
#include <cstddef>

#include "rob/platform.h"
#include "robkelvo/RobEnums.h"

// A place in a program text.
struct RobPos {
  ULONG line;
  ULONG col;
};

// A stretch of program text.
struct RobPosExt {
  RobPos startPos;
  RobPos endPos;
};

// One task of the task panel.
struct RobTaskPanelItem {
  BSTR name;
  RobTaskSelectionState state;
  LONG motion;  // 1 for a motion task, else 0
};

// One task's new execution state.
struct RobKelvoExecStateChangeItem {
  BSTR Task;
  RobExecutionState ExecutionState;
};

// What changed in one module.
struct RobKelvoModuleChangeInfo {
  BSTR Module;
  ULONG PrevChangeCount;
  RobPosExt PrevExt;
  RobPosExt NewExt;
};

// One program change; Type is RobKelvoChangeType_Unknown for a change the
// component could not read.
struct RobKelvoChangeInfo {
  RobKelvoChangeType Type;
  BSTR Task;
  ULONG ChangeCount;
  RobKelvoModuleChangeInfo ModuleChangeInfo;
};

// A place whose positions can be modified.
struct RobModulePos {
  RobPosExt posExt;
  BSTR taskName;
  BSTR moduleName;
};

static_assert(sizeof(RobPos) == 8 && sizeof(RobPosExt) == 16);
static_assert(offsetof(RobPosExt, endPos) == 8 && offsetof(RobPos, col) == 4);

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(RobTaskPanelItem) == 12 && offsetof(RobTaskPanelItem, state) == 4 &&
              offsetof(RobTaskPanelItem, motion) == 8);
static_assert(sizeof(RobKelvoExecStateChangeItem) == 8 && offsetof(RobKelvoExecStateChangeItem, ExecutionState) == 4);
static_assert(sizeof(RobKelvoModuleChangeInfo) == 40 && offsetof(RobKelvoModuleChangeInfo, PrevChangeCount) == 4 &&
              offsetof(RobKelvoModuleChangeInfo, PrevExt) == 8 && offsetof(RobKelvoModuleChangeInfo, NewExt) == 24);
static_assert(sizeof(RobKelvoChangeInfo) == 52 && offsetof(RobKelvoChangeInfo, Task) == 4 &&
              offsetof(RobKelvoChangeInfo, ChangeCount) == 8 && offsetof(RobKelvoChangeInfo, ModuleChangeInfo) == 12);
static_assert(sizeof(RobModulePos) == 24 && offsetof(RobModulePos, taskName) == 16 &&
              offsetof(RobModulePos, moduleName) == 20);
#endif
