// UnpackExecutionEvent: the data of an execution event,
//   "<number> <task> <event word>[ <info word>]"
// e.g. "7 T_ROB1 STOP READY". The number is read and not used. The words are
// mapped by the table below, whose first matching row wins.
#include <cstdint>
#include <string_view>

#include "core/ErrorSite.h"
#include "core/RobKelvoImpl.h"
#include "platform/text/CompiledScan.h"

namespace {

using namespace rob::core;
using namespace rob::text::literals;

constexpr ErrorSite<> kNullArgument{L"", 302};
constexpr ErrorSite<> kNotString{L"UnpackExecutionEvent. Non-BSTR VARIANT", 307};
constexpr ErrorSite<> kNotParsed{L"UnpackExecutionEvent. Could not parse data", 313};
// No line of its own: a name that cannot be allocated is reported where the
// fields are read.
constexpr ErrorSite<> kNoMemoryForName{L"", 313};
constexpr ErrorSite<> kInfoMissing{L"UnpackExecutionEvent. info-parameter missing ", 346};
constexpr ErrorSite<const wchar_t*> kUnknownInfo{L"UnpackExecutionEvent. Unknown info-parameter %s", 403};
constexpr ErrorSite<const wchar_t*> kUnknownEvent{L"UnpackExecutionEvent. Unknwon event %s", 419};

// How a row looks at the info word.
enum class InfoMatch : std::uint8_t {
  Exactly,  // the text has this info word
  Absent,   // the text has no info word
  Any,      // whatever the text has, also nothing
};

// What a matching row does after writing the event.
enum class Outcome : std::uint8_t {
  WriteInfo,    // write the info and succeed
  InfoMissing,  // fail: the event needs an info word
  UnknownInfo,  // fail: the info word is not one of the event's
};

struct EventRow {
  std::wstring_view event;
  InfoMatch match;
  std::wstring_view info;
  RobExecutionEvent result;
  Outcome outcome;
  RobExecutionEventInfo resultInfo;
};

constexpr EventRow kEventRows[] = {
    {L"START", InfoMatch::Exactly, L"EVENTRTN", RobExecutionEvent_Start, Outcome::WriteInfo, RobExecutionEventInfo_Start_EventRoutine},
    {L"START", InfoMatch::Any, L"", RobExecutionEvent_Start, Outcome::WriteInfo, RobExecutionEventInfo_Start},
    {L"RESTART", InfoMatch::Exactly, L"EVENTRTN", RobExecutionEvent_Start, Outcome::WriteInfo, RobExecutionEventInfo_Start_EventRoutine},
    {L"RESTART", InfoMatch::Any, L"", RobExecutionEvent_Start, Outcome::WriteInfo, RobExecutionEventInfo_Start_Restart},
    {L"STOP", InfoMatch::Absent, L"", RobExecutionEvent_Stop, Outcome::InfoMissing, RobExecutionEventInfo_Undefined},
    {L"STOP", InfoMatch::Exactly, L"STOPINSTR", RobExecutionEvent_Stop, Outcome::WriteInfo, RobExecutionEventInfo_Stop_Instr},
    {L"STOP", InfoMatch::Exactly, L"EXIT", RobExecutionEvent_Stop, Outcome::WriteInfo, RobExecutionEventInfo_Stop_Exit},
    {L"STOP", InfoMatch::Exactly, L"READY", RobExecutionEvent_Stop, Outcome::WriteInfo, RobExecutionEventInfo_Stop_Ready},
    {L"STOP", InfoMatch::Exactly, L"READY_USERPC", RobExecutionEvent_Stop, Outcome::WriteInfo, RobExecutionEventInfo_Stop_UserRoutineReady},
    {L"STOP", InfoMatch::Exactly, L"STEP", RobExecutionEvent_Stop, Outcome::WriteInfo, RobExecutionEventInfo_Stop_Step},
    {L"STOP", InfoMatch::Exactly, L"BREAK", RobExecutionEvent_Stop, Outcome::WriteInfo, RobExecutionEventInfo_Stop_Break},
    {L"STOP", InfoMatch::Exactly, L"STOP", RobExecutionEvent_Stop, Outcome::WriteInfo, RobExecutionEventInfo_Stop},
    {L"STOP", InfoMatch::Exactly, L"ERROR", RobExecutionEvent_Stop, Outcome::WriteInfo, RobExecutionEventInfo_Stop_Error},
    {L"STOP", InfoMatch::Exactly, L"PASTBOSMTS", RobExecutionEvent_Stop, Outcome::WriteInfo, RobExecutionEventInfo_Stop_AtBeginning},
    {L"STOP", InfoMatch::Exactly, L"STRUCTSMT", RobExecutionEvent_Stop, Outcome::WriteInfo, RobExecutionEventInfo_Stop_AtStructure},
    {L"STOP", InfoMatch::Exactly, L"READY_SHELF", RobExecutionEvent_Stop, Outcome::WriteInfo, RobExecutionEventInfo_Stop_EventRoutineReady},
    {L"STOP", InfoMatch::Exactly, L"STEPWISE", RobExecutionEvent_Stop, Outcome::WriteInfo, RobExecutionEventInfo_Stop_Motion},
    {L"STOP", InfoMatch::Exactly, L"UNDO", RobExecutionEvent_Stop, Outcome::WriteInfo, RobExecutionEventInfo_Stop_Undo},
    {L"STOP", InfoMatch::Any, L"", RobExecutionEvent_Stop, Outcome::UnknownInfo, RobExecutionEventInfo_Undefined},
    {L"REGAIN_START", InfoMatch::Any, L"", RobExecutionEvent_RegainStart, Outcome::WriteInfo, RobExecutionEventInfo_Undefined},
    {L"REGAIN_READY", InfoMatch::Any, L"", RobExecutionEvent_RegainStop, Outcome::WriteInfo, RobExecutionEventInfo_RegainStop_Ready},
};

// The fields as scanned: the task name holds at most 32 characters, each word
// 19, every buffer with room for its terminator.
struct EventFields {
  std::int32_t number = 0;
  wchar_t task[33] = {};
  wchar_t event[20] = {};
  wchar_t info[20] = {};
  bool hasInfo = false;
};

bool Matches(const EventRow& row, const EventFields& f) noexcept {
  if (row.event != std::wstring_view(f.event)) return false;
  switch (row.match) {
    case InfoMatch::Exactly: return f.hasInfo && row.info == std::wstring_view(f.info);
    case InfoMatch::Absent: return !f.hasInfo;
    case InfoMatch::Any: return true;
  }
  return false;
}

const EventRow* RowOf(const EventFields& f) noexcept {
  for (const EventRow& row : kEventRows) {
    if (Matches(row, f)) return &row;
  }
  return nullptr;
}

}  // namespace

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::UnpackExecutionEvent(VARIANT* data, BSTR* taskName, RobExecutionEvent* pEvent,
                                                             RobExecutionEventInfo* pInfo) {
  const wchar_t* const source = kRobKelvoImpl;
  if (data == nullptr || taskName == nullptr || pEvent == nullptr || pInfo == nullptr) {
    return ReportError(E_POINTER, source, kNullArgument);
  }
  if (data->vt != VT_BSTR) return ReportError(E_FAIL, source, kNotString);

  EventFields f;
  const int fields = rob::text::Scan(data->bstrVal, L"%d %32s %19s %19s"_scan, &f.number, f.task, f.event, f.info);
  if (fields < 3) return ReportError(E_FAIL, source, kNotParsed);
  f.hasInfo = fields == 4;

  // The name is the caller's from here on, whatever follows.
  *taskName = SysAllocString(f.task);
  if (*taskName == nullptr) return ReportError(E_OUTOFMEMORY, source, kNoMemoryForName);

  const EventRow* row = RowOf(f);
  if (row == nullptr) return ReportError(E_FAIL, source, kUnknownEvent, f.event);
  *pEvent = row->result;
  switch (row->outcome) {
    case Outcome::WriteInfo: *pInfo = row->resultInfo; return S_OK;
    case Outcome::InfoMissing: return ReportError(E_FAIL, source, kInfoMissing);
    case Outcome::UnknownInfo: return ReportError(E_FAIL, source, kUnknownInfo, f.info);
  }
  return E_UNEXPECTED;
}
