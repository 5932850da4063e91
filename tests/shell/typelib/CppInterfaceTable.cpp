// The component's interfaces as the C++ headers declare them: each interface's
// own operations, named once, in declaration order.
#include <type_traits>

#include "robkelvo/RobEnumerators.h"
#include "robkelvo/RobKelvo.h"
#include "tests/shell/typelib/CppDeclarations.h"
#include "tests/shell/typelib/ForEach.h"
#include "tests/shell/typelib/InterfaceProbe.h"

// Describes the component's interfaces as data and makes the compiler check the lists behind it.
// Each ROB_METHODS_ list has three uses: ROB_DEFINE_OVERRIDE makes one override layer per name,
// ROB_PROBE stacks the layers to prove that no operation is missing, and ROB_INTERFACE turns the
// names into rows with slot and parameter count. A new list therefore has to be added in all three
// places. CppInterfaces holds the rows, and InheritedSlots follows them from base to base to find
// where an interface's own operations start in the vtable.
#define ROB_WIDE_TEXT(text) L##text
#define ROB_WIDE(text) ROB_WIDE_TEXT(text)

// Four enumerator interfaces share this list. An override layer can be defined only once per name,
// so repeating these names in a second list given to ROB_FOR_EACH_DECL would not compile.
#define ROB_METHODS_ENUMERATOR RemNext, Skip, Reset, Clone, Sort, Filter, UnFilter
// Order matters: DeclarationTableTest expects Init in slot 3 and UnpackExecutionEvent, the twelfth
// name, in slot 14. The probes alone would accept the names in any order.
#define ROB_METHODS_IRobKelvo                                                                                   \
  Init, GetPgmMem, UnpackPgmMem, GetTaskPanel, UnpackTaskPanel, SetTaskSelectionState, GetCtrlExecState,       \
      UnpackCtrlExecState, GetMotionTasksSyncState, GetMotionPointersSyncState, UnpackMotionTasksSyncState,    \
      UnpackExecutionEvent
#define ROB_METHODS_IRobKelvo2 UnpackKelvoExecStateChange, UnpackKelvoBuildLogChange, UnpackKelvoTaskChange
#define ROB_METHODS_IRobKelvo3 GetTaskPanel3, UnpackTaskPanel3
#define ROB_METHODS_IRobExecution Start, Stop, ResetPCP, GetCycle, UnpackCycle, SetCycle
#define ROB_METHODS_IRobExecution2 Start2
#define ROB_METHODS_IRobExecution3 Start3, Stop3
#define ROB_METHODS_IRobHoldToRun HoldToRunCommand, GetHoldToRunState, UnpackHoldToRunState, UnpackHoldToRunEvent
#define ROB_METHODS_IRobSubscribe Subscribe, Unsubscribe
#define ROB_METHODS_IRobModifyAllPositions \
  GetAllModPossible, UnpackAllModPossible, ModifyAllPositions, UnpackModifyAllPositions
#define ROB_METHODS_IRobKelvoSymbolInfo                                                                        \
  GetSymbolProperties, UnpackSymbolProperties, GetRoutineParameters, UnpackRoutineParameters,                  \
      GetRecordComponents, UnpackRecordComponents
#define ROB_METHODS_IRobKelvoSymbolInfo2 GetSymbolProperties2, UnpackSymbolProperties2
#define ROB_METHODS_IRobKelvoSymbolSearch                                                                      \
  SearchSymbols, SearchSymbolsBySymbolTypes, SearchSymbolsByRegularExpression, SearchSymbolsByDataType,        \
      SearchSymbolsByDataTypeAndRegExp, SearchSymbolsByClassificationKey, UnpackSearchSymbols
#define ROB_METHODS_IRobKelvoSymbolSearch2 SearchSymbols2
#define ROB_METHODS_IRobHelperBase GetLastErrorInfo, SetLastErrorInfo
#define ROB_METHODS__IRobObjectEvents OnChange

namespace rob::shell::testing {
namespace {

// One override layer per operation name.
ROB_FOR_EACH_DECL(ROB_DEFINE_OVERRIDE, ROB_METHODS_ENUMERATOR)
ROB_FOR_EACH_DECL(ROB_DEFINE_OVERRIDE, ROB_METHODS_IRobKelvo, ROB_METHODS_IRobKelvo2, ROB_METHODS_IRobKelvo3)
ROB_FOR_EACH_DECL(ROB_DEFINE_OVERRIDE, ROB_METHODS_IRobExecution, ROB_METHODS_IRobExecution2,
                  ROB_METHODS_IRobExecution3)
ROB_FOR_EACH_DECL(ROB_DEFINE_OVERRIDE, ROB_METHODS_IRobHoldToRun, ROB_METHODS_IRobSubscribe,
                  ROB_METHODS_IRobModifyAllPositions)
ROB_FOR_EACH_DECL(ROB_DEFINE_OVERRIDE, ROB_METHODS_IRobKelvoSymbolInfo, ROB_METHODS_IRobKelvoSymbolInfo2)
ROB_FOR_EACH_DECL(ROB_DEFINE_OVERRIDE, ROB_METHODS_IRobKelvoSymbolSearch, ROB_METHODS_IRobKelvoSymbolSearch2)
ROB_FOR_EACH_DECL(ROB_DEFINE_OVERRIDE, ROB_METHODS_IRobHelperBase, ROB_METHODS__IRobObjectEvents)

// An interface whose operations (its own and its bases') the lists do not all
// name stays abstract here, and the build stops.
#define ROB_LAYER(ctx, Name) ProbeOverride_##Name
#define ROB_PROBE(Itf, Base, ...)                                                                         \
  static_assert(std::is_base_of_v<Base, Itf>, #Itf " does not derive from " #Base);                       \
  static_assert(!std::is_abstract_v<ProbeStack<ProbeRoot<Itf>, ROB_FOR_EACH(ROB_LAYER, _, __VA_ARGS__)>>, \
                #Itf " has an operation that its list does not name")

ROB_PROBE(IRobEnumTaskPanel, IUnknown, ROB_METHODS_ENUMERATOR);
ROB_PROBE(IRobEnumKelvoExecStateChange, IUnknown, ROB_METHODS_ENUMERATOR);
ROB_PROBE(IEnumRobModulePos, IUnknown, ROB_METHODS_ENUMERATOR);
ROB_PROBE(IEnumRobSymbol, IUnknown, ROB_METHODS_ENUMERATOR);
ROB_PROBE(IRobKelvo, IUnknown, ROB_METHODS_IRobKelvo);
// A derived interface passes its bases' lists as well, since an inherited pure operation without
// an override layer would leave the probe class abstract. Its table row below takes only its own
// list.
ROB_PROBE(IRobKelvo2, IRobKelvo, ROB_METHODS_IRobKelvo, ROB_METHODS_IRobKelvo2);
ROB_PROBE(IRobKelvo3, IRobKelvo2, ROB_METHODS_IRobKelvo, ROB_METHODS_IRobKelvo2, ROB_METHODS_IRobKelvo3);
ROB_PROBE(IRobExecution, IUnknown, ROB_METHODS_IRobExecution);
ROB_PROBE(IRobExecution2, IRobExecution, ROB_METHODS_IRobExecution, ROB_METHODS_IRobExecution2);
ROB_PROBE(IRobExecution3, IRobExecution2, ROB_METHODS_IRobExecution, ROB_METHODS_IRobExecution2,
          ROB_METHODS_IRobExecution3);
ROB_PROBE(IRobHoldToRun, IUnknown, ROB_METHODS_IRobHoldToRun);
ROB_PROBE(IRobSubscribe, IUnknown, ROB_METHODS_IRobSubscribe);
ROB_PROBE(IRobModifyAllPositions, IUnknown, ROB_METHODS_IRobModifyAllPositions);
ROB_PROBE(IRobKelvoSymbolInfo, IUnknown, ROB_METHODS_IRobKelvoSymbolInfo);
ROB_PROBE(IRobKelvoSymbolInfo2, IRobKelvoSymbolInfo, ROB_METHODS_IRobKelvoSymbolInfo,
          ROB_METHODS_IRobKelvoSymbolInfo2);
ROB_PROBE(IRobKelvoSymbolSearch, IUnknown, ROB_METHODS_IRobKelvoSymbolSearch);
ROB_PROBE(IRobKelvoSymbolSearch2, IRobKelvoSymbolSearch, ROB_METHODS_IRobKelvoSymbolSearch,
          ROB_METHODS_IRobKelvoSymbolSearch2);
ROB_PROBE(IRobHelperBase, IUnknown, ROB_METHODS_IRobHelperBase);
ROB_PROBE(_IRobObjectEvents, IUnknown, ROB_METHODS__IRobObjectEvents);

// &Itf::Name needs a name that is not overloaded, and ArityOf accepts only HRESULT operations with
// the STDMETHODCALLTYPE convention. With 8-byte pointers, the member pointer of Unsubscribe holds
// 33, and (33 - 1) / 8 gives slot 4.
#define ROB_METHOD_ROW(Itf, Name) CppMethod{ROB_WIDE(#Name), SlotOf(&Itf::Name), ArityOf(&Itf::Name)}
// Base has to be the direct base. The static_assert in ROB_PROBE accepts an indirect one too, but
// with IUnknown named for IRobKelvo2, InheritedSlots would answer 3 while the first own operation
// sits in slot 15, and DeclarationTableTest would fail.
#define ROB_INTERFACE(Itf, Base, ...)                                                                \
  CppInterface {                                                                                     \
    ROB_WIDE(#Itf), &IidOf<Itf>(), ROB_WIDE(#Base), &IidOf<Base>(), {                                \
      ROB_FOR_EACH(ROB_METHOD_ROW, Itf, __VA_ARGS__)                                                 \
    }                                                                                                \
  }

}  // namespace

const std::vector<CppInterface>& CppInterfaces() {
  // The initializer must not call InheritedSlots: that calls CppInterfaces again, and re-entering
  // the initialization of the same static is undefined.
  static const std::vector<CppInterface> table{
      ROB_INTERFACE(IRobEnumTaskPanel, IUnknown, ROB_METHODS_ENUMERATOR),
      ROB_INTERFACE(IRobEnumKelvoExecStateChange, IUnknown, ROB_METHODS_ENUMERATOR),
      ROB_INTERFACE(IEnumRobModulePos, IUnknown, ROB_METHODS_ENUMERATOR),
      ROB_INTERFACE(IEnumRobSymbol, IUnknown, ROB_METHODS_ENUMERATOR),
      ROB_INTERFACE(IRobKelvo, IUnknown, ROB_METHODS_IRobKelvo),
      ROB_INTERFACE(IRobKelvo2, IRobKelvo, ROB_METHODS_IRobKelvo2),
      ROB_INTERFACE(IRobKelvo3, IRobKelvo2, ROB_METHODS_IRobKelvo3),
      ROB_INTERFACE(IRobExecution, IUnknown, ROB_METHODS_IRobExecution),
      ROB_INTERFACE(IRobExecution2, IRobExecution, ROB_METHODS_IRobExecution2),
      ROB_INTERFACE(IRobExecution3, IRobExecution2, ROB_METHODS_IRobExecution3),
      ROB_INTERFACE(IRobHoldToRun, IUnknown, ROB_METHODS_IRobHoldToRun),
      ROB_INTERFACE(IRobSubscribe, IUnknown, ROB_METHODS_IRobSubscribe),
      ROB_INTERFACE(IRobModifyAllPositions, IUnknown, ROB_METHODS_IRobModifyAllPositions),
      ROB_INTERFACE(IRobKelvoSymbolInfo, IUnknown, ROB_METHODS_IRobKelvoSymbolInfo),
      ROB_INTERFACE(IRobKelvoSymbolInfo2, IRobKelvoSymbolInfo, ROB_METHODS_IRobKelvoSymbolInfo2),
      ROB_INTERFACE(IRobKelvoSymbolSearch, IUnknown, ROB_METHODS_IRobKelvoSymbolSearch),
      ROB_INTERFACE(IRobKelvoSymbolSearch2, IRobKelvoSymbolSearch, ROB_METHODS_IRobKelvoSymbolSearch2),
      ROB_INTERFACE(IRobHelperBase, IUnknown, ROB_METHODS_IRobHelperBase),
      ROB_INTERFACE(_IRobObjectEvents, IUnknown, ROB_METHODS__IRobObjectEvents),
  };
  return table;
}

// Adds up slots by recursion along the base chain. IRobKelvo starts at 3, IRobKelvo2 at 3 + 12 =
// 15 and IRobKelvo3 at 15 + 3 = 18, where GetTaskPanel3 is expected.
std::ptrdiff_t InheritedSlots(const CppInterface& itf) {
  // IUnknown has no row of its own, so the recursion has to end here.
  if (IsEqualIID(*itf.baseIid, IidOf<IUnknown>())) return 3;
  // Bases are matched by IID and the whole table is searched, so the order of the rows does not
  // matter. DeclarationTableTest checks that no two rows share an IID.
  for (const CppInterface& base : CppInterfaces())
    if (IsEqualIID(*base.iid, *itf.baseIid))
      return InheritedSlots(base) + static_cast<std::ptrdiff_t>(base.methods.size());
  // Being below 3, this makes the ASSERT_GE in DeclarationTableTest report the missing base before
  // any slot is compared.
  return -1;  // a base that is not in the table
}

}  // namespace rob::shell::testing
