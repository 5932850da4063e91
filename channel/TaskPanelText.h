#pragma once
// The task panel reply and event text: a header, then one element per task,
// each element introduced by a TAB:
//   -noelts,all,mark,cc 2,1,0,17<TAB>-task "T_ROB1" -state On -motion TRUE -change FALSE<TAB>...
// Controllers of an older software level leave out " -change ...".
#include <string>

#include "channel/SoftwareLevel.h"
#include "channel/TaskPanel.h"

namespace rob::vc {

std::wstring FormatTaskPanel(const TaskPanel& panel, const TaskPanelPage& page, SoftwareLevel level);

// The whole panel, as a task panel event carries it.
std::wstring FormatWholeTaskPanel(const TaskPanel& panel, SoftwareLevel level);

}  // namespace rob::vc
