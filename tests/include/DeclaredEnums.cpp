// Every enumeration of the type library with its C++ enumerators, in order.
#include "DeclaredTypes.h"
#include "robkelvo/RobKelvo.h"

namespace rob::api_test {

// ROB_ENUM(RobCallType, ...) becomes types["RobCallType"] = EnumOf({...}), so a map called types
// must be in scope. Enum is used only as text: the compiler does not check it against a real
// enumeration, and a misspelling would simply create an entry under the wrong key.
#define ROB_ENUM(Enum, ...) types[#Enum] = EnumOf({__VA_ARGS__})

// Adds one entry per enumeration to the caller's map; an entry already stored under the same name
// is replaced. The order of the statements is free because the map sorts by key, but the order
// inside each list is not: members is a vector, and two vectors are equal only if their elements
// agree position by position. An enumerator added to a header has to be added here by hand.
void AddDeclaredEnums(TypeMap& types) {
  // DeclaredChannelTypes fetches RobCallType and RobContainData from the component's model with
  // at(), which throws if the key is absent. Removing or renaming either entry therefore breaks
  // the channel library's tests too.
  ROB_ENUM(RobCallType, ROB_VALUE(Async), ROB_VALUE(Sync));
  ROB_ENUM(RobContainData, ROB_VALUE(data), ROB_VALUE(NoData), ROB_VALUE(BinaryData));
  // KelvoExecStateChange and KelvoExecStateChange2 are separate enumerators with two others
  // between them, so keep the positions as they are and do not group them by name.
  ROB_ENUM(RobKelvoSubscriptions, ROB_VALUE(ExecutionEvents), ROB_VALUE(HoldToRunEvents), ROB_VALUE(TaskPanelEvents),
           ROB_VALUE(CtrlExecStateEvents), ROB_VALUE(KelvoExecStateChange), ROB_VALUE(KelvoBuildLogChange),
           ROB_VALUE(KelvoChange), ROB_VALUE(KelvoExecStateChange2), ROB_VALUE(ExecutionCycle));

  // The enumerators do not repeat the Rob prefix of their enumeration. Key and enumerator names
  // are independent texts, and neither can be derived from the other.
  ROB_ENUM(RobTaskSelectionState, ROB_VALUE(TaskSelectionState_On), ROB_VALUE(TaskSelectionState_Off),
           ROB_VALUE(TaskSelectionState_NA));
  ROB_ENUM(RobCtrlExecState, ROB_VALUE(CtrlExecState_Running), ROB_VALUE(CtrlExecState_Stopped));
  ROB_ENUM(RobCtrlMotionSyncState, ROB_VALUE(CtrlMotionSyncState_On), ROB_VALUE(CtrlMotionSyncState_Off));
  ROB_ENUM(RobExecutionEvent, ROB_VALUE(RobExecutionEvent_Start), ROB_VALUE(RobExecutionEvent_Stop),
           ROB_VALUE(RobExecutionEvent_RegainStart), ROB_VALUE(RobExecutionEvent_RegainStop));
  // Eighteen enumerators that are not grouped by prefix: the plain Stop comes eleventh, after six
  // longer Stop_ names, and RegainStop_Ready stands between Stop_Motion and Stop_Undo. Sorting
  // them would give a different vector.
  ROB_ENUM(RobExecutionEventInfo, ROB_VALUE(RobExecutionEventInfo_Undefined), ROB_VALUE(RobExecutionEventInfo_Start),
           ROB_VALUE(RobExecutionEventInfo_Start_Restart), ROB_VALUE(RobExecutionEventInfo_Start_EventRoutine),
           ROB_VALUE(RobExecutionEventInfo_Stop_Instr), ROB_VALUE(RobExecutionEventInfo_Stop_Exit),
           ROB_VALUE(RobExecutionEventInfo_Stop_Ready), ROB_VALUE(RobExecutionEventInfo_Stop_UserRoutineReady),
           ROB_VALUE(RobExecutionEventInfo_Stop_Step), ROB_VALUE(RobExecutionEventInfo_Stop_Break),
           ROB_VALUE(RobExecutionEventInfo_Stop), ROB_VALUE(RobExecutionEventInfo_Stop_Error),
           ROB_VALUE(RobExecutionEventInfo_Stop_AtBeginning), ROB_VALUE(RobExecutionEventInfo_Stop_AtStructure),
           ROB_VALUE(RobExecutionEventInfo_Stop_EventRoutineReady), ROB_VALUE(RobExecutionEventInfo_Stop_Motion),
           ROB_VALUE(RobExecutionEventInfo_RegainStop_Ready), ROB_VALUE(RobExecutionEventInfo_Stop_Undo));
  ROB_ENUM(RobExecutionState, ROB_VALUE(RobExecutionState_Ready), ROB_VALUE(RobExecutionState_Stopped),
           ROB_VALUE(RobExecutionState_Started), ROB_VALUE(RobExecutionState_UnInitiated));
  ROB_ENUM(RobKelvoChangeType, ROB_VALUE(RobKelvoChangeType_Unknown), ROB_VALUE(RobKelvoChangeType_Module),
           ROB_VALUE(RobKelvoChangeType_TaskStructural), ROB_VALUE(RobKelvoChangeType_ProgramLoad));

  ROB_ENUM(RobRegainMode, ROB_VALUE(RobRegainMode_Continue), ROB_VALUE(RobRegainMode_Regain),
           ROB_VALUE(RobRegainMode_Clear), ROB_VALUE(RobRegainMode_ContinueConsume));
  // Each name must be spelled exactly as the enumerator is declared, Continous included.
  ROB_ENUM(RobExecutionMode, ROB_VALUE(RobExecutionMode_Continous), ROB_VALUE(RobExecutionMode_StepIn),
           ROB_VALUE(RobExecutionMode_StepOver), ROB_VALUE(RobExecutionMode_StepOut),
           ROB_VALUE(RobExecutionMode_StepBack), ROB_VALUE(RobExecutionMode_StepLast),
           ROB_VALUE(RobExecutionMode_StepMotion), ROB_VALUE(RobExecutionMode_Undefined));
  ROB_ENUM(RobStartPreCheck, ROB_VALUE(RobStartPreCheck_None), ROB_VALUE(RobStartPreCheck_CallChain));
  ROB_ENUM(RobStopAtBreakpoint, ROB_VALUE(RobStopAtBreakpoint_Disabled), ROB_VALUE(RobStopAtBreakpoint_Enabled));
  ROB_ENUM(RobUseTSPState, ROB_VALUE(RobUseTSPState_NormalTasks), ROB_VALUE(RobUseTSPState_AllTasks));
  ROB_ENUM(RobStopMode, ROB_VALUE(RobStopMode_Cycle), ROB_VALUE(RobStopMode_Instruction), ROB_VALUE(RobStopMode_Stop));
  ROB_ENUM(RobHoldToRunCommand, ROB_VALUE(HoldToRunCmd_Pressed), ROB_VALUE(HoldToRunCmd_Held),
           ROB_VALUE(HoldToRunCmd_Released));
  ROB_ENUM(RobHoldToRunState, ROB_VALUE(HoldToRunState_NotWaiting), ROB_VALUE(HoldToRunState_Waiting));
  ROB_ENUM(RobHoldToRunEvent, ROB_VALUE(HoldToRunEvent_FirstWaitEntered), ROB_VALUE(HoldToRunEvent_FirstWaitLeft));
  // Here the enumerators begin with RobModPosLimit_, not with the full name of the enumeration; in
  // the next entry they begin with MecUnitActiveCheck_.
  ROB_ENUM(RobModPosLimitCheck, ROB_VALUE(RobModPosLimit_Check), ROB_VALUE(RobModPosLimit_NoCheck));
  ROB_ENUM(RobModPosMecUnitCheck, ROB_VALUE(MecUnitActiveCheck_None), ROB_VALUE(MecUnitActiveCheck_OnlyIfActive));

  // Seventeen enumerators. The fifteen between NoSymbol and Routine have the same names, in the
  // same order, as the members that SymbolPropertiesOf lists for the property unions, from Atomic
  // to Task. NoSymbol and Routine have no union member.
  ROB_ENUM(RobSymbolType, ROB_VALUE(RobSymbolType_NoSymbol), ROB_VALUE(RobSymbolType_Atomic),
           ROB_VALUE(RobSymbolType_Record), ROB_VALUE(RobSymbolType_Alias), ROB_VALUE(RobSymbolType_RecordComponent),
           ROB_VALUE(RobSymbolType_Constant), ROB_VALUE(RobSymbolType_Variable), ROB_VALUE(RobSymbolType_Persistent),
           ROB_VALUE(RobSymbolType_Parameter), ROB_VALUE(RobSymbolType_Label), ROB_VALUE(RobSymbolType_For),
           ROB_VALUE(RobSymbolType_Function), ROB_VALUE(RobSymbolType_Procedure), ROB_VALUE(RobSymbolType_Trap),
           ROB_VALUE(RobSymbolType_Module), ROB_VALUE(RobSymbolType_Task), ROB_VALUE(RobSymbolType_Routine));
  ROB_ENUM(RobSymbolSearchOutput, ROB_VALUE(RobSymbolSearchOutput_None), ROB_VALUE(RobSymbolSearchOutput_Name),
           ROB_VALUE(RobSymbolSearchOutput_URL), ROB_VALUE(RobSymbolSearchOutput_NoProps),
           ROB_VALUE(RobSymbolSearchOutput_PropsOnly), ROB_VALUE(RobSymbolSearchOutput_Props),
           ROB_VALUE(RobSymbolSearchOutput_All));
  ROB_ENUM(RobSymbolSearchMethod, ROB_VALUE(RobSymbolSearchMethod_Block), ROB_VALUE(RobSymbolSearchMethod_Scope),
           ROB_VALUE(RobSymbolSearchMethod_Stack));
  // Unknown and None are two distinct enumerators, at the two ends of the list, and both belong in
  // the model.
  ROB_ENUM(RobSymbolValueType, ROB_VALUE(RobSymbolValueType_Unknown), ROB_VALUE(RobSymbolValueType_Val),
           ROB_VALUE(RobSymbolValueType_SemiVal), ROB_VALUE(RobSymbolValueType_NonVal),
           ROB_VALUE(RobSymbolValueType_None));
  ROB_ENUM(RobSymbolStorage, ROB_VALUE(RobSymbolStorage_Loaded), ROB_VALUE(RobSymbolStorage_Installed),
           ROB_VALUE(RobSymbolStorage_Builtin));
  ROB_ENUM(RobSymbolBuiltinType, ROB_VALUE(RobSymbolBuiltinType_Any), ROB_VALUE(RobSymbolBuiltinType_Num),
           ROB_VALUE(RobSymbolBuiltinType_Bool), ROB_VALUE(RobSymbolBuiltinType_String),
           ROB_VALUE(RobSymbolBuiltinType_Switch), ROB_VALUE(RobSymbolBuiltinType_Pos),
           ROB_VALUE(RobSymbolBuiltinType_Orient), ROB_VALUE(RobSymbolBuiltinType_Pose),
           ROB_VALUE(RobSymbolBuiltinType_ErrNum), ROB_VALUE(RobSymbolBuiltinType_IntNum),
           ROB_VALUE(RobSymbolBuiltinType_TaskID));
  // InOut is an enumerator of its own beside In; there is none for Out alone.
  ROB_ENUM(RobSymbolTransferMode, ROB_VALUE(RobSymbolTransferMode_In), ROB_VALUE(RobSymbolTransferMode_Var),
           ROB_VALUE(RobSymbolTransferMode_Pers), ROB_VALUE(RobSymbolTransferMode_InOut),
           ROB_VALUE(RobSymbolTransferMode_Ref));
}

}  // namespace rob::api_test
