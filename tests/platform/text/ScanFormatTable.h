#pragma once
// Every scan format the component applies to controller replies, exactly as
// the code writes them, each with a typical reply. The differential test and
// the benchmark iterate this table.
#include <ostream>
#include <vector>

#include "ScanHarness.h"

namespace rob::text::testing {

struct SystemScanFormat {
  const char* name;  // for test and benchmark names
  ScanRow row;
  const wchar_t* sample;
};

inline void PrintTo(const SystemScanFormat& f, std::ostream* os) { *os << f.name; }

inline const std::vector<SystemScanFormat>& SystemScanFormats() {
  static const std::vector<SystemScanFormat> formats = {
      // Controller URL
      {"Url", Row<L"/%63[^/]/KELVO%n">(), L"/C1/KELVO/TASK1/user"},
      // Program memory
      {"PgmMem", Row<L"-tot_mem %u -used_mem %u">(), L"-tot_mem 1048576 -used_mem 204800"},
      // Task panel: header and the elements of class versions 1 to 5 and 6
      {"TaskPanelHeader", Row<L"-noelts,all,mark,cc %d,%d,%lu,%lu">(),
       L"-noelts,all,mark,cc 2,1,0,17\t-task \"TASK1\" -state On -motion TRUE "},
      {"TaskPanelElement", Row<L"-task \"%32[^\"]\" -state %5s -motion %7s %n">(),
       L"-task \"TASK1\" -state On -motion TRUE \t-task \"TASK2\" -state NA -motion FALSE"},
      {"TaskPanelElement6", Row<L"-task \"%32[^\"]\" -state %5s -motion %7s -change %7s %n">(),
       L"-task \"TASK1\" -state On -motion TRUE -change FALSE \t-task \"TASK2\""},
      // Execution and motion-sync state
      {"CycleOn", Row<L"-CycleOn %4s">(), L"-CycleOn On"},
      {"SyncState", Row<L"-SyncState %4s">(), L"-SyncState Off"},
      // Event data
      {"ExecutionEvent", Row<L"%d %32s %19s %19s">(), L"7 TASK1 STOP READY_USERPC"},
      {"ExecStateEntry", Row<L"%32[^,],%ld;%n">(), L"TASK1,2;TASK2,4;"},
      {"BuildLogTask", Row<L"-Task %32s">(), L"-Task TASK1"},
      {"TaskChange", Row<L"-Type %7s -Task %32s -CC %lu %n">(),
       L"-Type module -Task TASK1 -CC 12 -Module M1 -PrevCC 11 -PrevExt 5,1;9,20 -NewExt 5,1;12,3"},
      {"ModuleChange", Row<L"-Module %32s -PrevCC %lu -PrevExt %d,%d;%d,%d -NewExt %d,%d;%d,%d">(),
       L"-Module M1 -PrevCC 11 -PrevExt 5,1;9,20 -NewExt 5,1;12,3"},
      // Cycle
      {"Cycle", Row<L"%d">(), L"  12"},
      // Hold-to-run
      {"HoldToRunState", Row<L"-HdTRState %12s">(), L"-HdTRState NotWaiting"},
      {"HoldToRunEvent", Row<L"-HdTREvent %14s">(), L"-HdTREvent WaitEntered"},
      // Modify all positions
      {"ModPosHeader", Row<L"-noelts %d%n">(), L"-noelts 2\n-BegPos 10,5 -EndPos 10,30"},
      {"ModPosElement", Row<L"-BegPos %ld,%ld -EndPos %ld,%ld -Task %s -Module %s%n">(),
       L"-BegPos 10,5 -EndPos 10,30 -Task TASK1 -Module M1\n"},
      {"ModPosErrorTask", Row<L"-ErrorTask %s">(), L"-ErrorTask TASK1"},
      // Symbol replies: fields, format level, list header
      {"SymbolInteger", Row<L"%d;">(), L" 12;0;"},
      {"SymbolLong", Row<L"%ld;">(), L"-4096;"},
      {"SymbolUnsigned", Row<L"%lu;">(), L"4294967295;"},
      {"SymbolLevel", Row<L"#%d;">(), L"#1;PER;1;0;0;5;U1;D1;2;0;0;0;3;4;"},
      {"SymbolListHeader", Row<L"%d;%lu;%lu;%d;">(), L"7;0;2;1;a;U1;VAR;b;U2;PER;"},
      // Symbol words into their fixed buffers of 40, 300 and 10 characters
      {"SymbolName", Row<L"%39[^;];">(), L"count1;TASK1/M1/count1;VAR;"},
      {"SymbolUrl", Row<L"%299[^;];">(), L"/C1/KELVO/TASK1/M1/count1;VAR;"},
      {"SymbolKind", Row<L"%9[^;];">(), L"VAR;0;1;0;;;0;0;1;0;"},
  };
  return formats;
}

}  // namespace rob::text::testing
