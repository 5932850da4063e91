/*
 * Keeps a list of modules with their text stretches, parses the words of a modification request
 * and applies the request to that list. ReadModifyRequest turns the text into flags, which
 * ModifyAll then tests against each module's limit mark and the list of deactivated tasks.
 * FormatModPossibleAll writes the same list as reply text. Modules stay in the order they were
 * added, and changes and reply elements follow it.
 */
#include "channel/ModulePositions.h"

#include <algorithm>

#include "channel/TextBuilder.h"

namespace rob::vc {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f'; }

// The words of SET ModposAll and what each asks for.
struct ModifyWord {
  std::wstring_view word;
  // A pointer to member lets the parser set the right flag without a branch per word; the table of
  // seen words sizes itself from this one.
  bool ModifyRequest::*flag;
};
constexpr ModifyWord kModifyWords[] = {
    {L"-LimitCheck", &ModifyRequest::limitCheck},
    {L"-CheckDeActAxes", &ModifyRequest::onlyActiveUnits},
};

// The stretch from the first position's start to the last one's end.
TextStretch Extent(const std::vector<TextStretch>& positions) {
  // Needs at least one position, which is why ModifyAll skips modules without any. The stretches
  // 12,5-12,40 and 20,9-20,52 give 12,5-20,52.
  return TextStretch{positions.front().startLine, positions.front().startColumn, positions.back().endLine,
                     positions.back().endColumn};
}

// Columns count only when both ends are on one line: 3,20 to 9,1 is in order. An empty stretch,
// with start equal to end, passes.
bool Ordered(const TextStretch& s) {
  return s.startLine < s.endLine || (s.startLine == s.endLine && s.startColumn <= s.endColumn);
}

}  // namespace

std::optional<ModifyRequest> ReadModifyRequest(std::wstring_view args) {
  ModifyRequest request;
  bool seen[std::size(kModifyWords)] = {};
  std::size_t at = 0;
  for (;;) {
    while (at < args.size() && IsBlank(args[at])) ++at;
    // Blank arguments end here at once with both flags false, which is a valid request without
    // checks.
    if (at == args.size()) return request;
    std::size_t end = at;
    while (end < args.size() && !IsBlank(args[end])) ++end;
    const std::wstring_view word = args.substr(at, end - at);
    // The whole word must match, case included, so "-limitcheck" is refused.
    const auto known = std::find_if(std::begin(kModifyWords), std::end(kModifyWords),
                                    [&](const ModifyWord& w) { return w.word == word; });
    if (known == std::end(kModifyWords)) return std::nullopt;
    bool& once = seen[known - std::begin(kModifyWords)];
    if (once) return std::nullopt;
    once = true;
    request.*(known->flag) = true;
    at = end;
  }
}

bool ModulePositions::IsValidName(std::wstring_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  // The cast matters where wchar_t is signed: a negative value becomes a large one and is not
  // taken for a control character.
  return std::none_of(name.begin(), name.end(), [](wchar_t c) { return IsBlank(c) || static_cast<unsigned>(c) < 0x20u; });
}

bool ModulePositions::Add(ModuleInfo module) {
  if (!IsValidName(module.task) || !IsValidName(module.name)) return false;
  // Each stretch is checked alone. Their order among themselves is up to the caller, and Extent
  // relies on it.
  if (!std::all_of(module.positions.begin(), module.positions.end(), Ordered)) return false;
  const bool taken = std::any_of(modules_.begin(), modules_.end(), [&](const ModuleInfo& m) {
    return m.task == module.task && m.name == module.name;
  });
  if (taken) return false;
  modules_.push_back(std::move(module));
  return true;
}

void ModulePositions::Clear() {
  modules_.clear();
  deactivatedUnits_.clear();
}

bool ModulePositions::SetOutOfLimits(std::wstring_view task, std::wstring_view module, bool outOfLimits) {
  for (ModuleInfo& m : modules_) {
    if (m.task == task && m.name == module) {
      m.outOfLimits = outOfLimits;
      return true;
    }
  }
  return false;
}

void ModulePositions::SetUnitActive(std::wstring_view task, bool active) {
  // Erasing first keeps at most one entry per task, so a single activation undoes repeated
  // deactivations.
  std::erase(deactivatedUnits_, task);
  if (!active) deactivatedUnits_.emplace_back(task);
}

// A task that was never deactivated counts as active, even one that no module names.
bool ModulePositions::UnitActive(std::wstring_view task) const {
  return std::find(deactivatedUnits_.begin(), deactivatedUnits_.end(), task) == deactivatedUnits_.end();
}

ModifyOutcome ModulePositions::ModifyAll(const ModifyRequest& request) {
  ModifyOutcome outcome;
  // Every module is checked before any is changed.
  for (const ModuleInfo& m : modules_) {
    if (m.positions.empty()) continue;
    // The unit is tested before the limits, so a module that fails both checks reports
    // UnitDeactivated.
    if (request.onlyActiveUnits && !UnitActive(m.task)) {
      outcome.refusal = ModifyRefusal::UnitDeactivated;
    } else if (request.limitCheck && m.outOfLimits) {
      outcome.refusal = ModifyRefusal::OutOfLimits;
    } else {
      continue;
    }
    outcome.failedTask = m.task;
    outcome.failedModule = m.name;
    return outcome;
  }
  for (ModuleInfo& m : modules_) {
    if (m.positions.empty()) continue;
    // The postfix increment yields the old count: a first modification reports 0 before and 1
    // after.
    const std::uint32_t previous = m.changeCount++;
    outcome.changes.push_back(ModuleChange{m.task, m.name, previous, m.changeCount, Extent(m.positions)});
  }
  return outcome;
}

ModulePositions DefaultModulePositions() {
  ModulePositions modules;
  modules.Add(ModuleInfo{L"T_ROB1", L"MainModule", {{12, 5, 12, 40}, {20, 9, 20, 52}}, 0, false});
  modules.Add(ModuleInfo{L"T_ROB1", L"Fixture_A", {{3, 1, 9, 17}}, 0, false});
  modules.Add(ModuleInfo{L"T_ROB2", L"Cell", {{7, 3, 7, 44}}, 0, false});
  return modules;
}

std::wstring FormatModPossibleAll(const ModulePositions& modules) {
  std::size_t count = 0;
  // The header counts stretches, not modules, and must be known before the first element is
  // written. The default modules give 2 + 1 + 1 = 4.
  for (const ModuleInfo& m : modules.Modules()) count += m.positions.size();
  std::wstring text;
  AppendFormatted(text, L"-noelts %u", static_cast<std::uint32_t>(count));
  // Exactly one separator after the header and after each element but the last.
  for (const ModuleInfo& m : modules.Modules()) {
    for (const TextStretch& s : m.positions) {
      AppendFormatted(text, L"\t-BegPos %u,%u -EndPos %u,%u -Task %s -Module %s", s.startLine, s.startColumn,
                      s.endLine, s.endColumn, std::wstring_view(m.task), std::wstring_view(m.name));
    }
  }
  return text;
}

}  // namespace rob::vc
