#pragma once
// Every interface that a client reaches by name: the component's interfaces, its
// enumerators, the declared event interface and the controller channel family.
// ROB_EACH_PUBLIC_INTERFACE(X) calls X(Itf) once for each, so that every table
// of identities is built from this one list.
#include "robkelvo/RobChannel.h"
#include "robkelvo/RobEnumerators.h"
#include "robkelvo/RobKelvo.h"

#define ROB_EACH_PUBLIC_INTERFACE(X)                                                                            \
  X(IRobKelvo) X(IRobKelvo2) X(IRobKelvo3) X(IRobExecution) X(IRobExecution2) X(IRobExecution3)               \
  X(IRobHoldToRun) X(IRobSubscribe) X(IRobModifyAllPositions) X(IRobKelvoSymbolInfo) X(IRobKelvoSymbolInfo2) \
  X(IRobKelvoSymbolSearch) X(IRobKelvoSymbolSearch2) X(IRobHelperBase) X(_IRobObjectEvents)                  \
  X(IRobEnumTaskPanel) X(IRobEnumKelvoExecStateChange) X(IEnumRobModulePos) X(IEnumRobSymbol)                \
  X(IRobResultSink) X(IRobEventSink) X(IRobChannelErrorInfo) X(IRobControllerChannel) X(IRobChannelFactory)
