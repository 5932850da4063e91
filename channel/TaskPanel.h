#pragma once
// The controller's task panel: its tasks in panel order, with selection state,
// motion flag and user-change flag, and a change count that grows with every
// selection change. Not thread-safe: the owning controller guards it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rob::vc {

enum class Selection : int { On = 0, Off = 1, NA = 2 };

struct TaskInfo {
  std::wstring name;  // 1 to 32 characters, no quote, TAB or line break
  Selection selection = Selection::Off;
  bool motion = false;
  bool userChange = false;  // set when a client changed the task's selection through the panel
};

// Which elements one page of the panel holds, and the header values of its reply.
struct TaskPanelPage {
  std::size_t first = 0;   // index of the first element
  std::size_t count = 0;   // number of elements
  bool all = true;         // the page reaches the end of the panel
  std::uint32_t nextMark;  // where the next page starts
};

enum class SelectOutcome { Changed, Unchanged, UnknownTask, NotAvailable };

class TaskPanel {
 public:
  static constexpr std::size_t kMaxNameLength = 32;
  static bool IsValidName(std::wstring_view name);

  const std::vector<TaskInfo>& Tasks() const { return tasks_; }
  std::uint32_t ChangeCount() const { return changeCount_; }

  // False when the name is invalid or already taken.
  bool Add(TaskInfo task);
  bool Remove(std::wstring_view name);
  void Clear();

  // A selection change by a client (markUserChange) or by the cell itself.
  SelectOutcome Select(std::wstring_view name, Selection selection, bool markUserChange);
  void ClearUserChanges();

  // mark: index of the page's first element. noElts: -1 all, 0 the default
  // page size, N > 0 at most N. A mark past the end gives an empty last page.
  TaskPanelPage Page(std::uint32_t mark, std::int32_t noElts, std::uint32_t defaultPageSize) const;

 private:
  TaskInfo* Find(std::wstring_view name);

  std::vector<TaskInfo> tasks_;
  std::uint32_t changeCount_ = 0;
};

}  // namespace rob::vc
