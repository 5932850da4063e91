#pragma once
// The six public classes. Each is the helper object with its class version and
// its interface table; each table is the one of the class before it plus the
// interfaces that the class adds. The members of a family answer with the
// family's newest interface pointer, so that an older member and the newest give
// the same pointer; the identity is the IRobKelvo pointer (the first row).
// IRobBase, which the helper object implements for itself, is in no table.
#include "core/RobKelvoImpl.h"
#include "robkelvo/RobKelvo.h"
#include "rob/com/InterfaceMap.h"

namespace rob::shell {

using com::Answer;
using com::InterfaceList;

using RobKelvoInterfaces = InterfaceList<Answer<IRobKelvo, IRobKelvo3>,  // the identity
                                         Answer<IRobHelperBase>,
                                         Answer<IRobExecution, IRobExecution3>,
                                         Answer<IRobHoldToRun>,
                                         Answer<IRobSubscribe>,
                                         Answer<IRobKelvoSymbolInfo, IRobKelvoSymbolInfo2>,
                                         Answer<IRobKelvoSymbolSearch, IRobKelvoSymbolSearch2>,
                                         Answer<IRobModifyAllPositions>>;
using RobKelvo2Interfaces = RobKelvoInterfaces::Plus<Answer<IRobKelvo2, IRobKelvo3>>;
using RobKelvo3Interfaces = RobKelvo2Interfaces::Plus<Answer<IRobExecution2, IRobExecution3>>;
using RobKelvo4Interfaces = RobKelvo3Interfaces::Plus<Answer<IRobKelvoSymbolSearch2>>;
using RobKelvo5Interfaces = RobKelvo4Interfaces::Plus<Answer<IRobExecution3>>;
using RobKelvo6Interfaces = RobKelvo5Interfaces::Plus<Answer<IRobKelvo3>, Answer<IRobKelvoSymbolInfo2>>;

// A public class: the helper object, whose constructor has run when this one
// stores the class version.
template <LONG Version, class InterfaceTable>
class CRobKelvoClass : public CRobKelvoImpl {
 public:
  using Interfaces = InterfaceTable;
  static constexpr LONG kClassVersion = Version;

 protected:
  CRobKelvoClass() { classVersion = Version; }
};

}  // namespace rob::shell

class CRobKelvo : public rob::shell::CRobKelvoClass<1, rob::shell::RobKelvoInterfaces> {};
class CRobKelvo2 : public rob::shell::CRobKelvoClass<2, rob::shell::RobKelvo2Interfaces> {};
class CRobKelvo3 : public rob::shell::CRobKelvoClass<3, rob::shell::RobKelvo3Interfaces> {};
class CRobKelvo4 : public rob::shell::CRobKelvoClass<4, rob::shell::RobKelvo4Interfaces> {};
class CRobKelvo5 : public rob::shell::CRobKelvoClass<5, rob::shell::RobKelvo5Interfaces> {};
class CRobKelvo6 : public rob::shell::CRobKelvoClass<6, rob::shell::RobKelvo6Interfaces> {};
