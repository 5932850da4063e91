// Synchronous calls: each call returns with the parsed reply; a failing call
// returns its code and leaves the reason in the object's last-error text.
#include <cstdio>

#include "examples/common/ExampleSession.h"

int main() {
  example::ExampleSession session(L"/Example/KELVO");
  if (!session.Ok()) return 1;
  IRobKelvo3* kelvo = session.Kelvo();

  // No RobInParams: a synchronous call.
  ULONG total = 0;
  ULONG used = 0;
  HRESULT hr = kelvo->GetPgmMem(nullptr, &total, &used);
  std::printf("GetPgmMem: 0x%08X, total %u, used %u\n", static_cast<unsigned>(hr), static_cast<unsigned>(total),
              static_cast<unsigned>(used));
  if (FAILED(hr)) return 1;

  // The whole task panel at once (-1), as an enumerator that the caller owns.
  RobRetrievalParams page{};
  page.noOfElts = -1;
  rob::ComPtr<IRobEnumTaskPanel> tasks;
  LONG userChange = 0;
  hr = kelvo->GetTaskPanel3(nullptr, &page, tasks.out(), &userChange);
  if (!example::Succeeded("GetTaskPanel3", hr)) return 1;
  RobTaskPanelItem item{};
  ULONG fetched = 0;
  while (tasks->RemNext(1, &item, &fetched) == S_OK && fetched == 1) {
    std::printf("  task %s: %s\n", example::Narrow(item.name).c_str(),
                item.state == TaskSelectionState_On ? "On" : "not On");
    SysFreeString(item.name);  // every string handed out is the caller's
    item.name = nullptr;
  }

  // A refusal: the controller knows no such task. The code is the controller's,
  // the text says what it said and where the component passed it on.
  rob::Bstr unknown(L"NO_SUCH_TASK");
  hr = kelvo->SetTaskSelectionState(nullptr, unknown.get(), TaskSelectionState_On);
  std::printf("SetTaskSelectionState(NO_SUCH_TASK): 0x%08X, last error \"%s\"\n", static_cast<unsigned>(hr),
              session.LastError().c_str());
  return FAILED(hr) ? 0 : 1;
}
