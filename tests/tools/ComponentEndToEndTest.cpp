// The component bound to the virtual controller, through its public interfaces
// only: program memory and a task panel of several pages, synchronously and
// asynchronously; a selection change in the next read and as an event; the
// controller's refusals as the component's controller-error texts; and the
// element format of the task panel against the class version.
#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/EndToEndFixture.h"
#include "tools/kelvo/EventQueue.h"
#include "tools/kelvo/ResultWaiter.h"

namespace rob::kelvo::testing {
namespace {

using namespace std::chrono_literals;
using rob::vc::Selection;
using rob::vc::SoftwareLevel;

// Upper bound for a reply or an event; a test waits this long only when one fails to come.
constexpr std::chrono::seconds kWait{10};

// One asynchronous request: the call returns at once, the reply comes to the sink.
struct AsyncReply {
  // Starts as a failure, so a reply that never arrived cannot pass for success.
  HRESULT hr = E_FAIL;
  rob::Variant data;
};

template <class Call>
bool Await(Call call, AsyncReply& reply) {
  // The waiter and rip live until Wait has returned, so they are still there when the reply comes
  // in during the wait. The start of the request is checked with EXPECT, so a refused call shows
  // both its HRESULT and the outcome of the wait.
  auto waiter = ResultWaiter::Make();
  RobInParams rip = waiter->Params(42);
  EXPECT_EQ(S_OK, call(&rip));
  return waiter->Wait(kWait, &reply.hr, reply.data.get());
}

std::wstring TextOf(const VARIANT& v) {
  // Takes the length from the BSTR instead of searching for a terminator, so embedded NULs
  // survive; a variant of another type or with a null string gives an empty text.
  return v.vt == VT_BSTR && v.bstrVal ? std::wstring(v.bstrVal, SysStringLen(v.bstrVal)) : std::wstring();
}

TEST_F(EndToEndTest, ReadsProgramMemorySynchronouslyAndAsynchronously) {
  controller->SetProgramMemory({1048576, 262144});
  rob::ComPtr<IRobKelvo> object = Bound();
  ULONG total = 0, used = 0;
  ASSERT_EQ(S_OK, object->GetPgmMem(nullptr, &total, &used));
  EXPECT_EQ(1048576u, total);
  EXPECT_EQ(262144u, used);

  // 7 is neither of the expected values, so a write by the asynchronous call would show. The check
  // comes after the reply has arrived and thus also catches a write made late.
  total = used = 7;
  AsyncReply reply;
  ASSERT_TRUE(Await([&](RobInParams* rip) { return object->GetPgmMem(rip, &total, &used); }, reply));
  EXPECT_EQ(7u, total) << "an asynchronous call writes nothing";
  ASSERT_EQ(S_OK, reply.hr);
  ASSERT_EQ(S_OK, object->UnpackPgmMem(reply.data.get(), &total, &used));
  EXPECT_EQ(1048576u, total);
  EXPECT_EQ(262144u, used);
}

// Paging through a panel of 12 tasks; the controller's default page holds 5.
struct PagingCase {
  const char* name;
  // 0 leaves the size to the controller, -1 asks for the whole panel, and a positive number is the
  // most elements a page may have.
  LONG pageSize;
  bool async;
  std::vector<std::size_t> pages;  // elements per page
};

class PagingTest : public EndToEndTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(PagingTest, ReadsEveryPageInOrderWithTheMarkContinuingAfterEachPage) {
  const PagingCase& c = GetParam();
  FillPanel(12);
  ASSERT_EQ(rob::vc::SelectOutcome::Changed, controller->SelectTask(L"TASK2", Selection::On));
  rob::ComPtr<IRobKelvo3> kelvo3 = As<IRobKelvo3>(Bound().get());

  std::vector<Task> read;
  std::vector<std::size_t> pages;
  // Kept across the rounds: the zero mark begins at the first task, and the mark written back for
  // one page is where the next one starts.
  RobRetrievalParams ret{};
  do {
    // The longest expected run is 12 pages of one element, so 20 stops a loop whose last flag
    // never comes without cutting off a valid case.
    ASSERT_LT(pages.size(), 20u) << "the last page never came";
    // Set again in each round, because it comes back as the number of elements delivered; without
    // this the size of the page just read would become the size asked for next.
    ret.noOfElts = c.pageSize;
    const ULONG markBefore = ret.mark;
    rob::ComPtr<IRobEnumTaskPanel> tasks;
    LONG userChange = 5;
    if (c.async) {
      AsyncReply reply;
      ASSERT_TRUE(Await([&](RobInParams* rip) { return kelvo3->GetTaskPanel3(rip, &ret, tasks.out(), &userChange); },
                        reply));
      EXPECT_EQ(markBefore, ret.mark) << "an asynchronous call writes nothing";
      ASSERT_EQ(S_OK, reply.hr);
      // Decoding the reply delivers what the synchronous call delivers in one step, the page
      // values, the enumerator and the user-change flag, so the checks below serve both ways.
      ASSERT_EQ(S_OK, kelvo3->UnpackTaskPanel3(reply.data.get(), &ret, tasks.out(), &userChange))
          << LastErrorText(kelvo3.get());
    } else {
      ASSERT_EQ(S_OK, kelvo3->GetTaskPanel3(nullptr, &ret, tasks.out(), &userChange)) << LastErrorText(kelvo3.get());
    }
    const std::vector<Task> page = Drain(tasks.get());
    EXPECT_EQ(static_cast<LONG>(page.size()), ret.noOfElts);
    // With 12 tasks and the default page the mark goes 0, 5, 10, 12.
    EXPECT_EQ(markBefore + page.size(), ret.mark) << "the next page starts after this one";
    EXPECT_EQ(controller->ChangeCount(), ret.cursor.cursor[0]);
    EXPECT_EQ(0, userChange) << "the last element of each page was not changed by a client";
    pages.push_back(page.size());
    read.insert(read.end(), page.begin(), page.end());
  } while (!ret.bLast);

  EXPECT_EQ(c.pages, pages);
  // The joined pages equal the controller's own list, so no task was left out, repeated or moved
  // at a page border.
  EXPECT_EQ(TasksOf(*controller), read);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PagingTest,
    ::testing::Values(PagingCase{"DefaultPage", 0, false, {5, 5, 2}}, PagingCase{"DefaultPageAsync", 0, true, {5, 5, 2}},
                      PagingCase{"FourEach", 4, false, {4, 4, 4}}, PagingCase{"SevenAsync", 7, true, {7, 5}},
                      PagingCase{"OneEach", 1, false, std::vector<std::size_t>(12, 1)},
                      PagingCase{"AllAtOnce", -1, false, {12}}, PagingCase{"AllAtOnceAsync", -1, true, {12}},
                      PagingCase{"ExactlyAll", 12, false, {12}}, PagingCase{"MoreThanAll", 50, true, {12}}),
    [](const auto& info) { return std::string(info.param.name); });

class SelectionTest : public EndToEndTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SelectionTest, ChangeShowsInTheNextReadAndAsAnEventUntilUnsubscribed) {
  const bool async = GetParam();
  rob::ComPtr<IRobKelvo> object = Bound();
  rob::ComPtr<IRobKelvo3> kelvo3 = As<IRobKelvo3>(object.get());
  rob::ComPtr<IRobSubscribe> subscriber = As<IRobSubscribe>(object.get());
  auto events = EventQueue::Make();
  RobEventParams params = events->Params(TaskPanelEvents, 99);
  ULONG cookie = 0;
  ASSERT_EQ(S_OK, subscriber->Subscribe(nullptr, &params, &cookie)) << LastErrorText(object.get());
  EXPECT_NE(0u, cookie);
  // Taken before the selection is made, so that the count in the event can be checked to be
  // exactly one higher.
  const ULONG changesBefore = controller->ChangeCount();

  rob::Bstr task(L"T_ROB2");
  if (async) {
    AsyncReply reply;
    ASSERT_TRUE(Await([&](RobInParams* rip) { return object->SetTaskSelectionState(rip, task.get(), TaskSelectionState_On); },
                      reply));
    EXPECT_EQ(S_OK, reply.hr) << TextOf(*reply.data.get());
  } else {
    ASSERT_EQ(S_OK, object->SetTaskSelectionState(nullptr, task.get(), TaskSelectionState_On));
  }

  RobRetrievalParams ret{};
  ret.noOfElts = -1;
  rob::ComPtr<IRobEnumTaskPanel> tasks;
  LONG userChange = 0;
  ASSERT_EQ(S_OK, kelvo3->GetTaskPanel3(nullptr, &ret, tasks.out(), &userChange));
  const std::vector<Task> read = Drain(tasks.get());
  ASSERT_GE(read.size(), 2u);
  EXPECT_EQ((Task{L"T_ROB2", TaskSelectionState_On, true}), read[1]);

  std::optional<ReceivedEvent> event = events->Take(kWait);
  ASSERT_TRUE(event.has_value()) << "no event for the selection change";
  EXPECT_EQ(99u, event->userDef);
  EXPECT_EQ(S_OK, event->status);
  ASSERT_TRUE(event->isString && event->text.has_value());
  rob::Variant data;
  event->DataInto(data);
  RobRetrievalParams eventRet{};
  rob::ComPtr<IRobEnumTaskPanel> eventTasks;
  // The event's text has the format of a task panel reply, so the same unpack reads it; it must
  // hold the whole panel as one last page, equal to the separate read.
  ASSERT_EQ(S_OK, kelvo3->UnpackTaskPanel3(data.get(), &eventRet, eventTasks.out(), &userChange));
  EXPECT_EQ(read, Drain(eventTasks.get()));
  EXPECT_EQ(changesBefore + 1, eventRet.cursor.cursor[0]);
  EXPECT_NE(0, eventRet.bLast);

  // The order matters: Unsubscribe has to return before Close marks the point after which an event
  // counts as late, and only then is the selection switched off, a change that would have raised
  // an event while subscribed.
  ASSERT_EQ(S_OK, subscriber->Unsubscribe(nullptr, cookie));
  events->Close();
  ASSERT_EQ(rob::vc::SelectOutcome::Changed, controller->SelectTask(L"T_ROB2", Selection::Off));
  // The absence of an event cannot be waited for, so a late one is given 300 ms to show up.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(0u, events->LateEvents()) << "an event came after Unsubscribe had returned";
}

INSTANTIATE_TEST_SUITE_P(SyncAndAsync, SelectionTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Async" : "Sync"; });

// What the controller refuses comes back as the component's controller-error
// text: the controller's own text and the operation's trace segment.
enum class Refused { UnknownTask, TaskNotAvailable, NameTooLong, UnknownCookie };

struct RefusalCase {
  const char* name;
  Refused what;
  HRESULT hr;
  std::wstring controllerText;
  // The number in the operation's trace segment, which is expected behind the controller's text
  // only on the synchronous path.
  long line;
};

class RefusalTest : public EndToEndTest, public ::testing::WithParamInterface<RefusalCase> {
 protected:
  HRESULT Provoke(IRobKelvo* object, RobInParams* rip) {
    rob::ComPtr<IRobSubscribe> subscriber = As<IRobSubscribe>(object);
    const auto select = [&](const wchar_t* task) {
      // Freed when select returns, in the asynchronous case before the reply is awaited, so the
      // request must not use the caller's string after the call.
      rob::Bstr name(task);
      return object->SetTaskSelectionState(rip, name.get(), TaskSelectionState_On);
    };
    switch (GetParam().what) {
      case Refused::UnknownTask: return select(L"NOPE");
      case Refused::TaskNotAvailable: return select(L"T_SAFETY");
      case Refused::NameTooLong: return select(L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
      // No subscription is made in this test, so there is none for this cookie to match.
      case Refused::UnknownCookie: return subscriber->Unsubscribe(rip, 123456);
    }
    return E_UNEXPECTED;
  }
};

TEST_P(RefusalTest, SynchronouslyTheControllersTextWithTheTraceAsynchronouslyTheTextAtTheSink) {
  const RefusalCase& c = GetParam();
  rob::ComPtr<IRobKelvo> object = Bound();
  EXPECT_EQ(c.hr, Provoke(object.get(), nullptr));
  EXPECT_EQ(c.controllerText + Trace(c.line), LastErrorText(object.get()));

  AsyncReply reply;
  // Await expects S_OK from the call itself: the refusal is no failure to start the request but
  // arrives as its reply, with the controller's text alone.
  ASSERT_TRUE(Await([&](RobInParams* rip) { return Provoke(object.get(), rip); }, reply));
  EXPECT_EQ(c.hr, reply.hr);
  EXPECT_EQ(c.controllerText, TextOf(*reply.data.get()));
}

// The three selection refusals share 739 and the cookie has 1800, since the number goes with the
// operation called and not with the reason for the refusal.
INSTANTIATE_TEST_SUITE_P(
    Controller, RefusalTest,
    ::testing::Values(
        RefusalCase{"UnknownTask", Refused::UnknownTask, HRESULT(0xC0048415), L"Unknown task NOPE; ", 739},
        RefusalCase{"TaskNotAvailable", Refused::TaskNotAvailable, HRESULT(0xC0048416),
                    L"Task T_SAFETY is not available for selection; ", 739},
        RefusalCase{"NameTooLong", Refused::NameTooLong, HRESULT(0xC0048414),
                    L"Bad arguments for TaskPanel: \"-task \"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\" -state On\"; ", 739},
        RefusalCase{"UnknownCookie", Refused::UnknownCookie, HRESULT(0xC0048418),
                    L"No subscription with cookie 123456; ", 1800}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndToEndTest, ControllerThatStopsAnsweringGivesTheChannelsTextWithTheTrace) {
  rob::ComPtr<IRobKelvo> object = Bound();
  controller->SetAnswering(false);
  ULONG total = 0, used = 0;
  EXPECT_EQ(HRESULT(0xA0048423), object->GetPgmMem(nullptr, &total, &used));
  EXPECT_EQ(L"Controller " + name + L" does not answer; " + Trace(251), LastErrorText(object.get()));
  controller->SetAnswering(true);
  EXPECT_EQ(S_OK, object->GetPgmMem(nullptr, &total, &used));
}

// A channel that refuses the subscription leaves the last-error text as it
// was: the caller and its sink get the text of the failure before.
TEST_F(EndToEndTest, SubscribeRefusedByTheChannelKeepsTheEarlierText) {
  rob::ComPtr<IRobKelvo> object = Bound();
  rob::Bstr unknown(L"NOPE");
  // Produces a known last-error text through a refusal that the controller still answers;
  // answering is switched off only afterwards.
  ASSERT_EQ(HRESULT(0xC0048415), object->SetTaskSelectionState(nullptr, unknown.get(), TaskSelectionState_On));
  const std::wstring earlier = L"Unknown task NOPE; " + Trace(739);
  controller->SetAnswering(false);

  rob::ComPtr<IRobSubscribe> subscriber = As<IRobSubscribe>(object.get());
  auto events = EventQueue::Make();
  RobEventParams params = events->Params(TaskPanelEvents, 0);
  ULONG cookie = 0;
  auto waiter = ResultWaiter::Make();
  RobInParams rip = waiter->Params(3);
  EXPECT_EQ(HRESULT(0xA0048423), subscriber->Subscribe(&rip, &params, &cookie));
  EXPECT_EQ(earlier, LastErrorText(object.get()));
  // Starts as S_OK, so the failure code checked below must have come from the sink.
  HRESULT delivered = S_OK;
  rob::Variant data;
  // A wait of zero finds only a result that is already there, so the refusal must have reached the
  // sink before Subscribe returned, besides being its return value.
  ASSERT_TRUE(waiter->Wait(0ms, &delivered, data.get())) << "delivered inside the call";
  EXPECT_EQ(HRESULT(0xA0048423), delivered);
  EXPECT_EQ(earlier, TextOf(*data.get()));
}

// The element format: the newest software level sends "-change", which only
// class version 6 reads; an older level leaves it out.
struct FormatCase {
  const char* name;
  LONG classVersion;
  SoftwareLevel level;
  LONG pageSize;
  HRESULT hr;
  std::wstring text;     // on failure
  std::size_t elements;  // on success, of the first page
};

class ElementFormatTest : public EndToEndTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ElementFormatTest, FirstPageDecodesOnlyWhereClassAndLevelAgree) {
  const FormatCase& c = GetParam();
  controller->SetLevel(c.level);
  rob::ComPtr<IRobKelvo> object = Bound(c.classVersion);
  RobRetrievalParams ret{};
  ret.noOfElts = c.pageSize;
  rob::ComPtr<IRobEnumTaskPanel> tasks;
  EXPECT_EQ(c.hr, object->GetTaskPanel(nullptr, &ret, tasks.out()));
  if (FAILED(c.hr)) {
    EXPECT_EQ(c.text, LastErrorText(object.get()));
    EXPECT_FALSE(tasks);
    return;
  }
  ASSERT_TRUE(tasks);
  const std::vector<Task> page = Drain(tasks.get());
  ASSERT_EQ(c.elements, page.size());
  const std::vector<Task> all = TasksOf(*controller);
  EXPECT_EQ(std::vector<Task>(all.begin(), all.begin() + c.elements), page);
}

const std::wstring kElement1ByVersion5 =
    Report(L"UnpackTaskPanel - Could not parse out element 1", 609) + Trace(529) + Trace(479);
const std::wstring kElement0ByVersion6 =
    Report(L"UnpackTaskPanel - Could not parse out element 0", 617) + Trace(529) + Trace(479);

// Class version 5 reads element 0 of the newest level and stumbles at element 1, so a page of two
// fails while a page of one decodes. Version 6 misses "-change" in the older level's very first
// element, hence the report for element 0.
INSTANTIATE_TEST_SUITE_P(
    ClassesAndLevels, ElementFormatTest,
    ::testing::Values(
        FormatCase{"Version5NewestFails", 5, SoftwareLevel::Newest, 0, E_FAIL, kElement1ByVersion5, 0},
        FormatCase{"Version1NewestTwoFails", 1, SoftwareLevel::Newest, 2, E_FAIL, kElement1ByVersion5, 0},
        FormatCase{"Version5NewestOneElementDecodes", 5, SoftwareLevel::Newest, 1, S_OK, L"", 1},
        FormatCase{"Version5Older", 5, SoftwareLevel::Older, 0, S_OK, L"", 5},
        FormatCase{"Version6Newest", 6, SoftwareLevel::Newest, 0, S_OK, L"", 5},
        FormatCase{"Version6OlderFails", 6, SoftwareLevel::Older, 0, E_FAIL, kElement0ByVersion6, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rob::kelvo::testing
