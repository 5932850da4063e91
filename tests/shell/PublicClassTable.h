#pragma once
// What the tests expect of the six public classes, written out from the classes'
// description: identities, versions, registry names, and the interfaces each
// class answers (by the first class version that answers it).
#include <array>

#include "core/RobBaseInterface.h"
#include "enum/RobEnumInternal.h"
#include "rob/guid.h"
#include "rob/platform.h"
#include "robkelvo/RobChannel.h"
#include "robkelvo/RobEnumerators.h"
#include "robkelvo/RobKelvo.h"

namespace rob::shell::testing {

struct PublicClassRow {
  const char* name;
  const CLSID* clsid;
  LONG version;
  const wchar_t* progId;
  const wchar_t* versionIndependentProgId;
  const wchar_t* description;
};

inline const std::array<PublicClassRow, 6> kPublicClassRows{{
    {"RobKelvo", &CLSID_RobKelvo, 1, L"RobKelvo.RobKelvo.1", L"RobKelvo.RobKelvo", L"RobKelvo Class"},
    {"RobKelvo2", &CLSID_RobKelvo2, 2, L"RobKelvo.RobKelvo2.1", L"RobKelvo.RobKelvo2", L"RobKelvo2 Class"},
    {"RobKelvo3", &CLSID_RobKelvo3, 3, L"RobKelvo.RobKelvo3.1", L"RobKelvo.RobKelvo3", L"RobKelvo3 Class"},
    {"RobKelvo4", &CLSID_RobKelvo4, 4, L"RobKelvo.RobKelvo4.1", L"RobKelvo.RobKelvo4", L"RobKelvo4 Class"},
    {"RobKelvo5", &CLSID_RobKelvo5, 5, L"RobKelvo.RobKelvo5.1", L"RobKelvo.RobKelvo5", L"RobKelvo5 Class"},
    {"RobKelvo6", &CLSID_RobKelvo6, 6, L"RobKelvo.RobKelvo6.1", L"RobKelvo.RobKelvo6", L"RobKelvo6 Class"},
}};

// The family an interface belongs to: members of one family share one pointer.
enum class Family { Identity, Kelvo, Execution, HoldToRun, Subscribe, SymbolInfo, SymbolSearch, HelperBase,
                    ModifyAllPositions, None };

struct InterfaceRow {
  const char* name;
  const IID* iid;
  LONG sinceVersion;  // 0: no class answers it
  Family family;
};

constexpr LONG kNever = 0;

inline const IID kUnrelatedIdentity = rob::MakeGuid("7d0c5e1a-2b3f-4c6d-8e9f-a0b1c2d3e4f5");

inline const std::array<InterfaceRow, 22> kInterfaceRows{{
    {"IUnknown", &IidOf<IUnknown>(), 1, Family::Identity},
    {"IRobKelvo", &IidOf<IRobKelvo>(), 1, Family::Kelvo},
    {"IRobHelperBase", &IidOf<IRobHelperBase>(), 1, Family::HelperBase},
    {"IRobExecution", &IidOf<IRobExecution>(), 1, Family::Execution},
    {"IRobHoldToRun", &IidOf<IRobHoldToRun>(), 1, Family::HoldToRun},
    {"IRobSubscribe", &IidOf<IRobSubscribe>(), 1, Family::Subscribe},
    {"IRobKelvoSymbolInfo", &IidOf<IRobKelvoSymbolInfo>(), 1, Family::SymbolInfo},
    {"IRobKelvoSymbolSearch", &IidOf<IRobKelvoSymbolSearch>(), 1, Family::SymbolSearch},
    {"IRobModifyAllPositions", &IidOf<IRobModifyAllPositions>(), 1, Family::ModifyAllPositions},
    {"IRobKelvo2", &IidOf<IRobKelvo2>(), 2, Family::Kelvo},
    {"IRobExecution2", &IidOf<IRobExecution2>(), 3, Family::Execution},
    {"IRobKelvoSymbolSearch2", &IidOf<IRobKelvoSymbolSearch2>(), 4, Family::SymbolSearch},
    {"IRobExecution3", &IidOf<IRobExecution3>(), 5, Family::Execution},
    {"IRobKelvo3", &IidOf<IRobKelvo3>(), 6, Family::Kelvo},
    {"IRobKelvoSymbolInfo2", &IidOf<IRobKelvoSymbolInfo2>(), 6, Family::SymbolInfo},
    // Implemented by the helper object for itself, never answered.
    {"IRobBase", &IidOf<IRobBase>(), kNever, Family::None},
    // Declared by the classes as their source interface, never answered.
    {"_IRobObjectEvents", &IidOf<_IRobObjectEvents>(), kNever, Family::None},
    {"IClassFactory", &IidOf<IClassFactory>(), kNever, Family::None},
    {"IRobEnumInternal", &IidOf<IRobEnumInternal>(), kNever, Family::None},
    {"IRobEnumTaskPanel", &IidOf<IRobEnumTaskPanel>(), kNever, Family::None},
    {"IRobResultSink", &IidOf<IRobResultSink>(), kNever, Family::None},
    {"an unrelated identity", &kUnrelatedIdentity, kNever, Family::None},
}};

inline bool Answers(const InterfaceRow& row, LONG classVersion) {
  return row.sinceVersion != kNever && row.sinceVersion <= classVersion;
}

}  // namespace rob::shell::testing
