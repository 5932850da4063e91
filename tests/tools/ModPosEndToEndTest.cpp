// Modify all positions against the virtual controller, through the public
// interfaces only: the list of modifiable places synchronously and
// asynchronously, a modification with its module-change events at a subscriber,
// and the refusals that name the failing task.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/tools/EndToEndFixture.h"
#include "tools/kelvo/EventQueue.h"
#include "tools/kelvo/ResultWaiter.h"

namespace rob::kelvo::testing {
namespace {

using namespace std::chrono_literals;
// The limit for one reply or one event; when nothing comes, the test fails after it and does not
// hang.
constexpr std::chrono::seconds kWait{10};

// Holds copies of the strings, so a place can be compared after the enumerator's BSTRs are freed.
// The defaulted comparison covers all six members.
struct Place {
  std::wstring task;
  std::wstring module;
  ULONG startLine, startCol, endLine, endCol;
  bool operator==(const Place&) const = default;
};

// Reads one item per call until a call delivers nothing, and leaves the enumerator at its end. The
// order of the items is kept, as the tests compare it.
std::vector<Place> DrainPlaces(IEnumRobModulePos* places) {
  std::vector<Place> out;
  for (;;) {
    RobModulePos item{};
    ULONG fetched = 0;
    const HRESULT hr = places->RemNext(1, &item, &fetched);
    // The number fetched ends the loop, not the result. The normal end gives S_FALSE; an error
    // that delivers nothing also ends the loop, but fails the expectation.
    if (fetched == 0) {
      EXPECT_EQ(S_FALSE, hr);
      return out;
    }
    // The caller owns the two strings of each item. Attaching them frees them at the end of the
    // pass, after the copies below are made.
    rob::Bstr task = rob::Bstr::Attach(item.taskName);
    rob::Bstr module = rob::Bstr::Attach(item.moduleName);
    out.push_back(Place{std::wstring(task.get(), task.Length()), std::wstring(module.get(), module.Length()),
                        item.posExt.startPos.line, item.posExt.startPos.col, item.posExt.endPos.line,
                        item.posExt.endPos.col});
  }
}

class ModPosEndToEndTest : public EndToEndTest {
 protected:
  void SetUp() override {
    EndToEndTest::SetUp();
    controller->ClearModules();
    // MainModule starts at 4, not 0, so a test can tell an increased count (5) from one that
    // started afresh (1). Its two spans make two places of one module.
    ASSERT_TRUE(controller->AddModule(rob::vc::ModuleInfo{L"T_ROB1", L"MainModule", {{12, 5, 12, 40}, {20, 9, 20, 52}}, 4, false}));
    ASSERT_TRUE(controller->AddModule(rob::vc::ModuleInfo{L"T_ROB2", L"Cell", {{3, 1, 9, 17}}, 0, false}));
    // The object is bound once the modules are in place, and checked before another interface is
    // asked of it.
    object = Bound();
    ASSERT_TRUE(object);
    modpos = As<IRobModifyAllPositions>(object.get());
  }

  // One entry per span, in the order in which SetUp adds the modules and their spans. The vectors
  // are compared element by element, so another order fails.
  const std::vector<Place> kPlaces{{L"T_ROB1", L"MainModule", 12, 5, 12, 40},
                                   {L"T_ROB1", L"MainModule", 20, 9, 20, 52},
                                   {L"T_ROB2", L"Cell", 3, 1, 9, 17}};
  rob::ComPtr<IRobKelvo> object;
  rob::ComPtr<IRobModifyAllPositions> modpos;
};

TEST_F(ModPosEndToEndTest, ListsEveryPlaceSynchronouslyAndAsynchronously) {
  // Filled with values that differ from the expected ones, so the checks below show that the call
  // itself set them: the mark goes from 7 to 0, the first cursor field from 1 to 0, the number of
  // elements from -1 to 3 and bLast from 0 to 1.
  RobRetrievalParams ret{7, {{1, 2, 3, 4}}, -1, 0};
  rob::ComPtr<IEnumRobModulePos> places;
  ASSERT_EQ(S_OK, modpos->GetAllModPossible(nullptr, &ret, places.out())) << LastErrorText(object.get());
  EXPECT_EQ(kPlaces, DrainPlaces(places.get()));
  EXPECT_EQ(0u, ret.mark);
  EXPECT_EQ(0u, ret.cursor.cursor[0]);
  EXPECT_EQ(3, ret.noOfElts);
  EXPECT_EQ(1, ret.bLast);

  auto waiter = ResultWaiter::Make();
  // Passing these parameters instead of nullptr makes the call asynchronous; the reply goes to the
  // waiter.
  RobInParams rip = waiter->Params(5);
  RobRetrievalParams asyncRet{};
  rob::ComPtr<IEnumRobModulePos> none;
  // S_OK only says that the request was taken. The result of the operation comes from the waiter,
  // and the places come from unpacking the reply's data.
  ASSERT_EQ(S_OK, modpos->GetAllModPossible(&rip, &asyncRet, none.out()));
  // Starts as a failure, so the S_OK checked below must come from the reply.
  HRESULT hr = E_FAIL;
  rob::Variant data;
  ASSERT_TRUE(waiter->Wait(kWait, &hr, data.get()));
  ASSERT_EQ(S_OK, hr);
  ASSERT_EQ(S_OK, modpos->UnpackAllModPossible(data.get(), &asyncRet, places.out()));
  EXPECT_EQ(kPlaces, DrainPlaces(places.get()));
}

TEST_F(ModPosEndToEndTest, ModifyingBumpsEachModuleAndTellsTheSubscriber) {
  rob::ComPtr<IRobSubscribe> subscriber = As<IRobSubscribe>(object.get());
  auto events = EventQueue::Make();
  RobEventParams params = events->Params(KelvoChange, 31);
  ULONG cookie = 0;
  // The subscription has to stand before the modification, or its events would have no receiver.
  ASSERT_EQ(S_OK, subscriber->Subscribe(nullptr, &params, &cookie)) << LastErrorText(object.get());

  rob::Bstr errorTask;
  // Both checks are on and nothing stands in their way: no position is out of limits and no unit
  // is deactivated.
  ASSERT_EQ(S_OK, modpos->ModifyAllPositions(nullptr, RobModPosLimit_Check, MecUnitActiveCheck_OnlyIfActive,
                                             errorTask.out()))
      << LastErrorText(object.get());
  EXPECT_FALSE(errorTask);
  // The count rises once per module, not once per span: MainModule has two spans and goes from 4
  // to 5, Cell goes from 0 to 1.
  EXPECT_EQ(5u, controller->Modules()[0].changeCount);
  EXPECT_EQ(1u, controller->Modules()[1].changeCount);

  // One event per module, in module order. The extent runs from the start of the first span to the
  // end of the last one: 12,5-12,40 and 20,9-20,52 give 12,5;20,52. It is the same before and
  // after, since the text keeps its place.
  const std::vector<std::wstring> expected{
      L"-Type module -Task T_ROB1 -CC 5 -Module MainModule -PrevCC 4 -PrevExt 12,5;20,52 -NewExt 12,5;20,52",
      L"-Type module -Task T_ROB2 -CC 1 -Module Cell -PrevCC 0 -PrevExt 3,1;9,17 -NewExt 3,1;9,17"};
  for (const std::wstring& text : expected) {
    std::optional<ReceivedEvent> event = events->Take(kWait);
    ASSERT_TRUE(event.has_value()) << "no module-change event";
    // The 31 given with the subscription comes back with each event.
    EXPECT_EQ(31u, event->userDef);
    EXPECT_EQ(text, event->text);
  }
  // The subscription ends before the queue closes, so the queue is still open for whatever comes
  // until then.
  ASSERT_EQ(S_OK, subscriber->Unsubscribe(nullptr, cookie));
  events->Close();
}

// A refusal: the controller's code, its text with the trace, the failing task.
struct RefusalCase {
  // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  bool outOfLimits;        // T_ROB2's Cell has a position out of limits
  bool robOneDeactivated;  // T_ROB1's mechanical unit is deactivated
  RobModPosLimitCheck limit;
  RobModPosMecUnitCheck unit;
  HRESULT hr;
  std::optional<std::wstring> errorTask;  // nullopt: the modification succeeds
  // The text without its trace; it stays empty where the modification succeeds, as it is not read
  // then.
  std::wstring controllerText;
};

// Each case gets the modules and the bound object of the base fixture anew, so the counts start at
// 4 and 0 again.
class ModPosRefusalTest : public ModPosEndToEndTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ModPosRefusalTest, NamesTheFailingTask) {
  const RefusalCase& c = GetParam();
  ASSERT_TRUE(controller->SetPositionOutOfLimits(L"T_ROB2", L"Cell", c.outOfLimits));
  controller->SetMechanicalUnitActive(L"T_ROB1", !c.robOneDeactivated);
  rob::Bstr errorTask;
  EXPECT_EQ(c.hr, modpos->ModifyAllPositions(nullptr, c.limit, c.unit, errorTask.out()));
  // Without a failing task the modification must have gone through: MainModule goes from 4 to 5,
  // and there is no error text to compare.
  if (!c.errorTask) {
    EXPECT_FALSE(errorTask);
    EXPECT_EQ(5u, controller->Modules()[0].changeCount);
    return;
  }
  ASSERT_TRUE(errorTask);
  EXPECT_EQ(*c.errorTask, std::wstring(errorTask.get(), errorTask.Length()));
  // The controller's text already ends in "; ", so the trace follows it directly.
  EXPECT_EQ(c.controllerText + Trace(1884), LastErrorText(object.get()));
  // T_ROB1 comes before T_ROB2 and still keeps its 4 when T_ROB2 is the one that refuses, so no
  // module is modified ahead of the refusal.
  EXPECT_EQ(4u, controller->Modules()[0].changeCount) << "a refusal changes nothing";
}

// Each obstacle is tried with its own check on and off, and the other check is set the opposite
// way. No limit check with only active units therefore succeeds for a position out of limits, but
// refuses a deactivated unit.
INSTANTIATE_TEST_SUITE_P(
    Options, ModPosRefusalTest,
    ::testing::Values(
        RefusalCase{"OutOfLimits", true, false, RobModPosLimit_Check, MecUnitActiveCheck_None, HRESULT(0xC0048440),
                    L"T_ROB2", L"-ErrorTask T_ROB2 Position out of limits in module Cell; "},
        RefusalCase{"OutOfLimitsUnchecked", true, false, RobModPosLimit_NoCheck, MecUnitActiveCheck_OnlyIfActive, S_OK,
                    std::nullopt, L""},
        RefusalCase{"UnitDeactivated", false, true, RobModPosLimit_NoCheck, MecUnitActiveCheck_OnlyIfActive,
                    HRESULT(0xC0048441), L"T_ROB1", L"-ErrorTask T_ROB1 Mechanical unit is deactivated; "},
        RefusalCase{"UnitDeactivatedUnchecked", false, true, RobModPosLimit_Check, MecUnitActiveCheck_None, S_OK,
                    std::nullopt, L""}),
    [](const auto& info) { return std::string(info.param.name); });

// Asynchronously the refusal goes to the sink; the client reads the task from it.
TEST_F(ModPosEndToEndTest, AsynchronousRefusalIsReadWithTheUnpack) {
  controller->SetMechanicalUnitActive(L"T_ROB2", false);
  auto waiter = ResultWaiter::Make();
  RobInParams rip = waiter->Params(8);
  rob::Bstr errorTask;
  // The request is accepted although the controller will refuse it, so the call gives S_OK and
  // leaves the task empty.
  ASSERT_EQ(S_OK, modpos->ModifyAllPositions(&rip, RobModPosLimit_Check, MecUnitActiveCheck_OnlyIfActive,
                                             errorTask.out()));
  EXPECT_FALSE(errorTask);
  // Starts as a success, so the refusal's code must come from the reply.
  HRESULT hr = S_OK;
  rob::Variant data;
  ASSERT_TRUE(waiter->Wait(kWait, &hr, data.get()));
  EXPECT_EQ(HRESULT(0xC0048441), hr);
  // The unpacking itself succeeds although the data belongs to a refusal; the refusal is in hr,
  // the task in the data.
  ASSERT_EQ(S_OK, modpos->UnpackModifyAllPositions(data.get(), errorTask.out()));
  EXPECT_EQ(std::wstring(L"T_ROB2"), std::wstring(errorTask.get(), errorTask.Length()));
}

}  // namespace
}  // namespace rob::kelvo::testing
