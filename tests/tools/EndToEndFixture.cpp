/*
 * Gives a test a virtual controller of its own and component objects bound to it, and brings task
 * panels into one form that can be compared. SetUp must run before Bound and FillPanel, because it
 * sets the url and the controller they use. Drain reads a panel through the component's
 * enumerator, while TasksOf asks the controller directly, so a test can hold one list against the
 * other.
 */
#include "tests/tools/EndToEndFixture.h"

#include <atomic>

namespace rob::kelvo::testing {

namespace {

RobTaskSelectionState StateOf(rob::vc::Selection selection) {
  switch (selection) {
    case rob::vc::Selection::On: return TaskSelectionState_On;
    case rob::vc::Selection::Off: return TaskSelectionState_Off;
    case rob::vc::Selection::NA: return TaskSelectionState_NA;
  }
  return TaskSelectionState_NA;
}

}  // namespace

std::vector<Task> Drain(IRobEnumTaskPanel* tasks) {
  std::vector<Task> out;
  for (;;) {
    RobTaskPanelItem item{};
    ULONG fetched = 0;
    const HRESULT hr = tasks->RemNext(1, &item, &fetched);
    // The fetched count ends the loop, not the result code; an empty enumerator gives an empty
    // list.
    if (fetched == 0) {
      EXPECT_EQ(S_FALSE, hr);
      return out;
    }
    // Attach takes over the name's string, so it is freed at the end of each turn.
    rob::Bstr name = rob::Bstr::Attach(item.name);
    out.push_back(Task{std::wstring(name.get(), name.Length()), item.state, item.motion != 0});
  }
}

std::vector<Task> TasksOf(const rob::vc::VirtualController& controller) {
  std::vector<Task> out;
  for (const rob::vc::TaskInfo& t : controller.Tasks()) out.push_back(Task{t.name, StateOf(t.selection), t.motion});
  return out;
}

void EndToEndTest::SetUp() {
  ASSERT_TRUE(SUCCEEDED(apartment.result()));
  ASSERT_EQ(S_OK, builtIn.result());
  static std::atomic<int> next{1};
  name = L"E2E" + std::to_wstring(next++);
  url = L"/" + name + L"/KELVO";
  controller = rob::vc::BindController(name);
}

rob::ComPtr<IRobKelvo> EndToEndTest::Bound(LONG classVersion) {
  rob::ComPtr<IRobKelvo> object;
  const char* step = nullptr;
  const HRESULT created = CreateComponent(classVersion, object, &step);
  EXPECT_EQ(S_OK, created) << step;
  // Only a failed creation returns an empty pointer; after a failed Init the unbound object is
  // still returned.
  if (FAILED(created)) return {};
  rob::Bstr bstrUrl(url.c_str());
  EXPECT_EQ(S_OK, object->Init(bstrUrl.get())) << LastErrorText(object.get());
  return object;
}

void EndToEndTest::FillPanel(int count) {
  static constexpr rob::vc::Selection kStates[] = {rob::vc::Selection::On, rob::vc::Selection::Off,
                                                   rob::vc::Selection::NA};
  controller->ClearTasks();
  for (int i = 0; i < count; ++i) {
    // For i = 4 this adds TASK5, Off (4 % 3 = 1) and a motion task.
    ASSERT_TRUE(controller->AddTask(rob::vc::TaskInfo{L"TASK" + std::to_wstring(i + 1), kStates[i % 3], i % 2 == 0}));
  }
}

}  // namespace rob::kelvo::testing
