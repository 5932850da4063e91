// Operations whose subsystem has not been built yet. Each answers E_NOTIMPL and
// says so in the last-error text.
//
// One line per operation: the subsystem that builds an operation deletes its line
// here in the same change in which it defines the member in its own folder (a
// member defined twice does not link, so a forgotten line shows at once).
#include "core/RobKelvoImpl.h"

namespace {

HRESULT NotAvailableYet(CRobObjectBase& object, const wchar_t* source, const wchar_t* operation) noexcept {
  return object.ReportError(E_NOTIMPL, source, 0, L"%s is not available yet", operation);
}

}  // namespace

#define ROB_WIDE_(text) L##text
#define ROB_WIDE(text) ROB_WIDE_(text)
#define ROB_PENDING(Class, Source, Name, ...)                   \
  HRESULT STDMETHODCALLTYPE Class::Name(__VA_ARGS__) {          \
    return NotAvailableYet(*this, rob::core::Source, ROB_WIDE(#Name)); \
  }

// Execution and motion-sync state (state/)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, GetCtrlExecState, RobInParams*, RobCtrlExecState*)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, UnpackCtrlExecState, VARIANT*, RobCtrlExecState*)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, GetMotionTasksSyncState, RobInParams*, RobCtrlMotionSyncState*)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, GetMotionPointersSyncState, RobInParams*, RobCtrlMotionSyncState*)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, UnpackMotionTasksSyncState, VARIANT*, RobCtrlMotionSyncState*)

// Event data decoders (state/)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, UnpackExecutionEvent, VARIANT*, BSTR*, RobExecutionEvent*, RobExecutionEventInfo*)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, UnpackKelvoExecStateChange, VARIANT*, LONG*, IRobEnumKelvoExecStateChange**)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, UnpackKelvoBuildLogChange, VARIANT*, BSTR*)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, UnpackKelvoTaskChange, VARIANT*, RobKelvoChangeInfo*)

// Start and stop (execution/)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, Start, RobInParams*, RobRegainMode, RobExecutionMode, ULONG, RobStartPreCheck)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, Stop, RobInParams*, RobStopMode)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, Start2, RobInParams*, RobRegainMode, RobExecutionMode, ULONG, RobStartPreCheck,
            RobStopAtBreakpoint)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, Start3, RobInParams*, RobRegainMode, RobExecutionMode, ULONG, RobStartPreCheck,
            RobStopAtBreakpoint, RobUseTSPState)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, Stop3, RobInParams*, RobStopMode, RobUseTSPState)

// Cycle and program-pointer reset (execution/)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, ResetPCP, RobInParams*)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, GetCycle, RobInParams*, ULONG*)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, UnpackCycle, VARIANT*, ULONG*)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, SetCycle, RobInParams*, ULONG)

// Hold-to-run (execution/)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, HoldToRunCommand, RobInParams*, RobHoldToRunCommand)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, GetHoldToRunState, RobInParams*, RobHoldToRunState*)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, UnpackHoldToRunState, VARIANT*, RobHoldToRunState*)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, UnpackHoldToRunEvent, VARIANT*, RobHoldToRunEvent*)

// Modify all positions (execution/)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, GetAllModPossible, RobInParams*, RobRetrievalParams*, IEnumRobModulePos**)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, UnpackAllModPossible, VARIANT*, RobRetrievalParams*, IEnumRobModulePos**)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, ModifyAllPositions, RobInParams*, RobModPosLimitCheck, RobModPosMecUnitCheck,
            BSTR*)
ROB_PENDING(CRobKelvoImpl, kRobKelvoImpl, UnpackModifyAllPositions, VARIANT*, BSTR*)
