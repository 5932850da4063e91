// The enumerations of the C++ headers with every value by name, in the order of
// the type library.
#include "robkelvo/RobKelvo.h"
#include "tests/shell/typelib/CppDeclarations.h"
#include "tests/shell/typelib/ForEach.h"

// Turns the enumerations of the public headers into rows of plain data: a wide name, a size, and
// each listed value with its name and number. ROB_ENUM builds one row, and inside it ROB_FOR_EACH
// calls ROB_ENUM_ROW once per value name, so text and number come from the same token. CppEnums
// collects the rows in one table that all its callers share. The compiler refuses a listed name
// that does not exist, but a value left out still compiles, so a value added to the headers has to
// be added here by hand.
#define ROB_WIDE_TEXT(text) L##text
// The # in the row macros has already run when this expands, so text is a narrow literal such as
// "Async", and pasting L in front gives L"Async", the form that the std::wstring names need.
#define ROB_WIDE(text) ROB_WIDE_TEXT(text)

// Enum is unused, but ROB_FOR_EACH passes its context as the first argument to each row macro, so
// the parameter has to stay. The value is written without its enumeration's name, which works only
// for unscoped enumerations. An enumerator that is also defined as a macro would be recorded under
// its replacement text, because the names are expanded on their way here.
#define ROB_ENUM_ROW(Enum, value) CppEnumValue{ROB_WIDE(#value), static_cast<LONG>(value)}
// ROB_ENUM(RobCallType, Async, Sync) becomes a CppEnum named L"RobCallType" with two rows,
// L"Async" and L"Sync". ROB_FOR_EACH puts commas between the rows and none after the last. The
// size is kept because DeclarationTableTest expects 4 bytes for each enumeration.
#define ROB_ENUM(Enum, ...)                                   \
  CppEnum {                                                   \
    ROB_WIDE(#Enum), sizeof(Enum), {                          \
      ROB_FOR_EACH(ROB_ENUM_ROW, Enum, __VA_ARGS__)           \
    }                                                         \
  }

namespace rob::shell::testing {

const std::vector<CppEnum>& CppEnums() {
  // A function-local static is filled once, on the first call, so a caller that runs while other
  // static objects are still being initialized also gets a complete table.
  static const std::vector<CppEnum> table{
      ROB_ENUM(RobCallType, Async, Sync),
      ROB_ENUM(RobContainData, data, NoData, BinaryData),
      ROB_ENUM(RobKelvoSubscriptions, ExecutionEvents, HoldToRunEvents, TaskPanelEvents, CtrlExecStateEvents,
               KelvoExecStateChange, KelvoBuildLogChange, KelvoChange, KelvoExecStateChange2, ExecutionCycle),
      ROB_ENUM(RobTaskSelectionState, TaskSelectionState_On, TaskSelectionState_Off, TaskSelectionState_NA),
      ROB_ENUM(RobCtrlExecState, CtrlExecState_Running, CtrlExecState_Stopped),
      ROB_ENUM(RobCtrlMotionSyncState, CtrlMotionSyncState_On, CtrlMotionSyncState_Off),
      ROB_ENUM(RobExecutionEvent, RobExecutionEvent_Start, RobExecutionEvent_Stop, RobExecutionEvent_RegainStart,
               RobExecutionEvent_RegainStop),
      ROB_ENUM(RobExecutionEventInfo, RobExecutionEventInfo_Undefined, RobExecutionEventInfo_Start,
               RobExecutionEventInfo_Start_Restart, RobExecutionEventInfo_Start_EventRoutine,
               RobExecutionEventInfo_Stop_Instr, RobExecutionEventInfo_Stop_Exit, RobExecutionEventInfo_Stop_Ready,
               RobExecutionEventInfo_Stop_UserRoutineReady, RobExecutionEventInfo_Stop_Step,
               RobExecutionEventInfo_Stop_Break, RobExecutionEventInfo_Stop, RobExecutionEventInfo_Stop_Error,
               RobExecutionEventInfo_Stop_AtBeginning, RobExecutionEventInfo_Stop_AtStructure,
               RobExecutionEventInfo_Stop_EventRoutineReady, RobExecutionEventInfo_Stop_Motion,
               RobExecutionEventInfo_RegainStop_Ready, RobExecutionEventInfo_Stop_Undo),
      ROB_ENUM(RobExecutionState, RobExecutionState_Ready, RobExecutionState_Stopped, RobExecutionState_Started,
               RobExecutionState_UnInitiated),
      ROB_ENUM(RobKelvoChangeType, RobKelvoChangeType_Unknown, RobKelvoChangeType_Module,
               RobKelvoChangeType_TaskStructural, RobKelvoChangeType_ProgramLoad),
      ROB_ENUM(RobRegainMode, RobRegainMode_Continue, RobRegainMode_Regain, RobRegainMode_Clear,
               RobRegainMode_ContinueConsume),
      ROB_ENUM(RobExecutionMode, RobExecutionMode_Continous, RobExecutionMode_StepIn, RobExecutionMode_StepOver,
               RobExecutionMode_StepOut, RobExecutionMode_StepBack, RobExecutionMode_StepLast,
               RobExecutionMode_StepMotion, RobExecutionMode_Undefined),
      ROB_ENUM(RobStartPreCheck, RobStartPreCheck_None, RobStartPreCheck_CallChain),
      ROB_ENUM(RobStopAtBreakpoint, RobStopAtBreakpoint_Disabled, RobStopAtBreakpoint_Enabled),
      ROB_ENUM(RobUseTSPState, RobUseTSPState_NormalTasks, RobUseTSPState_AllTasks),
      ROB_ENUM(RobStopMode, RobStopMode_Cycle, RobStopMode_Instruction, RobStopMode_Stop),
      ROB_ENUM(RobHoldToRunCommand, HoldToRunCmd_Pressed, HoldToRunCmd_Held, HoldToRunCmd_Released),
      ROB_ENUM(RobHoldToRunState, HoldToRunState_NotWaiting, HoldToRunState_Waiting),
      ROB_ENUM(RobHoldToRunEvent, HoldToRunEvent_FirstWaitEntered, HoldToRunEvent_FirstWaitLeft),
      ROB_ENUM(RobModPosLimitCheck, RobModPosLimit_Check, RobModPosLimit_NoCheck),
      ROB_ENUM(RobModPosMecUnitCheck, MecUnitActiveCheck_None, MecUnitActiveCheck_OnlyIfActive),
      ROB_ENUM(RobSymbolType, RobSymbolType_NoSymbol, RobSymbolType_Atomic, RobSymbolType_Record,
               RobSymbolType_Alias, RobSymbolType_RecordComponent, RobSymbolType_Constant, RobSymbolType_Variable,
               RobSymbolType_Persistent, RobSymbolType_Parameter, RobSymbolType_Label, RobSymbolType_For,
               RobSymbolType_Function, RobSymbolType_Procedure, RobSymbolType_Trap, RobSymbolType_Module,
               RobSymbolType_Task, RobSymbolType_Routine),
      ROB_ENUM(RobSymbolSearchOutput, RobSymbolSearchOutput_None, RobSymbolSearchOutput_Name,
               RobSymbolSearchOutput_URL, RobSymbolSearchOutput_NoProps, RobSymbolSearchOutput_PropsOnly,
               RobSymbolSearchOutput_Props, RobSymbolSearchOutput_All),
      ROB_ENUM(RobSymbolSearchMethod, RobSymbolSearchMethod_Block, RobSymbolSearchMethod_Scope,
               RobSymbolSearchMethod_Stack),
      ROB_ENUM(RobSymbolValueType, RobSymbolValueType_Unknown, RobSymbolValueType_Val, RobSymbolValueType_SemiVal,
               RobSymbolValueType_NonVal, RobSymbolValueType_None),
      ROB_ENUM(RobSymbolStorage, RobSymbolStorage_Loaded, RobSymbolStorage_Installed, RobSymbolStorage_Builtin),
      ROB_ENUM(RobSymbolBuiltinType, RobSymbolBuiltinType_Any, RobSymbolBuiltinType_Num, RobSymbolBuiltinType_Bool,
               RobSymbolBuiltinType_String, RobSymbolBuiltinType_Switch, RobSymbolBuiltinType_Pos,
               RobSymbolBuiltinType_Orient, RobSymbolBuiltinType_Pose, RobSymbolBuiltinType_ErrNum,
               RobSymbolBuiltinType_IntNum, RobSymbolBuiltinType_TaskID),
      ROB_ENUM(RobSymbolTransferMode, RobSymbolTransferMode_In, RobSymbolTransferMode_Var,
               RobSymbolTransferMode_Pers, RobSymbolTransferMode_InOut, RobSymbolTransferMode_Ref),
  };
  return table;
}

}  // namespace rob::shell::testing
