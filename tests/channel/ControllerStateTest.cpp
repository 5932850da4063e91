// The controller's run/stop and sync-state requests through Handle: the exact
// argument strings, the option that overrides the sync state, the refusals.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "channel/ControllerCodes.h"
#include "channel/VirtualController.h"

namespace rob::vc {
namespace {

// One request and its expected answer. An empty override forces nothing, so the reply then comes
// from the controller's own state; true or false dictates the answer.
struct StateRequestCase {
  const char* name;
  const wchar_t* resource;
  const wchar_t* args;
  std::optional<bool> tasksOverride;
  std::optional<bool> pointersOverride;
  HRESULT hr;
  std::wstring text;
};

class ControllerStateTest : public ::testing::TestWithParam<StateRequestCase> {};

TEST_P(ControllerStateTest, AnswersOrRefuses) {
  const StateRequestCase& c = GetParam();
  VirtualController controller(L"STATE");
  // Both overrides are set in every case so that they can be given opposite values. TasksSet
  // forces tasks to true and pointers to false and expects On; a mix-up of the two would answer
  // Off.
  controller.SetSyncState(SyncPointer::Tasks, c.tasksOverride);
  controller.SetSyncState(SyncPointer::MotionPointers, c.pointersOverride);
  const Reply reply = controller.Handle(L"GET", c.resource, c.args);
  EXPECT_EQ(c.hr, reply.hr);
  EXPECT_EQ(c.text, reply.text);
}

// Blank arguments count as none for CycleOn, but anything else there is refused. The pointer type
// is matched with case, so "pp" fails where "PP" passes. A refusal repeats the resource and the
// arguments as sent, in quotes and followed by a semicolon and a space, even when they are empty.
INSTANTIATE_TEST_SUITE_P(
    Requests, ControllerStateTest,
    ::testing::Values(
        StateRequestCase{"CycleOnStopped", L"CycleOn", L"", {}, {}, S_OK, L"-CycleOn Off"},
        StateRequestCase{"CycleOnBlankArgs", L"CycleOn", L"  ", {}, {}, S_OK, L"-CycleOn Off"},
        StateRequestCase{"CycleOnWithArgs", L"CycleOn", L"-x", {}, {}, kBadArguments.code,
                         L"Bad arguments for CycleOn: \"-x\"; "},
        StateRequestCase{"TasksFromTheModel", L"TaskSyncState", L"-PPType PP", {}, {}, S_OK, L"-SyncState Off"},
        StateRequestCase{"TasksSet", L"TaskSyncState", L"-PPType PP", true, false, S_OK, L"-SyncState On"},
        StateRequestCase{"PointersSet", L"TaskSyncState", L"-PPType MotionPP", false, true, S_OK, L"-SyncState On"},
        StateRequestCase{"PointersOff", L"TaskSyncState", L"-PPType MotionPP", true, false, S_OK, L"-SyncState Off"},
        StateRequestCase{"NoPointerType", L"TaskSyncState", L"", {}, {}, kBadArguments.code,
                         L"Bad arguments for TaskSyncState: \"\"; "},
        StateRequestCase{"OtherPointerType", L"TaskSyncState", L"-PPType pp", {}, {}, kBadArguments.code,
                         L"Bad arguments for TaskSyncState: \"-PPType pp\"; "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControllerState, ResetForgetsTheOverridesAndTheProgramChanges) {
  VirtualController controller(L"STATE2");
  controller.SetSyncState(SyncPointer::Tasks, true);
  ASSERT_TRUE(controller.LoadProgram(L"T_ROB1"));
  EXPECT_EQ(1u, controller.ProgramChangeCount());
  // The override was true before this, so the Off expected below shows that the forced value is
  // gone and the controller's own state answers again.
  controller.Reset();
  EXPECT_EQ(0u, controller.ProgramChangeCount());
  EXPECT_EQ(L"-SyncState Off", controller.Handle(L"GET", L"TaskSyncState", L"-PPType PP").text);
}

// Refused are an unknown task, an empty task name, and a module name that is empty, holds a comma
// or has 33 characters. The calls at 33 and 32 characters pin the limit from both sides. Of the
// six calls only the last succeeds, hence a count of 1.
TEST(ControllerState, ProgramChangesRefuseWhatTheirTextsCannotCarry) {
  VirtualController controller(L"STATE3");
  EXPECT_FALSE(controller.BuildTask(L"NOPE"));
  EXPECT_FALSE(controller.ChangeTaskStructure(L""));
  EXPECT_FALSE(controller.ChangeModule(L"T_ROB1", L"", {}, {}));
  EXPECT_FALSE(controller.ChangeModule(L"T_ROB1", L"M,1", {}, {}));
  EXPECT_FALSE(controller.ChangeModule(L"T_ROB1", std::wstring(33, L'M'), {}, {}));
  EXPECT_TRUE(controller.ChangeModule(L"T_ROB1", std::wstring(32, L'M'), {}, {}));
  EXPECT_EQ(1u, controller.ProgramChangeCount()) << "a refused change is not counted";
}

}  // namespace
}  // namespace rob::vc
