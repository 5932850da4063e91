#pragma once
// The helper object behind the six public classes: its binding to one controller
// (Init), the class version, and every operation of its public interfaces.
//
// IUnknown stays abstract here: the shell's object roots give the object its
// reference count and its interface table, and a public class's constructor
// stores classVersion. Operations are defined by the subsystem that owns them, in
// its own folder, as members of this class (target rob_component).
#include "core/RobSymbolSearch.h"
#include "robkelvo/RobKelvo.h"

class CRobKelvoImpl : public CRobSymbolSearch,
                      public IRobKelvo3,
                      public IRobExecution3,
                      public IRobHoldToRun,
                      public IRobSubscribe,
                      public IRobModifyAllPositions {
 public:
  // IRobKelvo
  HRESULT STDMETHODCALLTYPE Init(BSTR url) override;
  HRESULT STDMETHODCALLTYPE GetPgmMem(RobInParams* pRip, ULONG* totMem, ULONG* usedMem) override;
  HRESULT STDMETHODCALLTYPE UnpackPgmMem(VARIANT* data, ULONG* totMem, ULONG* usedMem) override;
  HRESULT STDMETHODCALLTYPE GetTaskPanel(RobInParams* pRip, RobRetrievalParams* pRetPar,
                                         IRobEnumTaskPanel** ppEnumTaskPanel) override;
  HRESULT STDMETHODCALLTYPE UnpackTaskPanel(VARIANT* pData, RobRetrievalParams* pRetPar,
                                            IRobEnumTaskPanel** ppenum) override;
  HRESULT STDMETHODCALLTYPE SetTaskSelectionState(RobInParams* pRip, BSTR taskName,
                                                  RobTaskSelectionState state) override;
  HRESULT STDMETHODCALLTYPE GetCtrlExecState(RobInParams* pRip, RobCtrlExecState* pExecState) override;
  HRESULT STDMETHODCALLTYPE UnpackCtrlExecState(VARIANT* pData, RobCtrlExecState* pExecState) override;
  HRESULT STDMETHODCALLTYPE GetMotionTasksSyncState(RobInParams* pRip,
                                                    RobCtrlMotionSyncState* pMotionSyncState) override;
  HRESULT STDMETHODCALLTYPE GetMotionPointersSyncState(RobInParams* pRip,
                                                       RobCtrlMotionSyncState* pMotionSyncState) override;
  HRESULT STDMETHODCALLTYPE UnpackMotionTasksSyncState(VARIANT* pData,
                                                       RobCtrlMotionSyncState* pMotionSyncState) override;
  HRESULT STDMETHODCALLTYPE UnpackExecutionEvent(VARIANT* data, BSTR* taskName, RobExecutionEvent* pEvent,
                                                 RobExecutionEventInfo* pInfo) override;
  // IRobKelvo2
  HRESULT STDMETHODCALLTYPE UnpackKelvoExecStateChange(VARIANT* pData, LONG* pNoOfElts,
                                                       IRobEnumKelvoExecStateChange** pStateEnum) override;
  HRESULT STDMETHODCALLTYPE UnpackKelvoBuildLogChange(VARIANT* var, BSTR* Task) override;
  HRESULT STDMETHODCALLTYPE UnpackKelvoTaskChange(VARIANT* var, RobKelvoChangeInfo* pChangeInfo) override;
  // IRobKelvo3
  HRESULT STDMETHODCALLTYPE GetTaskPanel3(RobInParams* pRip, RobRetrievalParams* pRetPar,
                                          IRobEnumTaskPanel** ppEnumTaskPanel, LONG* pUserChange) override;
  HRESULT STDMETHODCALLTYPE UnpackTaskPanel3(VARIANT* pData, RobRetrievalParams* pRetPar,
                                             IRobEnumTaskPanel** ppenum, LONG* pUserChange) override;

  // IRobExecution
  HRESULT STDMETHODCALLTYPE Start(RobInParams* pRip, RobRegainMode RegainMode, RobExecutionMode ExecutionMode,
                                  ULONG Cycle, RobStartPreCheck PreCheck) override;
  HRESULT STDMETHODCALLTYPE Stop(RobInParams* pRip, RobStopMode StopMode) override;
  HRESULT STDMETHODCALLTYPE ResetPCP(RobInParams* pRip) override;
  HRESULT STDMETHODCALLTYPE GetCycle(RobInParams* pRip, ULONG* pCycle) override;
  HRESULT STDMETHODCALLTYPE UnpackCycle(VARIANT* pData, ULONG* pCycle) override;
  HRESULT STDMETHODCALLTYPE SetCycle(RobInParams* pRip, ULONG Cycle) override;
  // IRobExecution2
  HRESULT STDMETHODCALLTYPE Start2(RobInParams* pRip, RobRegainMode RegainMode, RobExecutionMode ExecutionMode,
                                   ULONG Cycle, RobStartPreCheck PreCheck,
                                   RobStopAtBreakpoint StopAtBreakpoint) override;
  // IRobExecution3
  HRESULT STDMETHODCALLTYPE Start3(RobInParams* pRip, RobRegainMode RegainMode, RobExecutionMode ExecutionMode,
                                   ULONG Cycle, RobStartPreCheck PreCheck, RobStopAtBreakpoint StopAtBreakpoint,
                                   RobUseTSPState AllTasksByTSP) override;
  HRESULT STDMETHODCALLTYPE Stop3(RobInParams* pRip, RobStopMode StopMode, RobUseTSPState AllTasksByTSP) override;

  // IRobHoldToRun
  HRESULT STDMETHODCALLTYPE HoldToRunCommand(RobInParams* pRip, RobHoldToRunCommand command) override;
  HRESULT STDMETHODCALLTYPE GetHoldToRunState(RobInParams* pRip, RobHoldToRunState* pState) override;
  HRESULT STDMETHODCALLTYPE UnpackHoldToRunState(VARIANT* pData, RobHoldToRunState* pState) override;
  HRESULT STDMETHODCALLTYPE UnpackHoldToRunEvent(VARIANT* pData, RobHoldToRunEvent* pEvent) override;

  // IRobSubscribe
  HRESULT STDMETHODCALLTYPE Subscribe(RobInParams* prin, RobEventParams* pRep, ULONG* cookie) override;
  HRESULT STDMETHODCALLTYPE Unsubscribe(RobInParams* prin, ULONG dw) override;

  // IRobModifyAllPositions
  HRESULT STDMETHODCALLTYPE GetAllModPossible(RobInParams* pRip, RobRetrievalParams* pRetPar,
                                              IEnumRobModulePos** ppEnumModulePos) override;
  HRESULT STDMETHODCALLTYPE UnpackAllModPossible(VARIANT* var, RobRetrievalParams* pRetPar,
                                                 IEnumRobModulePos** ppEnumModulePos) override;
  HRESULT STDMETHODCALLTYPE ModifyAllPositions(RobInParams* pRip, RobModPosLimitCheck limitCheck,
                                               RobModPosMecUnitCheck modPosMecUnitCheck,
                                               BSTR* errorTaskName) override;
  HRESULT STDMETHODCALLTYPE UnpackModifyAllPositions(VARIANT* var, BSTR* errorTaskName) override;

  // For the shell's interface tables: one pointer per family (the members of a
  // family share it, so InterfaceOf<IRobKelvo>() == InterfaceOf<IRobKelvo3>() as
  // addresses). Any interface this class implements, for example
  // InterfaceOf<IRobExecution2>(), InterfaceOf<IRobHelperBase>().
  template <class Itf>
  Itf* InterfaceOf() noexcept {
    return static_cast<Itf*>(this);
  }
  // The object's identity: its IRobKelvo pointer.
  IUnknown* Identity() noexcept { return static_cast<IRobKelvo*>(this); }

  // 1 to 6, stored by the public class; read by Subscribe, Start3 and the task
  // panel parser.
  LONG ClassVersion() const noexcept { return classVersion; }
  BSTR ControllerName() const noexcept { return controllerName.get(); }

 protected:
  CRobKelvoImpl() = default;
  ~CRobKelvoImpl() override = default;

 private:
  rob::Bstr controllerName;  // 1 to 63 characters once bound

 protected:
  // Set by the constructor of each public class, right after this constructor.
  LONG classVersion = 0;
};
