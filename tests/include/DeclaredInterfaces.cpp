// Every public interface of RobKelvo.h with its own operations, in slot order.
#include "DeclaredTypes.h"
#include "robkelvo/RobKelvo.h"

namespace rob::api_test {
namespace {

// Describes the four enumerator interfaces, which share the same seven operation names. Because
// the interface type is passed on to InterfaceOf and ROB_OP, whatever differs between their
// signatures comes from each real interface and not from this list.
template <class Enumerator>
TypeEntry EnumeratorOf() {
  // IUnknown fills slots 0 to 2, so RemNext is in slot 3 and UnFilter in slot 9. Skip, Reset and
  // Clone follow in the order of a standard COM enumerator; the last three operations go beyond
  // it.
  return InterfaceOf<Enumerator>("IUnknown", {ROB_OP(Enumerator, RemNext), ROB_OP(Enumerator, Skip),
                                              ROB_OP(Enumerator, Reset), ROB_OP(Enumerator, Clone),
                                              ROB_OP(Enumerator, Sort), ROB_OP(Enumerator, Filter),
                                              ROB_OP(Enumerator, UnFilter)});
}

}  // namespace

// Each entry lists only the operations that the interface adds itself and names its direct base as
// text. Inherited operations appear under the base's own entry, so a new operation is added in one
// place. The order within a list is the slot order and must be kept.
void AddDeclaredInterfaces(TypeMap& types) {
  types["IRobEnumTaskPanel"] = EnumeratorOf<IRobEnumTaskPanel>();
  types["IRobEnumKelvoExecStateChange"] = EnumeratorOf<IRobEnumKelvoExecStateChange>();
  types["IEnumRobModulePos"] = EnumeratorOf<IEnumRobModulePos>();
  types["IEnumRobSymbol"] = EnumeratorOf<IEnumRobSymbol>();

  // Twelve operations after the three of IUnknown, thus slots 3 to 14. Two Get operations for
  // synchronization state stand before a single Unpack, so the list is not made of strict pairs.
  types["IRobKelvo"] = InterfaceOf<IRobKelvo>(
      "IUnknown",
      {ROB_OP(IRobKelvo, Init), ROB_OP(IRobKelvo, GetPgmMem), ROB_OP(IRobKelvo, UnpackPgmMem),
       ROB_OP(IRobKelvo, GetTaskPanel), ROB_OP(IRobKelvo, UnpackTaskPanel), ROB_OP(IRobKelvo, SetTaskSelectionState),
       ROB_OP(IRobKelvo, GetCtrlExecState), ROB_OP(IRobKelvo, UnpackCtrlExecState),
       ROB_OP(IRobKelvo, GetMotionTasksSyncState), ROB_OP(IRobKelvo, GetMotionPointersSyncState),
       ROB_OP(IRobKelvo, UnpackMotionTasksSyncState), ROB_OP(IRobKelvo, UnpackExecutionEvent)});
  // The slots continue from the base: 3 + 12 = 15, so these three take 15 to 17 and the two of
  // IRobKelvo3 take 18 and 19. Adding an operation to IRobKelvo would move all five.
  types["IRobKelvo2"] = InterfaceOf<IRobKelvo2>(
      "IRobKelvo", {ROB_OP(IRobKelvo2, UnpackKelvoExecStateChange), ROB_OP(IRobKelvo2, UnpackKelvoBuildLogChange),
                    ROB_OP(IRobKelvo2, UnpackKelvoTaskChange)});
  types["IRobKelvo3"] = InterfaceOf<IRobKelvo3>(
      "IRobKelvo2", {ROB_OP(IRobKelvo3, GetTaskPanel3), ROB_OP(IRobKelvo3, UnpackTaskPanel3)});

  types["IRobExecution"] = InterfaceOf<IRobExecution>(
      "IUnknown", {ROB_OP(IRobExecution, Start), ROB_OP(IRobExecution, Stop), ROB_OP(IRobExecution, ResetPCP),
                   ROB_OP(IRobExecution, GetCycle), ROB_OP(IRobExecution, UnpackCycle),
                   ROB_OP(IRobExecution, SetCycle)});
  types["IRobExecution2"] = InterfaceOf<IRobExecution2>("IRobExecution", {ROB_OP(IRobExecution2, Start2)});
  // There is a Stop3 but no Stop2: IRobExecution2 adds only Start2, in slot 9, which puts Start3
  // in 10 and Stop3 in 11.
  types["IRobExecution3"] = InterfaceOf<IRobExecution3>(
      "IRobExecution2", {ROB_OP(IRobExecution3, Start3), ROB_OP(IRobExecution3, Stop3)});

  types["IRobHoldToRun"] = InterfaceOf<IRobHoldToRun>(
      "IUnknown", {ROB_OP(IRobHoldToRun, HoldToRunCommand), ROB_OP(IRobHoldToRun, GetHoldToRunState),
                   ROB_OP(IRobHoldToRun, UnpackHoldToRunState), ROB_OP(IRobHoldToRun, UnpackHoldToRunEvent)});
  types["IRobSubscribe"] = InterfaceOf<IRobSubscribe>(
      "IUnknown", {ROB_OP(IRobSubscribe, Subscribe), ROB_OP(IRobSubscribe, Unsubscribe)});
  types["IRobModifyAllPositions"] = InterfaceOf<IRobModifyAllPositions>(
      "IUnknown", {ROB_OP(IRobModifyAllPositions, GetAllModPossible),
                   ROB_OP(IRobModifyAllPositions, UnpackAllModPossible),
                   ROB_OP(IRobModifyAllPositions, ModifyAllPositions),
                   ROB_OP(IRobModifyAllPositions, UnpackModifyAllPositions)});

  types["IRobKelvoSymbolInfo"] = InterfaceOf<IRobKelvoSymbolInfo>(
      "IUnknown", {ROB_OP(IRobKelvoSymbolInfo, GetSymbolProperties), ROB_OP(IRobKelvoSymbolInfo, UnpackSymbolProperties),
                   ROB_OP(IRobKelvoSymbolInfo, GetRoutineParameters),
                   ROB_OP(IRobKelvoSymbolInfo, UnpackRoutineParameters),
                   ROB_OP(IRobKelvoSymbolInfo, GetRecordComponents),
                   ROB_OP(IRobKelvoSymbolInfo, UnpackRecordComponents)});
  types["IRobKelvoSymbolInfo2"] = InterfaceOf<IRobKelvoSymbolInfo2>(
      "IRobKelvoSymbolInfo",
      {ROB_OP(IRobKelvoSymbolInfo2, GetSymbolProperties2), ROB_OP(IRobKelvoSymbolInfo2, UnpackSymbolProperties2)});

  // Six searches share the one UnpackSearchSymbols in slot 9, so SearchSymbols2 of the derived
  // interface follows in slot 10.
  types["IRobKelvoSymbolSearch"] = InterfaceOf<IRobKelvoSymbolSearch>(
      "IUnknown", {ROB_OP(IRobKelvoSymbolSearch, SearchSymbols), ROB_OP(IRobKelvoSymbolSearch, SearchSymbolsBySymbolTypes),
                   ROB_OP(IRobKelvoSymbolSearch, SearchSymbolsByRegularExpression),
                   ROB_OP(IRobKelvoSymbolSearch, SearchSymbolsByDataType),
                   ROB_OP(IRobKelvoSymbolSearch, SearchSymbolsByDataTypeAndRegExp),
                   ROB_OP(IRobKelvoSymbolSearch, SearchSymbolsByClassificationKey),
                   ROB_OP(IRobKelvoSymbolSearch, UnpackSearchSymbols)});
  types["IRobKelvoSymbolSearch2"] = InterfaceOf<IRobKelvoSymbolSearch2>(
      "IRobKelvoSymbolSearch", {ROB_OP(IRobKelvoSymbolSearch2, SearchSymbols2)});

  types["IRobHelperBase"] = InterfaceOf<IRobHelperBase>(
      "IUnknown", {ROB_OP(IRobHelperBase, GetLastErrorInfo), ROB_OP(IRobHelperBase, SetLastErrorInfo)});
  // The leading underscore is part of the interface's name and so of the key. Its base is
  // IUnknown, not IDispatch, so OnChange is in slot 3.
  types["_IRobObjectEvents"] = InterfaceOf<_IRobObjectEvents>("IUnknown", {ROB_OP(_IRobObjectEvents, OnChange)});
}

}  // namespace rob::api_test
