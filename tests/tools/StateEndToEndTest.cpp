// The controller's states and the events of execution states, build logs and
// program changes, from the virtual controller through the component: every
// event the controller sends reaches a subscriber and decodes with the
// component's decoder; a RobKelvo object is refused the newer types.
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

using rob::vc::Selection;
using rob::vc::SoftwareLevel;
using rob::vc::SyncPointer;
using rob::vc::TextStretch;

// The longest wait for one reply or one event before a test fails.
constexpr std::chrono::seconds kWait{10};

// The data of one asynchronous reply.
template <class Call>
bool AwaitReply(Call call, HRESULT& hr, rob::Variant& data) {
  // A waiter of its own for each call keeps the replies of different calls apart.
  auto waiter = ResultWaiter::Make();
  RobInParams rip = waiter->Params(7);
  // Checks only that the request was taken. The result of the operation arrives in hr with the
  // reply, and the function gives false when no reply comes in time.
  EXPECT_EQ(S_OK, call(&rip));
  return waiter->Wait(kWait, &hr, data.get());
}

TEST_F(EndToEndTest, StatesReadSynchronouslyAndAsynchronously) {
  // The two states are set to opposite values, so reading one in place of the other would show.
  controller->SetSyncState(SyncPointer::Tasks, true);
  controller->SetSyncState(SyncPointer::MotionPointers, false);
  rob::ComPtr<IRobKelvo> object = Bound();

  RobCtrlExecState exec{};
  ASSERT_EQ(S_OK, object->GetCtrlExecState(nullptr, &exec)) << LastErrorText(object.get());
  EXPECT_EQ(CtrlExecState_Stopped, exec);
  RobCtrlMotionSyncState tasks{}, pointers{};
  ASSERT_EQ(S_OK, object->GetMotionTasksSyncState(nullptr, &tasks)) << LastErrorText(object.get());
  ASSERT_EQ(S_OK, object->GetMotionPointersSyncState(nullptr, &pointers)) << LastErrorText(object.get());
  EXPECT_EQ(CtrlMotionSyncState_On, tasks);
  EXPECT_EQ(CtrlMotionSyncState_Off, pointers);

  // Asynchronously the out-parameter stays; the reply decodes to the same.
  HRESULT hr = E_FAIL;
  rob::Variant data;
  // 99 is a marker: had the asynchronous call written to its out-parameter, the comparison below
  // would fail.
  auto untouched = static_cast<RobCtrlExecState>(99);
  ASSERT_TRUE(AwaitReply([&](RobInParams* rip) { return object->GetCtrlExecState(rip, &untouched); }, hr, data));
  EXPECT_EQ(S_OK, hr);
  EXPECT_EQ(99, static_cast<int>(untouched));
  ASSERT_EQ(S_OK, object->UnpackCtrlExecState(data.get(), &exec));
  EXPECT_EQ(CtrlExecState_Stopped, exec);

  auto syncUntouched = static_cast<RobCtrlMotionSyncState>(99);
  rob::Variant syncData;
  ASSERT_TRUE(AwaitReply([&](RobInParams* rip) { return object->GetMotionTasksSyncState(rip, &syncUntouched); }, hr,
                         syncData));
  EXPECT_EQ(99, static_cast<int>(syncUntouched));
  ASSERT_EQ(S_OK, object->UnpackMotionTasksSyncState(syncData.get(), &tasks));
  EXPECT_EQ(CtrlMotionSyncState_On, tasks);

  // Without an override a stopped controller's motion tasks do not run together.
  controller->SetSyncState(SyncPointer::Tasks, std::nullopt);
  ASSERT_EQ(S_OK, object->GetMotionTasksSyncState(nullptr, &tasks));
  // The same state read On while the override was set, so Off shows that the override is gone.
  EXPECT_EQ(CtrlMotionSyncState_Off, tasks);
}

// A subscription of one type on an object of class version 6.
class Subscription {
 public:
  // The members' initializers run before this body, so the queue exists when its parameters are
  // asked for. A refused subscription fails the test but does not stop it; the cookie then does
  // not stand for a subscription.
  Subscription(IRobKelvo* object, ULONG type) {
    EXPECT_EQ(S_OK, object->QueryInterface(rob::IidOf<IRobSubscribe>(), subscriber_.out_void()));
    RobEventParams params = events_->Params(type, 5);
    EXPECT_EQ(S_OK, subscriber_->Subscribe(nullptr, &params, &cookie_)) << LastErrorText(object);
  }
  // The tests declare the subscription after the bound object, so it is destroyed first and gives
  // its cookie back while the object is still there.
  ~Subscription() { subscriber_->Unsubscribe(nullptr, cookie_); }

  // The next event's data; false when none comes.
  bool Next(rob::Variant& data) {
    // Takes the events in turn, one per call. An event without a string counts as none, because
    // the decoders need its data.
    const std::optional<ReceivedEvent> event = events_->Take(kWait);
    if (!event || !event->isString) return false;
    event->DataInto(data);
    return true;
  }

 private:
  rob::ComPtr<IRobSubscribe> subscriber_;
  rob::ComPtr<EventQueue> events_ = EventQueue::Make();
  ULONG cookie_ = 0;
};

struct StateEntry {
  std::wstring task;
  RobExecutionState state;
  bool operator==(const StateEntry&) const = default;
};

// Stops at the first call that does not give S_OK with one item, so an error looks like the end.
// The caller notices it because the list is then shorter than expected.
std::vector<StateEntry> DrainStates(IRobEnumKelvoExecStateChange* e) {
  std::vector<StateEntry> entries;
  RobKelvoExecStateChangeItem item{};
  ULONG fetched = 0;
  while (e->RemNext(1, &item, &fetched) == S_OK && fetched == 1) {
    entries.push_back({std::wstring(item.Task, SysStringLen(item.Task)), item.ExecutionState});
    // The same item is filled again by the next call, so its string is freed first; the entry has
    // its own copy.
    SysFreeString(item.Task);
  }
  return entries;
}

// The parameter is the event type. Both types are decoded by the same unpack method and must give
// the same states.
class ExecStateChangeEventTest : public EndToEndTest, public ::testing::WithParamInterface<ULONG> {};

TEST_P(ExecStateChangeEventTest, EverySelectionChangeSendsEachTasksState) {
  rob::ComPtr<IRobKelvo> object = Bound();
  Subscription subscription(object.get(), GetParam());
  // The outcome must be Changed, since it is the change that sends the event awaited below.
  ASSERT_EQ(rob::vc::SelectOutcome::Changed, controller->SelectTask(L"T_ROB2", Selection::On));

  rob::Variant data;
  ASSERT_TRUE(subscription.Next(data)) << "no event for the selection change";
  LONG count = 0;
  rob::ComPtr<IRobEnumKelvoExecStateChange> states;
  ASSERT_EQ(S_OK, As<IRobKelvo2>(object.get())->UnpackKelvoExecStateChange(data.get(), &count, states.out()))
      << LastErrorText(object.get());
  // Built from the controller's own tasks after the change, in their order. The event carries the
  // state of every task, not just of T_ROB2: a selected task is Ready, another one UnInitiated.
  std::vector<StateEntry> expected;
  for (const rob::vc::TaskInfo& t : controller->Tasks()) {
    expected.push_back({t.name, t.selection == Selection::On ? RobExecutionState_Ready : RobExecutionState_UnInitiated});
  }
  EXPECT_EQ(static_cast<LONG>(expected.size()), count);
  EXPECT_EQ(expected, DrainStates(states.get()));
}

// The braces convert the constants to ULONG, the type of the parameter.
INSTANTIATE_TEST_SUITE_P(BothTypes, ExecStateChangeEventTest,
                         ::testing::Values(ULONG{KelvoExecStateChange}, ULONG{KelvoExecStateChange2}));

TEST_F(EndToEndTest, BuildingATaskSendsItsName) {
  rob::ComPtr<IRobKelvo> object = Bound();
  Subscription subscription(object.get(), KelvoBuildLogChange);
  // An unknown task is refused and must send nothing: an event for it would come first and fail
  // the comparison of the name below.
  EXPECT_FALSE(controller->BuildTask(L"NOPE"));
  ASSERT_TRUE(controller->BuildTask(L"T_PLC"));
  rob::Variant data;
  ASSERT_TRUE(subscription.Next(data));
  rob::Bstr task;
  ASSERT_EQ(S_OK, As<IRobKelvo2>(object.get())->UnpackKelvoBuildLogChange(data.get(), task.out()));
  EXPECT_EQ(std::wstring(L"T_PLC"), std::wstring(task.get(), task.Length()));
}

// One program change as the decoder gives it.
struct Change {
  RobKelvoChangeType type;
  std::wstring task;
  // Counts the program changes of the controller as a whole, not those of the task.
  ULONG changeCount;
  std::wstring module;
  // 0xFFFFFFFF when the event gives no previous count.
  ULONG prevChangeCount;
  // Start line, start column, end line and end column, here and in next; all zero when the event
  // gives no extent.
  ULONG prev[4];
  ULONG next[4];
  bool operator==(const Change&) const = default;
};

// Turns the decoder's structure into a value that can be compared. A failed decoding is reported
// by the expectation, and the zeroed structure then gives an empty change.
Change Decoded(IRobKelvo2* object, VARIANT* data) {
  RobKelvoChangeInfo info{};
  EXPECT_EQ(S_OK, object->UnpackKelvoTaskChange(data, &info));
  // Attached so that both strings are freed on return. A change that is not about a module has no
  // module string, and null becomes an empty text.
  rob::Bstr task = rob::Bstr::Attach(info.Task);
  rob::Bstr module = rob::Bstr::Attach(info.ModuleChangeInfo.Module);
  const RobKelvoModuleChangeInfo& m = info.ModuleChangeInfo;
  return Change{info.Type,
                task ? std::wstring(task.get(), task.Length()) : L"",
                info.ChangeCount,
                module ? std::wstring(module.get(), module.Length()) : L"",
                m.PrevChangeCount,
                {m.PrevExt.startPos.line, m.PrevExt.startPos.col, m.PrevExt.endPos.line, m.PrevExt.endPos.col},
                {m.NewExt.startPos.line, m.NewExt.startPos.col, m.NewExt.endPos.line, m.NewExt.endPos.col}};
}

class ProgramChangeEventTest : public EndToEndTest, public ::testing::WithParamInterface<SoftwareLevel> {};

TEST_P(ProgramChangeEventTest, EveryKindOfChangeDecodes) {
  const SoftwareLevel level = GetParam();
  // Set before the object is bound, so the level already holds when the component first meets the
  // controller.
  controller->SetLevel(level);
  rob::ComPtr<IRobKelvo> object = Bound();
  rob::ComPtr<IRobKelvo2> kelvo2 = As<IRobKelvo2>(object.get());
  Subscription subscription(object.get(), KelvoChange);

  // A module name with a blank is refused. Had it been counted or sent, the change of MainModule
  // below would not be the first event with count 1.
  EXPECT_FALSE(controller->ChangeModule(L"T_ROB1", L"TWO WORDS", {}, {}));
  ASSERT_TRUE(controller->ChangeModule(L"T_ROB1", L"MainModule", TextStretch{5, 1, 9, 20}, TextStretch{5, 1, 12, 3}));
  ASSERT_TRUE(controller->ChangeTaskStructure(L"T_ROB2"));
  ASSERT_TRUE(controller->LoadProgram(L"T_PLC"));
  EXPECT_FALSE(controller->LoadProgram(L"NOPE"));

  // Only the newest level sends the previous count and the two extents with a module change.
  const bool stretches = level == SoftwareLevel::Newest;
  // The counts run 1, 2, 3 although each change is in another task. At the newest level the module
  // change has the previous count 0 and its extents; at the older level it has 0xFFFFFFFF and
  // zeros, as the other two kinds have at both levels.
  const Change expected[] = {
      stretches ? Change{RobKelvoChangeType_Module, L"T_ROB1", 1, L"MainModule", 0, {5, 1, 9, 20}, {5, 1, 12, 3}}
                : Change{RobKelvoChangeType_Module, L"T_ROB1", 1, L"MainModule", 0xFFFFFFFFu, {}, {}},
      Change{RobKelvoChangeType_TaskStructural, L"T_ROB2", 2, L"", 0xFFFFFFFFu, {}, {}},
      Change{RobKelvoChangeType_ProgramLoad, L"T_PLC", 3, L"", 0xFFFFFFFFu, {}, {}},
  };
  // The events must come in the order of the changes, as each one is compared with the entry at
  // its own place.
  for (const Change& e : expected) {
    rob::Variant data;
    ASSERT_TRUE(subscription.Next(data)) << "an event is missing";
    EXPECT_EQ(e, Decoded(kelvo2.get(), data.get()));
  }
  // Three accepted changes make 3; the two refused calls are not counted.
  EXPECT_EQ(3u, controller->ProgramChangeCount());
}

INSTANTIATE_TEST_SUITE_P(Levels, ProgramChangeEventTest, ::testing::Values(SoftwareLevel::Newest, SoftwareLevel::Older));

// The types that a RobKelvo object (class version 1) does not offer, with the text it gives.
struct RefusedType {
  ULONG type;
  std::wstring message;
  // Goes into the expected report together with the message. It differs for each type, so the test
  // also tells apart refusals that have the same text.
  long line;
};

class OlderClassTest : public EndToEndTest, public ::testing::WithParamInterface<RefusedType> {};

TEST_P(OlderClassTest, RefusesTheNewerTypes) {
  const RefusedType& c = GetParam();
  // The argument asks for class version 1; the other tests of events bind without one to get the
  // newer interfaces.
  rob::ComPtr<IRobKelvo> object = Bound(1);
  auto events = EventQueue::Make();
  RobEventParams params = events->Params(c.type, 0);
  ULONG cookie = 0;
  EXPECT_EQ(HRESULT(0xC0048403), As<IRobSubscribe>(object.get())->Subscribe(nullptr, &params, &cookie));
  // The whole report is compared, so the message, its place and its form must all match.
  EXPECT_EQ(Report(c.message, c.line), LastErrorText(object.get()));
  // A refused subscription leaves no cookie that a client could take for a real one.
  EXPECT_EQ(0u, cookie);
}

// Three of the refused types share this text and two share the next one.
const std::wstring kFrom506 = L"Subscribe. The given subscription is supported from OV5.06.";
const std::wstring kFrom509 = L"Subscribe. The given subscription is supported from OV5.09.";

INSTANTIATE_TEST_SUITE_P(Types, OlderClassTest,
                         ::testing::Values(RefusedType{KelvoExecStateChange, kFrom506, 1717},
                                           RefusedType{KelvoBuildLogChange, kFrom506, 1731},
                                           RefusedType{KelvoChange, kFrom506, 1737},
                                           RefusedType{KelvoExecStateChange2, kFrom509, 1724},
                                           RefusedType{ExecutionCycle, kFrom509, 1743}));

// The first four types are offered to every class; execution events and the
// run state are accepted by the controller as well.
class FirstTypesTest : public EndToEndTest, public ::testing::WithParamInterface<ULONG> {};

// The counterpart of the refusals above: the same class version subscribes, and the cookie it gets
// ends the subscription again.
TEST_P(FirstTypesTest, AreAcceptedByAnObjectOfClassVersionOne) {
  rob::ComPtr<IRobKelvo> object = Bound(1);
  auto events = EventQueue::Make();
  RobEventParams params = events->Params(GetParam(), 0);
  ULONG cookie = 0;
  rob::ComPtr<IRobSubscribe> subscriber = As<IRobSubscribe>(object.get());
  ASSERT_EQ(S_OK, subscriber->Subscribe(nullptr, &params, &cookie)) << LastErrorText(object.get());
  EXPECT_EQ(S_OK, subscriber->Unsubscribe(nullptr, cookie));
}

INSTANTIATE_TEST_SUITE_P(Types, FirstTypesTest,
                         ::testing::Values(ULONG{ExecutionEvents}, ULONG{TaskPanelEvents}, ULONG{CtrlExecStateEvents}));

}  // namespace
}  // namespace rob::kelvo::testing
