// The task panel model: pages by mark and noelts, selection rules, and the reply
// text in both software levels.
#include <gtest/gtest.h>

#include "channel/TaskPanelText.h"

namespace rob::vc {
namespace {

// Checks the TaskPanel model without a controller: cutting pages, selecting tasks, accepting
// names, and formatting the result. PanelOf makes panels of any size for the page tests, with
// tasks T0, T1 and so on alternating between On and Off and only the first having motion. A page
// is cut first and then handed to the formatter together with its panel.
TaskPanel PanelOf(int count) {
  TaskPanel panel;
  for (int i = 0; i < count; ++i) {
    panel.Add(TaskInfo{L"T" + std::to_wstring(i), i % 2 ? Selection::Off : Selection::On, i == 0, false});
  }
  return panel;
}

struct PageCase {
  int tasks;
  std::uint32_t mark;
  std::int32_t noElts;
  std::size_t first, count;
  bool all;
  std::uint32_t nextMark;
};

class TaskPanelPageTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(TaskPanelPageTest, CutsThePage) {
  const PageCase& c = GetParam();
  // The last argument is the page size used when the request asks for 0 elements.
  const TaskPanelPage page = PanelOf(c.tasks).Page(c.mark, c.noElts, 5);
  EXPECT_EQ(page.first, c.first);
  EXPECT_EQ(page.count, c.count);
  EXPECT_EQ(page.all, c.all);
  EXPECT_EQ(page.nextMark, c.nextMark);
}

// The next mark is the first index plus the count, and the all flag is set when that reaches the
// end. With 8 tasks, mark 2 and 3 elements give tasks 2 to 4, next mark 5 and no flag. A mark past
// the end is cut back to 8, so even a huge one gives an empty last page.
INSTANTIATE_TEST_SUITE_P(Cases, TaskPanelPageTest,
                         ::testing::Values(PageCase{8, 0, -1, 0, 8, true, 8},    // all
                                           PageCase{8, 0, 0, 0, 5, false, 5},    // the default page
                                           PageCase{8, 5, 0, 5, 3, true, 8},     // the rest
                                           PageCase{8, 2, 3, 2, 3, false, 5},    // from the middle
                                           PageCase{8, 6, 2, 6, 2, true, 8},     // exactly to the end
                                           PageCase{8, 8, 3, 8, 0, true, 8},     // at the end
                                           PageCase{8, 4000000000u, 1, 8, 0, true, 8},  // far past it
                                           PageCase{0, 0, -1, 0, 0, true, 0}));  // empty panel

TEST(TaskPanelText, NewestLevelCarriesTheChangeField) {
  TaskPanel panel;
  ASSERT_TRUE(panel.Add(TaskInfo{L"TASK1", Selection::On, true, false}));
  ASSERT_TRUE(panel.Add(TaskInfo{L"TASK2", Selection::NA, false, true}));
  // The header values are two elements, all delivered, next mark 2 and change count 0. Adding
  // tasks does not raise the change count.
  EXPECT_EQ(FormatWholeTaskPanel(panel, SoftwareLevel::Newest),
            L"-noelts,all,mark,cc 2,1,2,0\t-task \"TASK1\" -state On -motion TRUE -change FALSE"
            L"\t-task \"TASK2\" -state NA -motion FALSE -change TRUE");
  EXPECT_EQ(FormatWholeTaskPanel(panel, SoftwareLevel::Older),
            L"-noelts,all,mark,cc 2,1,2,0\t-task \"TASK1\" -state On -motion TRUE"
            L"\t-task \"TASK2\" -state NA -motion FALSE");
}

TEST(TaskPanelText, AnEmptyPageIsTheHeaderAlone) {
  const TaskPanel panel = PanelOf(3);
  // A mark equal to the number of tasks is valid. The header counts the elements of the page, so
  // it says 0 although the panel holds three tasks.
  EXPECT_EQ(FormatTaskPanel(panel, panel.Page(3, 2, 5), SoftwareLevel::Newest), L"-noelts,all,mark,cc 0,1,3,0");
}

TEST(TaskPanelSelect, CountsChangesOnly) {
  TaskPanel panel;
  panel.Add(TaskInfo{L"A", Selection::Off, true, false});
  panel.Add(TaskInfo{L"B", Selection::NA, false, false});
  EXPECT_EQ(panel.Select(L"A", Selection::On, true), SelectOutcome::Changed);
  EXPECT_EQ(panel.ChangeCount(), 1u);
  EXPECT_TRUE(panel.Tasks()[0].userChange);
  // Selecting the state a task already has is no change, so the count stays at 1.
  EXPECT_EQ(panel.Select(L"A", Selection::On, true), SelectOutcome::Unchanged);
  EXPECT_EQ(panel.ChangeCount(), 1u);
  // A task whose state is NA cannot be switched on.
  EXPECT_EQ(panel.Select(L"B", Selection::On, true), SelectOutcome::NotAvailable);
  EXPECT_EQ(panel.Select(L"a", Selection::On, true), SelectOutcome::UnknownTask);  // names are exact
  // The last argument tells whether the user made the change, and each real change overwrites the
  // earlier mark.
  EXPECT_EQ(panel.Select(L"A", Selection::Off, false), SelectOutcome::Changed);
  EXPECT_FALSE(panel.Tasks()[0].userChange);  // a change at the cell is not the user's
  EXPECT_EQ(panel.ChangeCount(), 2u);
}

// The reply puts names in quotes and separates tasks with tabs, so a name containing either would
// break it. Names must also be unique and have 1 to 32 characters.
TEST(TaskPanelNames, OnlyNamesTheReplyCanCarry) {
  TaskPanel panel;
  EXPECT_TRUE(panel.Add(TaskInfo{std::wstring(32, L'x')}));
  EXPECT_FALSE(panel.Add(TaskInfo{std::wstring(33, L'y')}));
  EXPECT_FALSE(panel.Add(TaskInfo{L""}));
  EXPECT_FALSE(panel.Add(TaskInfo{L"a\"b"}));
  EXPECT_FALSE(panel.Add(TaskInfo{L"a\tb"}));
  EXPECT_FALSE(panel.Add(TaskInfo{std::wstring(32, L'x')}));  // taken
  // None of the refused names may leave an entry behind.
  EXPECT_EQ(panel.Tasks().size(), 1u);
}

}  // namespace
}  // namespace rob::vc
