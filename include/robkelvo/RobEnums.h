/*
 * Fixes the numbers behind the named codes for execution, motion, program change, hold-to-run,
 * position and symbol data. The enums are unscoped, so their names share the surrounding scope and
 * turn into int without a cast; a code from one set can therefore slip into another unnoticed.
 * Most sets are plain numberings, while symbol kinds, output parts and transfer modes use bits.
 * What zero means differs from set to set, so a zeroed field has to be read against its own enum.
 */
#pragma once
// Enumerations of the component's public interfaces, as the type library declares
// them. All are 32 bits; the component checks every value it receives, so none of
// them is trusted to hold one of its names.

// Task panel.
enum RobTaskSelectionState : int {
  // On is zero here, but 1 in RobCtrlMotionSyncState, where 2 is off; the value 1 thus has
  // opposite meanings in the two sets.
  TaskSelectionState_On = 0,
  TaskSelectionState_Off = 1,
  TaskSelectionState_NA = 2,
};

// Controller execution and motion synchronisation.
enum RobCtrlExecState : int {
  // Numbering starts at 1, so a zero-filled field matches neither state.
  CtrlExecState_Running = 1,
  CtrlExecState_Stopped = 2,
};

enum RobCtrlMotionSyncState : int {
  CtrlMotionSyncState_On = 1,
  CtrlMotionSyncState_Off = 2,
};

// Execution events and task execution states.
enum RobExecutionEvent : int {
  RobExecutionEvent_Start = 0,
  RobExecutionEvent_Stop = 1,
  RobExecutionEvent_RegainStart = 2,
  RobExecutionEvent_RegainStop = 3,
};

// Stops do not form one range: they run from 4 to 15, 16 is the regain stop, and 17 is a stop
// again.
enum RobExecutionEventInfo : int {
  RobExecutionEventInfo_Undefined = 0,
  RobExecutionEventInfo_Start = 1,
  RobExecutionEventInfo_Start_Restart = 2,
  RobExecutionEventInfo_Start_EventRoutine = 3,
  RobExecutionEventInfo_Stop_Instr = 4,
  RobExecutionEventInfo_Stop_Exit = 5,
  RobExecutionEventInfo_Stop_Ready = 6,
  RobExecutionEventInfo_Stop_UserRoutineReady = 7,
  RobExecutionEventInfo_Stop_Step = 8,
  RobExecutionEventInfo_Stop_Break = 9,
  RobExecutionEventInfo_Stop = 10,
  RobExecutionEventInfo_Stop_Error = 11,
  RobExecutionEventInfo_Stop_AtBeginning = 12,
  RobExecutionEventInfo_Stop_AtStructure = 13,
  RobExecutionEventInfo_Stop_EventRoutineReady = 14,
  RobExecutionEventInfo_Stop_Motion = 15,
  RobExecutionEventInfo_RegainStop_Ready = 16,
  RobExecutionEventInfo_Stop_Undo = 17,
};

// Not interchangeable with RobCtrlExecState: 1 is stopped here and running there, 2 is started
// here and stopped there.
enum RobExecutionState : int {
  RobExecutionState_Ready = 0,
  RobExecutionState_Stopped = 1,
  RobExecutionState_Started = 2,
  RobExecutionState_UnInitiated = 3,
};

// Program changes.
enum RobKelvoChangeType : int {
  // Negative, so the field must stay signed; zero has no name in this set.
  RobKelvoChangeType_Unknown = -1,
  RobKelvoChangeType_Module = 1,
  RobKelvoChangeType_TaskStructural = 2,
  RobKelvoChangeType_ProgramLoad = 3,
};

// Start and stop.
enum RobRegainMode : int {
  RobRegainMode_Continue = 0,
  RobRegainMode_Regain = 1,
  RobRegainMode_Clear = 2,
  RobRegainMode_ContinueConsume = 3,
};

enum RobExecutionMode : int {
  RobExecutionMode_Continous = 1,
  RobExecutionMode_StepIn = 2,
  RobExecutionMode_StepOver = 3,
  RobExecutionMode_StepOut = 4,
  RobExecutionMode_StepBack = 5,
  RobExecutionMode_StepLast = 6,
  RobExecutionMode_StepMotion = 7,
  // The undefined mode is 8, not zero, which has no name here.
  RobExecutionMode_Undefined = 8,
};

enum RobStartPreCheck : int {
  RobStartPreCheck_None = 0,
  RobStartPreCheck_CallChain = 1,
};

enum RobStopAtBreakpoint : int {
  RobStopAtBreakpoint_Disabled = 0,
  RobStopAtBreakpoint_Enabled = 1,
};

enum RobUseTSPState : int {
  RobUseTSPState_NormalTasks = 0,
  RobUseTSPState_AllTasks = 1,
};

enum RobStopMode : int {
  RobStopMode_Cycle = 0,
  RobStopMode_Instruction = 1,
  RobStopMode_Stop = 2,
};

// Hold-to-run.
enum RobHoldToRunCommand : int {
  HoldToRunCmd_Pressed = 0,
  HoldToRunCmd_Held = 1,
  HoldToRunCmd_Released = 2,
};

enum RobHoldToRunState : int {
  HoldToRunState_NotWaiting = 0,
  HoldToRunState_Waiting = 1,
};

enum RobHoldToRunEvent : int {
  HoldToRunEvent_FirstWaitEntered = 0,
  HoldToRunEvent_FirstWaitLeft = 1,
};

// Modify all positions.
enum RobModPosLimitCheck : int {
  // Zero asks for the check, whereas zero in RobModPosMecUnitCheck means none.
  RobModPosLimit_Check = 0,
  RobModPosLimit_NoCheck = 1,
};

enum RobModPosMecUnitCheck : int {
  MecUnitActiveCheck_None = 0,
  MecUnitActiveCheck_OnlyIfActive = 1,
};

// Symbols: kinds (one bit each), the parts a reply carries, and property values.
enum RobSymbolType : int {
  RobSymbolType_NoSymbol = 0,
  RobSymbolType_Atomic = 1,
  RobSymbolType_Record = 2,
  RobSymbolType_Alias = 4,
  RobSymbolType_RecordComponent = 8,
  RobSymbolType_Constant = 16,
  RobSymbolType_Variable = 32,
  RobSymbolType_Persistent = 64,
  RobSymbolType_Parameter = 128,
  RobSymbolType_Label = 256,
  RobSymbolType_For = 512,
  RobSymbolType_Function = 1024,
  RobSymbolType_Procedure = 2048,
  RobSymbolType_Trap = 4096,
  RobSymbolType_Module = 8192,
  // The highest single kind; the symbol parser's fuzz target uses it as the upper bound, so a kind
  // added above it needs that bound raised.
  RobSymbolType_Task = 16384,
  // A mask, 1024 + 2048 + 4096, to be tested with & and not ==: a parsed symbol carries exactly
  // one kind bit.
  RobSymbolType_Routine = 7168,  // function, procedure and trap
};

// Bits: 1 name, 2 URL, 4 kind, 8 properties; every value 0 to 15 is a valid set.
enum RobSymbolSearchOutput : int {
  RobSymbolSearchOutput_None = 0,
  RobSymbolSearchOutput_Name = 1,
  // Includes the name as well: 1 + 2.
  RobSymbolSearchOutput_URL = 3,
  RobSymbolSearchOutput_NoProps = 7,
  // Kind and properties, 4 + 8, so the kind comes along despite the name.
  RobSymbolSearchOutput_PropsOnly = 12,
  // 1 + 4 + 8: name, kind and properties, without the URL.
  RobSymbolSearchOutput_Props = 13,
  RobSymbolSearchOutput_All = 15,
};

// Consecutive choices, not bits: 3 is Stack, not Block and Scope together.
enum RobSymbolSearchMethod : int {
  RobSymbolSearchMethod_Block = 1,
  RobSymbolSearchMethod_Scope = 2,
  RobSymbolSearchMethod_Stack = 3,
};

enum RobSymbolValueType : int {
  RobSymbolValueType_Unknown = 0,
  RobSymbolValueType_Val = 1,
  RobSymbolValueType_SemiVal = 2,
  RobSymbolValueType_NonVal = 3,
  RobSymbolValueType_None = 4,
};

enum RobSymbolStorage : int {
  RobSymbolStorage_Loaded = 0,
  RobSymbolStorage_Installed = 1,
  RobSymbolStorage_Builtin = 2,
};

enum RobSymbolBuiltinType : int {
  RobSymbolBuiltinType_Any = 1,
  RobSymbolBuiltinType_Num = 2,
  RobSymbolBuiltinType_Bool = 3,
  RobSymbolBuiltinType_String = 4,
  RobSymbolBuiltinType_Switch = 5,
  RobSymbolBuiltinType_Pos = 6,
  RobSymbolBuiltinType_Orient = 7,
  RobSymbolBuiltinType_Pose = 8,
  RobSymbolBuiltinType_ErrNum = 9,
  RobSymbolBuiltinType_IntNum = 10,
  RobSymbolBuiltinType_TaskID = 11,
};

enum RobSymbolTransferMode : int {
  RobSymbolTransferMode_In = 1,
  RobSymbolTransferMode_Var = 2,
  RobSymbolTransferMode_Pers = 4,
  // A bit of its own, not a union of the others; In with Var would give 3.
  RobSymbolTransferMode_InOut = 8,
  RobSymbolTransferMode_Ref = 16,
};
