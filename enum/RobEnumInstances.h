#pragma once
// The enumerators of the task panel, of execution state changes and of modules
// whose positions can be modified: the template with each record's copy policy and
// the generic order and filter.
#include "enum/RobEnum.h"
#include "enum/RobEnumPolicies.h"
#include "enum/RobRecordCopy.h"
#include "robkelvo/RobEnumerators.h"
#include "robkelvo/RobRecords.h"

namespace rob {

struct _RobCopyRobTaskPanel : RobStringRecordCopy<RobTaskPanelItem, &RobTaskPanelItem::name> {};

struct _RobCopyExecStateChange : RobStringRecordCopy<RobKelvoExecStateChangeItem, &RobKelvoExecStateChangeItem::Task> {};

struct _RobCopyRobModulePos
    : RobStringRecordCopy<RobModulePos, &RobModulePos::taskName, &RobModulePos::moduleName> {};

using CRobEnumTaskPanel =
    RobEnum<IRobEnumTaskPanel, RobIidPtr<IRobEnumTaskPanel>, RobTaskPanelItem, _RobCopyRobTaskPanel,
            _RobCmp<RobTaskPanelItem>, _RobFilter<RobTaskPanelItem>, RobMultiThreadModel>;

using CRobEnumExecStateChange =
    RobEnum<IRobEnumKelvoExecStateChange, RobIidPtr<IRobEnumKelvoExecStateChange>,
            RobKelvoExecStateChangeItem, _RobCopyExecStateChange, _RobCmp<RobKelvoExecStateChangeItem>,
            _RobFilter<RobKelvoExecStateChangeItem>, RobMultiThreadModel>;

using CRobEnumModulePos =
    RobEnum<IEnumRobModulePos, RobIidPtr<IEnumRobModulePos>, RobModulePos, _RobCopyRobModulePos,
            _RobCmp<RobModulePos>, _RobFilter<RobModulePos>, RobMultiThreadModel>;

}  // namespace rob
