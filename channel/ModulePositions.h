#pragma once
// The controller's modules whose position data can be modified: per task, each
// module with the stretches of text that hold its positions, and a change count
// that grows with every modification. Tests set what refuses a modification: a
// module with a position outside its unit's limits, a task whose mechanical
// unit is deactivated. Not thread-safe: the owning controller guards it.
//
//   GET ModpossibleAll: "-noelts N", then per stretch one TAB and
//                       "-BegPos L,C -EndPos L,C -Task T -Module M"
//   SET ModposAll:      "[-LimitCheck] [-CheckDeActAxes]"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channel/EventTexts.h"

namespace rob::vc {

struct ModuleInfo {
  std::wstring task;                    // 1 to 32 characters, no white space or control character
  std::wstring name;                    // the same rules
  std::vector<TextStretch> positions;   // stretches of position data, in text order
  std::uint32_t changeCount = 0;
  bool outOfLimits = false;             // a position lies outside its unit's limits
};

// What SET ModposAll asks for.
struct ModifyRequest {
  bool limitCheck = false;       // "-LimitCheck": refuse a module with a position out of limits
  bool onlyActiveUnits = false;  // "-CheckDeActAxes": refuse a task whose unit is deactivated
};

// The words may come in either order, each at most once, between blanks;
// anything else is refused.
std::optional<ModifyRequest> ReadModifyRequest(std::wstring_view args);

enum class ModifyRefusal { None, OutOfLimits, UnitDeactivated };

// One module a modification changed: its change count before and after, and the
// stretch of its position data (positions are rewritten in place, so the
// stretch before and after is the same).
struct ModuleChange {
  std::wstring task;
  std::wstring module;
  std::uint32_t previousChangeCount;
  std::uint32_t changeCount;
  TextStretch stretch;
};

struct ModifyOutcome {
  ModifyRefusal refusal = ModifyRefusal::None;
  std::wstring failedTask;             // with a refusal: the first task, in module order, that refuses
  std::wstring failedModule;           // OutOfLimits: its module
  std::vector<ModuleChange> changes;   // without a refusal: every module with positions, in order
};

class ModulePositions {
 public:
  static constexpr std::size_t kMaxNameLength = 32;
  static bool IsValidName(std::wstring_view name);

  // False when a name is invalid, the module is already known in its task, or
  // a stretch ends before it starts.
  bool Add(ModuleInfo module);
  void Clear();
  const std::vector<ModuleInfo>& Modules() const { return modules_; }

  // False when the module is not known.
  bool SetOutOfLimits(std::wstring_view task, std::wstring_view module, bool outOfLimits);
  void SetUnitActive(std::wstring_view task, bool active);
  bool UnitActive(std::wstring_view task) const;

  // All or nothing: a refusal changes no module.
  ModifyOutcome ModifyAll(const ModifyRequest& request);

 private:
  std::vector<ModuleInfo> modules_;
  std::vector<std::wstring> deactivatedUnits_;  // tasks whose mechanical unit is deactivated
};

// What a new controller starts with: modules with positions in the motion tasks
// of the default cell, every unit active, every position within its limits.
ModulePositions DefaultModulePositions();

// The "GET ModpossibleAll" reply.
std::wstring FormatModPossibleAll(const ModulePositions& modules);

}  // namespace rob::vc
