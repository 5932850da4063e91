#pragma once
// The component's operations as the commands use them, in the session's mode
// (synchronous, or asynchronous with the reply unpacked afterwards). Each
// throws ComponentFailure when the component or the controller refuses.
#include <optional>
#include <string>
#include <vector>

#include "robkelvo/RobKelvo.h"
#include "tools/kelvo/EventQueue.h"
#include "tools/kelvo/Session.h"

namespace rob::kelvo {

struct ProgramMemory {
  ULONG total = 0;
  ULONG used = 0;
};

struct TaskRow {
  std::wstring name;
  RobTaskSelectionState state = TaskSelectionState_Off;
  bool motion = false;
};

// One decoded task panel reply or event.
struct TaskPanelPage {
  std::vector<TaskRow> tasks;
  ULONG nextMark = 0;
  bool last = true;
  ULONG changeCount = 0;
  std::optional<bool> userChange;  // reported by class version 6, for the page's last element
};

// Every page of the panel, read one after the other.
struct TaskPanel {
  std::vector<TaskRow> tasks;
  int pages = 0;
  ULONG changeCount = 0;           // from the last page
  std::optional<bool> userChange;  // from the last page that reported it
};

ProgramMemory ReadProgramMemory(Session& session);

// pageSize: -1 all at once, 0 the controller's default page, N at most N a page.
TaskPanel ReadTaskPanel(Session& session, LONG pageSize = 0);

// Decodes task panel text (an event's data) with the decoder of the class.
TaskPanelPage DecodeTaskPanel(Session& session, VARIANT* data);

void SelectTask(Session& session, const std::wstring& task, bool on);

// Subscribes events to the queue's sink; returns the cookie. The events carry userDef.
ULONG Subscribe(Session& session, EventQueue& events, ULONG subscriptionType, ULONG userDef = 0);
void Unsubscribe(Session& session, ULONG cookie);

const char* StateName(RobTaskSelectionState state);

}  // namespace rob::kelvo
