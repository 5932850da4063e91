/*
 * Wraps the component's calls in functions that return plain values and report failures through
 * the session. A request goes through session.Send with a lambda that makes the call. When Send
 * returns true, the results are still packed in the reply, and the matching Unpack call writes
 * them into the same variables the direct call would have filled. Reading the task panel repeats
 * this page by page, with one RobRetrievalParams carrying the mark from each reply into the next
 * request.
 */
#include "tools/kelvo/ComponentCalls.h"

#include "tools/kelvo/Failure.h"
#include "tools/kelvo/PageGuard.h"

namespace rob::kelvo {

namespace {

// pUserChange before decoding: the decoder writes 0 or 1 only when the reply
// had elements to read.
constexpr LONG kUserChangeUnknown = -1;

// Takes the records out of an enumerator, which hands over their names.
std::vector<TaskRow> DrainTasks(Session& session, IRobEnumTaskPanel* tasks) {
  std::vector<TaskRow> rows;
  if (tasks == nullptr) return rows;
  for (;;) {
    RobTaskPanelItem items[16] = {};
    ULONG fetched = 0;
    const HRESULT hr = tasks->RemNext(16, items, &fetched);
    for (ULONG i = 0; i < fetched; ++i) {
      // Every fetched name gets an owner here, before hr is looked at, so the names are released
      // even when the check below throws.
      rob::Bstr name = rob::Bstr::Attach(items[i].name);
      rows.push_back(TaskRow{std::wstring(name.get() ? name.get() : L"", name.Length()), items[i].state,
                             items[i].motion != 0});
    }
    session.Check("reading the task panel enumerator", hr);
    // A short final batch comes with a result other than S_OK, and its rows are already stored.
    // With 20 records, the first call adds 16 and the second adds 4 and ends the loop. The zero
    // test ends it too if S_OK comes with nothing.
    if (hr != S_OK || fetched == 0) return rows;
  }
}

TaskPanelPage PageOf(Session& session, const RobRetrievalParams& ret, IRobEnumTaskPanel* tasks, LONG userChange) {
  TaskPanelPage page;
  page.tasks = DrainTasks(session, tasks);
  page.nextMark = ret.mark;
  page.last = ret.bLast != 0;
  page.changeCount = ret.cursor.cursor[0];
  // If the marker is still there, no decoder reported the flag, and page.userChange stays empty
  // instead of reading as false.
  if (userChange != kUserChangeUnknown) page.userChange = userChange != 0;
  return page;
}

// Decodes into ret with the class's decoder.
HRESULT Unpack(Session& session, VARIANT* data, RobRetrievalParams* ret, rob::ComPtr<IRobEnumTaskPanel>& tasks,
               LONG* userChange) {
  // Only the newer interface has the userChange output. On the older path the variable is left
  // alone, so it keeps the caller's kUserChangeUnknown.
  if (IRobKelvo3* kelvo3 = session.Kelvo3()) return kelvo3->UnpackTaskPanel3(data, ret, tasks.out(), userChange);
  return session.Kelvo()->UnpackTaskPanel(data, ret, tasks.out());
}

// ret works both ways: its mark and noOfElts select the page, and the reply overwrites it with the
// next mark, the last flag and the cursor. Both the direct and the unpacked path fill ret, tasks
// and userChange, so PageOf need not know which one ran.
TaskPanelPage ReadPage(Session& session, RobRetrievalParams& ret) {
  rob::ComPtr<IRobEnumTaskPanel> tasks;
  LONG userChange = kUserChangeUnknown;
  rob::Variant reply;
  const bool unpack = session.Send(
      "GetTaskPanel",
      [&](RobInParams* rip) {
        if (IRobKelvo3* kelvo3 = session.Kelvo3()) return kelvo3->GetTaskPanel3(rip, &ret, tasks.out(), &userChange);
        return session.Kelvo()->GetTaskPanel(rip, &ret, tasks.out());
      },
      &reply);
  if (unpack) session.Check("UnpackTaskPanel", Unpack(session, reply.get(), &ret, tasks, &userChange));
  return PageOf(session, ret, tasks.get(), userChange);
}

}  // namespace

const char* StateName(RobTaskSelectionState state) {
  switch (state) {
    case TaskSelectionState_On: return "On";
    case TaskSelectionState_Off: return "Off";
    case TaskSelectionState_NA: return "NA";
  }
  // Reached for a value outside the three enumerators, so callers get printable text in that case
  // too.
  return "?";
}

ProgramMemory ReadProgramMemory(Session& session) {
  ProgramMemory memory;
  rob::Variant reply;
  const bool unpack = session.Send(
      "GetPgmMem", [&](RobInParams* rip) { return session.Kelvo()->GetPgmMem(rip, &memory.total, &memory.used); },
      &reply);
  if (unpack) session.Check("UnpackPgmMem", session.Kelvo()->UnpackPgmMem(reply.get(), &memory.total, &memory.used));
  return memory;
}

TaskPanel ReadTaskPanel(Session& session, LONG pageSize) {
  TaskPanel panel;
  RobRetrievalParams ret{};
  ret.mark = 0;
  PageGuard guard("GetTaskPanel", ret.mark);
  for (;;) {
    ret.noOfElts = pageSize;  // the reply wrote the count of the page before
    TaskPanelPage page = ReadPage(session, ret);
    ++panel.pages;
    panel.changeCount = page.changeCount;
    // A page without the flag keeps the value of an earlier page that had one.
    if (page.userChange) panel.userChange = page.userChange;
    const bool empty = page.tasks.empty();
    for (TaskRow& row : page.tasks) panel.tasks.push_back(std::move(row));
    // Tested before the empty check, so a panel without tasks, sent as one empty last page, is a
    // normal result with pages = 1.
    if (page.last) return panel;
    // A page that is neither last nor holds anything would never end the list.
    if (empty) session.Fail("GetTaskPanel", E_UNEXPECTED, L"the controller sent an empty page before the last one");
    guard.NextPage(page.nextMark);
  }
}

// No request is sent: the data is already in hand, so ret starts zeroed and is only written by the
// decoder.
TaskPanelPage DecodeTaskPanel(Session& session, VARIANT* data) {
  RobRetrievalParams ret{};
  rob::ComPtr<IRobEnumTaskPanel> tasks;
  LONG userChange = kUserChangeUnknown;
  session.Check("UnpackTaskPanel", Unpack(session, data, &ret, tasks, &userChange));
  return PageOf(session, ret, tasks.get(), userChange);
}

void SelectTask(Session& session, const std::wstring& task, bool on) {
  rob::Bstr name(task.c_str(), static_cast<UINT>(task.size()));
  // There are no outputs to decode, so no reply variant is passed and Send's result is not needed.
  session.Send(
      "SetTaskSelectionState",
      [&](RobInParams* rip) {
        return session.Kelvo()->SetTaskSelectionState(rip, name.get(),
                                                       on ? TaskSelectionState_On : TaskSelectionState_Off);
      },
      nullptr);
}

ULONG Subscribe(Session& session, EventQueue& events, ULONG subscriptionType, ULONG userDef) {
  // A failed channel call leaves the last-error text as it was, so an earlier
  // failure's text would be shown as this one's: start from an empty text.
  session.ClearLastError();
  RobEventParams params = events.Params(subscriptionType, userDef);
  ULONG cookie = 0;
  session.Send("Subscribe", [&](RobInParams* rip) { return session.Subscriber()->Subscribe(rip, &params, &cookie); },
               nullptr);
  // The caller must keep this value, because Unsubscribe identifies the subscription by it alone.
  return cookie;
}

void Unsubscribe(Session& session, ULONG cookie) {
  session.Send("Unsubscribe", [&](RobInParams* rip) { return session.Subscriber()->Unsubscribe(rip, cookie); },
               nullptr);
}

}  // namespace rob::kelvo
