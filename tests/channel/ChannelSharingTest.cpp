// Controllers by name: channels bound to one name share one controller, other
// names are other controllers.
#include <gtest/gtest.h>

#include <cwctype>

#include "ChannelTestSupport.h"

namespace rob::vc::testing {
namespace {

// One channel changes the selection and the other reads it back. Mark 4 is the fifth task,
// T_VISION; the reply shows it switched on, the next mark 5 and one change counted.
TEST(ControllerSharing, ChannelsOfOneNameShareTheState) {
  const std::wstring name = UniqueControllerName();
  ComPtr<IRobControllerChannel> first = OpenChannel(name);
  ComPtr<IRobControllerChannel> second = OpenChannel(name);
  ASSERT_EQ(Set(first.get(), name, L"TaskPanel", SelectArgs(L"T_VISION", true).c_str()).hr, S_OK);
  const CallResult seen = Get(second.get(), name, L"TaskPanel", L"-mark 4 -noelts 1");
  EXPECT_EQ(seen.text, L"-noelts,all,mark,cc 1,0,5,1\t-task \"T_VISION\" -state On -motion FALSE -change TRUE");
  // Finding and binding a name that already has a controller both lead to the same object.
  EXPECT_EQ(FindController(name).get(), BindController(name).get());
}

// Each controller is changed in a different way, b in its memory and a in its selection, and both
// are then read on both sides, so state leaking in either direction would show.
TEST(ControllerSharing, OtherNamesAreOtherControllers) {
  const std::wstring a = UniqueControllerName();
  const std::wstring b = UniqueControllerName();
  ComPtr<IRobControllerChannel> toA = OpenChannel(a);
  ComPtr<IRobControllerChannel> toB = OpenChannel(b);
  FindController(b)->SetProgramMemory(ProgramMemory{10, 5});
  ASSERT_EQ(Set(toA.get(), a, L"TaskPanel", SelectArgs(L"T_VISION", true).c_str()).hr, S_OK);
  EXPECT_EQ(Get(toB.get(), b, L"TaskPanel", L"-mark 4 -noelts 1").text,
            L"-noelts,all,mark,cc 1,0,5,0\t-task \"T_VISION\" -state Off -motion FALSE -change FALSE");
  EXPECT_EQ(Get(toA.get(), a, L"PgmMem").text, L"-tot_mem 33554432 -used_mem 4718592");
  EXPECT_EQ(Get(toB.get(), b, L"PgmMem").text, L"-tot_mem 10 -used_mem 5");
}

// This works only if the unique name has at least one lower-case letter; otherwise upper would
// equal name and both channels would share one controller.
TEST(ControllerSharing, NamesAreCaseSensitive) {
  const std::wstring name = UniqueControllerName();
  std::wstring upper = name;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
  ComPtr<IRobControllerChannel> lower = OpenChannel(name);
  ComPtr<IRobControllerChannel> other = OpenChannel(upper);
  EXPECT_NE(FindController(name).get(), FindController(upper).get());
}

// The inner scope drops the only channel. The one change is still counted when a new channel
// opens, so a controller's life is tied to its name and not to the channels using it.
TEST(ControllerSharing, ControllerOutlivesItsChannels) {
  const std::wstring name = UniqueControllerName();
  {
    ComPtr<IRobControllerChannel> channel = OpenChannel(name);
    Set(channel.get(), name, L"TaskPanel", SelectArgs(L"T_ROB2", true).c_str());
  }
  ComPtr<IRobControllerChannel> later = OpenChannel(name);
  EXPECT_EQ(FindController(name)->ChangeCount(), 1u);
}

TEST(ControllerConfiguration, TasksAndPagesAreConfigurable) {
  const std::wstring name = UniqueControllerName();
  std::shared_ptr<VirtualController> controller = BindController(name);
  controller->ClearTasks();
  EXPECT_TRUE(controller->AddTask(TaskInfo{L"ONLY", Selection::On, true, false}));
  // A name already in the panel is refused even though the other fields differ, so the first entry
  // stays as it was.
  EXPECT_FALSE(controller->AddTask(TaskInfo{L"ONLY", Selection::Off, false, false}));
  EXPECT_TRUE(controller->AddTask(TaskInfo{L"SECOND", Selection::Off, false, false}));
  controller->SetDefaultPageSize(1);
  ComPtr<IRobControllerChannel> channel = OpenChannel(name);
  // A count of 0 takes the default page size, set to 1 above, so "all" is 0 while SECOND is still
  // to come.
  EXPECT_EQ(Get(channel.get(), name, L"TaskPanel", L"-mark 0 -noelts 0").text,
            L"-noelts,all,mark,cc 1,0,1,0\t-task \"ONLY\" -state On -motion TRUE -change FALSE");
  EXPECT_TRUE(controller->RemoveTask(L"ONLY"));
  EXPECT_FALSE(controller->RemoveTask(L"ONLY"));
  // SECOND has moved up to position 0. The last header value is still 0: adding and removing tasks
  // does not count as a selection change.
  EXPECT_EQ(Get(channel.get(), name, L"TaskPanel", L"-mark 0 -noelts -1").text,
            L"-noelts,all,mark,cc 1,1,1,0\t-task \"SECOND\" -state Off -motion FALSE -change FALSE");
  controller->ClearTasks();
  // An empty panel is a complete page: no elements, "all" is 1, and no TAB follows the header.
  EXPECT_EQ(Get(channel.get(), name, L"TaskPanel", L"-mark 0 -noelts -1").text, L"-noelts,all,mark,cc 0,1,0,0");
  // Reset brings back the eight default tasks and the newest level, whatever was configured
  // before.
  controller->Reset();
  EXPECT_EQ(controller->Tasks().size(), 8u);
  EXPECT_EQ(controller->Level(), SoftwareLevel::Newest);
}

}  // namespace
}  // namespace rob::vc::testing
