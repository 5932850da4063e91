/*
 * Builds the task panel text in one string, the header numbers first and then an element for each
 * task of the page, the whole-panel form being the same path with a page that takes in every task.
 */
#include "channel/TaskPanelText.h"

#include <cstdint>

#include "channel/TextBuilder.h"

namespace rob::vc {

namespace {

// Words of the reply, indexed by Selection and by the flag's value.
constexpr const wchar_t* kSelectionWords[] = {L"On", L"Off", L"NA"};
constexpr const wchar_t* kFlagWords[] = {L"FALSE", L"TRUE"};

void AppendElement(std::wstring& text, const TaskInfo& task, SoftwareLevel level) {
  text += L'\t';
  AppendFormatted(text, L"-task \"%s\" -state %s -motion %s", task.name.c_str(),
                  kSelectionWords[static_cast<int>(task.selection)], kFlagWords[task.motion ? 1 : 0]);
  if (SendsTaskChangeField(level)) AppendFormatted(text, L" -change %s", kFlagWords[task.userChange ? 1 : 0]);
}

}  // namespace

std::wstring FormatTaskPanel(const TaskPanel& panel, const TaskPanelPage& page, SoftwareLevel level) {
  std::wstring text;
  AppendFormatted(text, L"-noelts,all,mark,cc %d,%d,%u,%u", static_cast<std::int32_t>(page.count),
                  static_cast<std::int32_t>(page.all ? 1 : 0), page.nextMark, panel.ChangeCount());
  // The indexes are used unchecked, so the page must come from this panel in its present state.
  // With first 2 and count 3, tasks 2, 3 and 4 are appended.
  for (std::size_t i = page.first; i < page.first + page.count; ++i) AppendElement(text, panel.Tasks()[i], level);
  return text;
}

std::wstring FormatWholeTaskPanel(const TaskPanel& panel, SoftwareLevel level) {
  return FormatTaskPanel(panel, panel.Page(0, -1, 0), level);
}

}  // namespace rob::vc
