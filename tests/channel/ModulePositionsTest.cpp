// Modules whose positions can be modified: the words of SET ModposAll, the
// ModpossibleAll reply, and the modification with its refusals, in the model and
// through the controller's requests with their module-change events.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "channel/ModulePositions.h"
#include "channel/VirtualController.h"

namespace rob::vc {
namespace {

// Checks three layers in turn: ReadModifyRequest turning argument words into two flags, the
// ModulePositions model, and VirtualController requests that end in a reply and posted events. The
// model tests start from TwoTasks, whose module order and change counts later assertions index
// directly. The request tests put two modules of their own into the controller, subscribe a
// CollectingListener to each of two topics, and compare whole reply and event texts, so a change
// of field order or spacing fails them. Both layers show that a refused modification leaves the
// change counts alone.
struct WordsCase {
  const wchar_t* args;
  // An empty optional means the text must be refused as a whole.
  std::optional<ModifyRequest> request;
};

class ModifyWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(ModifyWordsTest, ReadsTheWords) {
  const WordsCase& c = GetParam();
  const std::optional<ModifyRequest> read = ReadModifyRequest(c.args);
  // This has to be an ASSERT: if a text expected to be refused were read, the comparisons below
  // would dereference an empty c.request.
  ASSERT_EQ(c.request.has_value(), read.has_value());
  if (read) {
    EXPECT_EQ(c.request->limitCheck, read->limitCheck);
    EXPECT_EQ(c.request->onlyActiveUnits, read->onlyActiveUnits);
  }
}

// Both words are optional, may come in either order and may be separated by blanks or a tab; no
// words at all means neither check. A repeated word, other letter case, two words run together or
// a foreign word refuses the whole text, even when a valid word precedes it.
INSTANTIATE_TEST_SUITE_P(
    Texts, ModifyWordsTest,
    ::testing::Values(WordsCase{L"", ModifyRequest{false, false}}, WordsCase{L"-LimitCheck", ModifyRequest{true, false}},
                      WordsCase{L"-LimitCheck -CheckDeActAxes", ModifyRequest{true, true}},
                      WordsCase{L" -CheckDeActAxes", ModifyRequest{false, true}},
                      WordsCase{L"-CheckDeActAxes\t-LimitCheck ", ModifyRequest{true, true}},
                      WordsCase{L"-LimitCheck -LimitCheck", std::nullopt}, WordsCase{L"-limitcheck", std::nullopt},
                      WordsCase{L"-LimitCheck-CheckDeActAxes", std::nullopt},
                      WordsCase{L"-LimitCheck x", std::nullopt}));

// Builds three modules with three stretches: M1 has two stretches and change count 3, Empty has
// none, M2 has one and count 0. Tests rely on the indexes 0, 1 and 2 in this order. The checks are
// EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
ModulePositions TwoTasks() {
  ModulePositions modules;
  EXPECT_TRUE(modules.Add(ModuleInfo{L"T1", L"M1", {{12, 5, 12, 40}, {20, 1, 21, 9}}, 3, false}));
  EXPECT_TRUE(modules.Add(ModuleInfo{L"T1", L"Empty", {}, 0, false}));
  EXPECT_TRUE(modules.Add(ModuleInfo{L"T2", L"M2", {{3, 1, 9, 17}}, 0, false}));
  return modules;
}

TEST(ModulePositionsText, ListsEveryStretchAfterOneSeparator) {
  // The number after -noelts counts stretches, not modules: 2 for M1, 0 for Empty and 1 for M2
  // make 3. Empty therefore leaves no trace in the reply, and M1 is named twice.
  EXPECT_EQ(FormatModPossibleAll(TwoTasks()),
            L"-noelts 3\t-BegPos 12,5 -EndPos 12,40 -Task T1 -Module M1\t-BegPos 20,1 -EndPos 21,9 -Task T1 -Module M1"
            L"\t-BegPos 3,1 -EndPos 9,17 -Task T2 -Module M2");
  EXPECT_EQ(FormatModPossibleAll(ModulePositions()), L"-noelts 0");
}

TEST(ModulePositionsModel, RefusesBadModules) {
  ModulePositions modules = TwoTasks();
  EXPECT_FALSE(modules.Add(ModuleInfo{L"T1", L"M1", {}, 0, false})) << "taken";
  // Names stand unquoted between blanks in the reply, so a blank inside one would make the fields
  // ambiguous.
  EXPECT_FALSE(modules.Add(ModuleInfo{L"T 1", L"M", {}, 0, false}));
  // One character beyond the limit; the last check of this test shows that 32 characters are still
  // accepted for both names.
  EXPECT_FALSE(modules.Add(ModuleInfo{L"T1", std::wstring(33, L'm'), {}, 0, false}));
  EXPECT_FALSE(modules.Add(ModuleInfo{L"", L"M", {}, 0, false}));
  EXPECT_FALSE(modules.Add(ModuleInfo{L"T1", L"Back", {{5, 1, 4, 1}}, 0, false})) << "ends before it starts";
  EXPECT_TRUE(modules.Add(ModuleInfo{L"T2", L"M1", {}, 0, false})) << "another task's module of the same name";
  EXPECT_TRUE(modules.Add(ModuleInfo{std::wstring(32, L't'), std::wstring(32, L'm'), {}, 0, false}));
}

TEST(ModulePositionsModel, ModifyingBumpsEveryModuleWithPositions) {
  ModulePositions modules = TwoTasks();
  // Both checks are requested and still pass, because a newly added module counts as within limits
  // and its task's unit as active until a setter says otherwise.
  const ModifyOutcome outcome = modules.ModifyAll(ModifyRequest{true, true});
  EXPECT_EQ(ModifyRefusal::None, outcome.refusal);
  // Must stop the test on failure, since the lines below index both changes.
  ASSERT_EQ(2u, outcome.changes.size());
  EXPECT_EQ(L"T1", outcome.changes[0].task);
  EXPECT_EQ(L"M1", outcome.changes[0].module);
  EXPECT_EQ(3u, outcome.changes[0].previousChangeCount);
  EXPECT_EQ(4u, outcome.changes[0].changeCount);
  // A change reports one stretch covering the whole module, from the start of its first stretch to
  // the end of its last: 12,5 to 12,40 and 20,1 to 21,9 become 12,5 to 21,9.
  EXPECT_EQ(12u, outcome.changes[0].stretch.startLine);
  EXPECT_EQ(5u, outcome.changes[0].stretch.startColumn);
  EXPECT_EQ(21u, outcome.changes[0].stretch.endLine);
  EXPECT_EQ(9u, outcome.changes[0].stretch.endColumn);
  EXPECT_EQ(L"M2", outcome.changes[1].module);
  EXPECT_EQ(1u, outcome.changes[1].changeCount);
  // The new count must be stored in the model as well, not just reported in the outcome.
  EXPECT_EQ(4u, modules.Modules()[0].changeCount);
  EXPECT_EQ(0u, modules.Modules()[1].changeCount) << "a module without positions is not changed";
}

// One row sets the state of both tasks, the checks requested and the expected result. The failed
// task is empty when the modification goes through.
struct RefusalCase {
  const char* name;
  bool t2OutOfLimits;
  bool t1UnitActive;
  ModifyRequest request;
  ModifyRefusal refusal;
  const wchar_t* failedTask;
};

class ModulePositionsRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ModulePositionsRefusalTest, RefusesAllOrNothing) {
  const RefusalCase& c = GetParam();
  ModulePositions modules = TwoTasks();
  // The setter returns true for a known module whichever flag value is passed, so this also holds
  // in the rows that pass false.
  ASSERT_TRUE(modules.SetOutOfLimits(L"T2", L"M2", c.t2OutOfLimits));
  modules.SetUnitActive(L"T1", c.t1UnitActive);
  const ModifyOutcome outcome = modules.ModifyAll(c.request);
  EXPECT_EQ(c.refusal, outcome.refusal);
  EXPECT_EQ(c.failedTask, outcome.failedTask);
  const bool changed = c.refusal == ModifyRefusal::None;
  // On refusal no module may change, including those of tasks that passed. In OutOfLimitsChecked,
  // T1 comes before T2 and has nothing wrong, yet M1 must stay at 3, so all checks have to be
  // finished before the first count is raised.
  EXPECT_EQ(changed ? 2u : 0u, outcome.changes.size());
  EXPECT_EQ(changed ? 4u : 3u, modules.Modules()[0].changeCount);
  EXPECT_EQ(changed ? 1u : 0u, modules.Modules()[2].changeCount);
}

// Each fault is tried with its check on and off, and a fault that is not asked about does not
// refuse. In FirstTaskInOrder both tasks fail, T1 by its unit and T2 by its limits, and the
// earlier task decides the refusal. The row names become test names, so they must be unique and
// free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Options, ModulePositionsRefusalTest,
    ::testing::Values(RefusalCase{"OutOfLimitsChecked", true, true, {true, false}, ModifyRefusal::OutOfLimits, L"T2"},
                      RefusalCase{"OutOfLimitsNotChecked", true, true, {false, true}, ModifyRefusal::None, L""},
                      RefusalCase{"UnitDeactivatedChecked", false, false, {false, true}, ModifyRefusal::UnitDeactivated,
                                  L"T1"},
                      RefusalCase{"UnitDeactivatedNotChecked", false, false, {true, false}, ModifyRefusal::None, L""},
                      RefusalCase{"FirstTaskInOrder", true, false, {true, true}, ModifyRefusal::UnitDeactivated, L"T1"},
                      RefusalCase{"UnitActiveAgain", false, true, {true, true}, ModifyRefusal::None, L""}),
    [](const auto& info) { return std::string(info.param.name); });

// Collects what the controller posts.
class CollectingListener final : public EventListener {
 public:
  void Post(const std::wstring& text) override {
    std::lock_guard lock(mutex_);
    texts_.push_back(text);
  }
  // Returns a copy made under the lock, so a caller can compare it while further posts arrive.
  std::vector<std::wstring> Texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
  }

 private:
  // Mutable so that the const Texts can lock it.
  mutable std::mutex mutex_;
  std::vector<std::wstring> texts_;
};

class ModulePositionRequestTest : public ::testing::Test {
 protected:
  // A new controller already holds the default modules, so they are cleared first; otherwise they
  // would appear in the lists and events compared here. The start counts 11 and 0 differ so that a
  // mixed-up module shows in the event texts.
  void SetUp() override {
    controller.ClearModules();
    ASSERT_TRUE(controller.AddModule(ModuleInfo{L"T_ROB1", L"Cell", {{12, 5, 12, 40}}, 11, false}));
    ASSERT_TRUE(controller.AddModule(ModuleInfo{L"T_ROB2", L"Base", {{3, 1, 9, 17}}, 0, false}));
    controller.AddListener(EventTopic::ChangeCount, changes);
    // Subscribed to another topic just to prove that module changes do not reach it.
    controller.AddListener(EventTopic::TaskPanel, panel);
  }

  VirtualController controller{L"ModPosTest"};
  std::shared_ptr<CollectingListener> changes = std::make_shared<CollectingListener>();
  std::shared_ptr<CollectingListener> panel = std::make_shared<CollectingListener>();
};

TEST_F(ModulePositionRequestTest, ListsTheModules) {
  const Reply reply = controller.Handle(L"GET", L"ModpossibleAll", L"");
  EXPECT_EQ(S_OK, reply.hr);
  EXPECT_EQ(L"-noelts 2\t-BegPos 12,5 -EndPos 12,40 -Task T_ROB1 -Module Cell\t-BegPos 3,1 -EndPos 9,17 -Task T_ROB2 "
            L"-Module Base",
            reply.text);
  // The list takes no arguments, not even the paging words known from other requests, and it can
  // only be read.
  EXPECT_EQ(kBadArguments.code, controller.Handle(L"GET", L"ModpossibleAll", L"-mark 0").hr);
  EXPECT_EQ(kVerbNotAllowed.code, controller.Handle(L"SET", L"ModpossibleAll", L"").hr);
}

TEST_F(ModulePositionRequestTest, ModifyingSendsOneModuleChangePerModule) {
  const Reply reply = controller.Handle(L"SET", L"ModposAll", L"-LimitCheck -CheckDeActAxes");
  EXPECT_EQ(S_OK, reply.hr);
  EXPECT_EQ(L"", reply.text);
  // One event per module, in the order they were added. The count goes from 11 to 12 for Cell and
  // from 0 to 1 for Base. Both extents are equal because the modification leaves the stretches
  // where they are.
  EXPECT_EQ((std::vector<std::wstring>{
                L"-Type module -Task T_ROB1 -CC 12 -Module Cell -PrevCC 11 -PrevExt 12,5;12,40 -NewExt 12,5;12,40",
                L"-Type module -Task T_ROB2 -CC 1 -Module Base -PrevCC 0 -PrevExt 3,1;9,17 -NewExt 3,1;9,17"}),
            changes->Texts());
  EXPECT_TRUE(panel->Texts().empty()) << "only the subscribers of program changes hear of it";
  EXPECT_EQ(12u, controller.Modules()[0].changeCount);
}

TEST_F(ModulePositionRequestTest, AnOlderControllerNamesOnlyTheModule) {
  controller.SetLevel(SoftwareLevel::Older);
  ASSERT_EQ(S_OK, controller.Handle(L"SET", L"ModposAll", L"").hr);
  // At the older level the event ends after the module name: the previous count and both extents
  // are left out, while the new count stays.
  EXPECT_EQ((std::vector<std::wstring>{L"-Type module -Task T_ROB1 -CC 12 -Module Cell",
                                       L"-Type module -Task T_ROB2 -CC 1 -Module Base"}),
            changes->Texts());
}

TEST_F(ModulePositionRequestTest, RefusalsNameTheTaskFirst) {
  ASSERT_TRUE(controller.SetPositionOutOfLimits(L"T_ROB2", L"Base", true));
  // Only limits are checked here, and T_ROB2 is the task that fails them.
  Reply reply = controller.Handle(L"SET", L"ModposAll", L"-LimitCheck");
  EXPECT_EQ(kPositionOutOfLimits.code, reply.hr);
  EXPECT_EQ(L"-ErrorTask T_ROB2 Position out of limits in module Base; ", reply.text);

  controller.SetMechanicalUnitActive(L"T_ROB1", false);
  // Base is still out of limits, but without -LimitCheck that no longer matters, so the refusal
  // comes from T_ROB1's unit alone.
  reply = controller.Handle(L"SET", L"ModposAll", L" -CheckDeActAxes");
  EXPECT_EQ(kUnitDeactivated.code, reply.hr);
  EXPECT_EQ(L"-ErrorTask T_ROB1 Mechanical unit is deactivated; ", reply.text);
  // Covers both refused requests above: neither posted an event nor raised a count.
  EXPECT_TRUE(changes->Texts().empty());
  EXPECT_EQ(11u, controller.Modules()[0].changeCount);

  EXPECT_EQ(kBadArguments.code, controller.Handle(L"SET", L"ModposAll", L"-Force").hr);
}

TEST(ModulePositionDefaults, ResetRestoresTheDefaultModules) {
  VirtualController controller{L"ModPosDefaults"};
  // Taken before anything is changed, so it is the reference for the list after Reset.
  const std::wstring list = controller.Handle(L"GET", L"ModpossibleAll", L"").text;
  EXPECT_EQ(FormatModPossibleAll(DefaultModulePositions()), list);
  controller.ClearModules();
  EXPECT_EQ(L"-noelts 0", controller.Handle(L"GET", L"ModpossibleAll", L"").text);
  controller.Reset();
  EXPECT_EQ(list, controller.Handle(L"GET", L"ModpossibleAll", L"").text);
}

}  // namespace
}  // namespace rob::vc
