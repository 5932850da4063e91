/*
 * Holds tasks in the order they were added, changes their selection and works out which slice of
 * them a reply page covers. Tasks are found by exact name, which Add keeps unique. The change
 * count moves only when Select really changes a state, not when tasks are added, removed or
 * cleared.
 */
#include "channel/TaskPanel.h"

#include <algorithm>

namespace rob::vc {

bool TaskPanel::IsValidName(std::wstring_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  // The reply quotes names and separates elements by TABs: none of these may
  // stand inside a name.
  return std::none_of(name.begin(), name.end(), [](wchar_t c) { return c == L'"' || c < L' '; });
}

// The pointer goes into the vector, so it must not be kept across adding or removing tasks.
TaskInfo* TaskPanel::Find(std::wstring_view name) {
  const auto it = std::find_if(tasks_.begin(), tasks_.end(), [&](const TaskInfo& t) { return t.name == name; });
  return it == tasks_.end() ? nullptr : &*it;
}

bool TaskPanel::Add(TaskInfo task) {
  if (!IsValidName(task.name) || Find(task.name) != nullptr) return false;
  tasks_.push_back(std::move(task));
  return true;
}

bool TaskPanel::Remove(std::wstring_view name) {
  const auto it = std::find_if(tasks_.begin(), tasks_.end(), [&](const TaskInfo& t) { return t.name == name; });
  if (it == tasks_.end()) return false;
  tasks_.erase(it);
  return true;
}

void TaskPanel::Clear() { tasks_.clear(); }

SelectOutcome TaskPanel::Select(std::wstring_view name, Selection selection, bool markUserChange) {
  TaskInfo* task = Find(name);
  if (task == nullptr) return SelectOutcome::UnknownTask;
  // Select neither enters nor leaves NA; asking for NA on an NA task gives NotAvailable, not
  // Unchanged.
  if (task->selection == Selection::NA || selection == Selection::NA) return SelectOutcome::NotAvailable;
  if (task->selection == selection) return SelectOutcome::Unchanged;
  task->selection = selection;
  // A change by the cell itself also clears an earlier user mark.
  task->userChange = markUserChange;
  ++changeCount_;
  return SelectOutcome::Changed;
}

void TaskPanel::ClearUserChanges() {
  for (TaskInfo& task : tasks_) task.userChange = false;
}

TaskPanelPage TaskPanel::Page(std::uint32_t mark, std::int32_t noElts, std::uint32_t defaultPageSize) const {
  const std::size_t size = tasks_.size();
  TaskPanelPage page;
  // Clamping keeps the subtraction below from wrapping. With 5 tasks, mark 3 and noElts 4 give 2
  // elements, all true and nextMark 5.
  page.first = std::min<std::size_t>(mark, size);
  const std::size_t left = size - page.first;
  std::size_t wanted = left;
  if (noElts == 0) wanted = defaultPageSize;
  else if (noElts > 0) wanted = static_cast<std::size_t>(noElts);
  page.count = std::min(wanted, left);
  page.all = page.first + page.count == size;
  page.nextMark = static_cast<std::uint32_t>(page.first + page.count);
  return page;
}

}  // namespace rob::vc
