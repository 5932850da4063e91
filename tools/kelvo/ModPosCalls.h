#pragma once
// The component's modify-all-positions operations as the commands use them, in
// the session's mode (synchronous, or asynchronous with the reply unpacked
// afterwards). Each throws ComponentFailure when the component or the
// controller refuses; a refused modification also names the task in error.
#include <optional>
#include <string>
#include <vector>

#include "robkelvo/RobKelvo.h"
#include "tools/kelvo/Failure.h"
#include "tools/kelvo/Session.h"

namespace rob::kelvo {

// One place whose positions can be modified.
struct ModPosRow {
  std::wstring task;
  std::wstring module;
  RobPosExt span{};
};

std::vector<ModPosRow> ReadModifiablePositions(Session& session);

// A modification the component or the controller refused, with the task the
// controller named (none when it named none or the request never reached it).
struct ModifyFailure : ComponentFailure {
  ModifyFailure(const ComponentFailure& failure, std::optional<std::wstring> task)
      : ComponentFailure(failure), errorTask(std::move(task)) {}
  std::optional<std::wstring> errorTask;
};

// Throws ModifyFailure.
void ModifyAllPositions(Session& session, RobModPosLimitCheck limitCheck, RobModPosMecUnitCheck unitCheck);

}  // namespace rob::kelvo
