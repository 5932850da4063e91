/*
 * Builds each text from its arguments alone, with no state between calls. Enum values index the
 * constant word tables directly, so the order of a table and of its enum must change together. The
 * three kinds of change-count text share one header builder, and the module change appends further
 * fields to that header, some of them only from a certain software level on.
 */
#include "channel/EventTexts.h"

#include "channel/TextBuilder.h"

namespace rob::vc {

namespace {

// Indexed by ExecutionEventWord.
constexpr const wchar_t* kEventWords[] = {L"START", L"RESTART", L"STOP", L"REGAIN_START", L"REGAIN_READY"};

// Indexed by ExecutionInfoWord; None has no word.
constexpr const wchar_t* kInfoWords[] = {
    L"",      L"EVENTRTN", L"STOPINSTR",  L"EXIT",      L"READY",       L"READY_USERPC", L"STEP", L"BREAK",
    L"STOP",  L"ERROR",    L"PASTBOSMTS", L"STRUCTSMT", L"READY_SHELF", L"STEPWISE",     L"UNDO",
};

// The state numbers of the wire, indexed by TaskExecState.
constexpr std::int32_t kStateNumbers[] = {0, 1, 2, 4};

constexpr const wchar_t* kOnOff[] = {L"Off", L"On"};

// The header ends without a blank, so whatever is appended must bring its own: "struc", "T" and 13
// give "-Type struc -Task T -CC 13".
std::wstring ChangeHeader(std::wstring_view type, std::wstring_view task, std::uint32_t changeCount) {
  std::wstring text;
  AppendFormatted(text, L"-Type %s -Task %s -CC %u", type, task, changeCount);
  return text;
}

}  // namespace

std::wstring ExecutionEventText(std::int32_t number, std::wstring_view task, ExecutionEventWord event,
                                ExecutionInfoWord info) {
  std::wstring text;
  AppendFormatted(text, L"%d %s %s", number, task, kEventWords[static_cast<int>(event)]);
  // The separating blank belongs to the optional word, so an event without info ends right after
  // its event word: "7 T1 STOP" against "7 T1 STOP ERROR".
  if (info != ExecutionInfoWord::None) AppendFormatted(text, L" %s", kInfoWords[static_cast<int>(info)]);
  return text;
}

std::wstring CycleOnText(bool running) { return std::wstring(L"-CycleOn ") + kOnOff[running ? 1 : 0]; }

std::wstring SyncStateText(bool synchronised) { return std::wstring(L"-SyncState ") + kOnOff[synchronised ? 1 : 0]; }

std::wstring ExecStateChangeText(const std::vector<TaskExecStateEntry>& entries) {
  std::wstring text;
  for (const TaskExecStateEntry& entry : entries) {
    // The enum value is only an index: Stopped is 3 but goes out as 4, so a stopped T1 gives
    // "T1,4;". The last entry keeps its semicolon too, and an empty list gives an empty text.
    AppendFormatted(text, L"%s,%d;", std::wstring_view(entry.task), kStateNumbers[static_cast<int>(entry.state)]);
  }
  return text;
}

std::wstring ExecStateChange2Text(const std::vector<TaskExecStateEntry>& entries) {
  return ExecStateChangeText(entries);
}

std::wstring BuildLogChangeText(std::wstring_view task) {
  std::wstring text;
  AppendFormatted(text, L"-Task %s", task);
  return text;
}

std::wstring ModuleChangeText(std::wstring_view task, std::uint32_t changeCount, std::wstring_view module,
                              std::uint32_t previousChangeCount, TextStretch before, TextStretch after,
                              SoftwareLevel level) {
  std::wstring text = ChangeHeader(L"module", task, changeCount);
  AppendFormatted(text, L" -Module %s", module);
  if (SendsModuleChangeStretches(level)) {
    // Nine values fill nine placeholders: the previous count, then start and end of the old and
    // the new stretch.
    AppendFormatted(text, L" -PrevCC %u -PrevExt %u,%u;%u,%u -NewExt %u,%u;%u,%u", previousChangeCount,
                    before.startLine, before.startColumn, before.endLine, before.endColumn, after.startLine,
                    after.startColumn, after.endLine, after.endColumn);
  }
  return text;
}

std::wstring TaskStructuralChangeText(std::wstring_view task, std::uint32_t changeCount) {
  return ChangeHeader(L"struc", task, changeCount);
}

std::wstring ProgramLoadText(std::wstring_view task, std::uint32_t changeCount) {
  return ChangeHeader(L"prog", task, changeCount);
}

}  // namespace rob::vc
