#pragma once
// The decoder behind UnpackKelvoExecStateChange: the data of an execution-state
// change, one entry per task, each ended by a semicolon,
//   "TASK1,2;TASK2,4;"
// read into records that an enumerator of execution-state changes hands out.
// The number of entries is the number of semicolons in the text; text after
// the last one is never read. A failure hands out nothing and frees every
// record already built.
//
// The enumerator class is a template parameter and the name allocator an
// argument, so that tests can make each step fail; the helper object uses
// CRobEnumExecStateChange and AllocateTaskName.
#include <cstddef>
#include <cstdint>

#include "core/ErrorSite.h"
#include "core/RobObjectBase.h"
#include "enum/RobEnumBuild.h"
#include "platform/text/CompiledScan.h"
#include "rob/platform.h"
#include "state/TaskPanelReply.h"

namespace rob::state {

namespace exec_state_change_sites {
using rob::core::ErrorSite;
inline constexpr ErrorSite<> kNullArgument{L"", 899};
inline constexpr ErrorSite<> kNullData{L"", 904};
inline constexpr ErrorSite<> kInvalidVariant{L"UnpackKelvoExecStateChange - Invalid VARIANT", 908};
inline constexpr ErrorSite<const wchar_t*> kNoEntries{L"UnpackKelvoExecStateChange - Could not parse string: %s", 923};
inline constexpr ErrorSite<> kEnumNotCreated{L"UnpackKelvoExecStateChange. Can't create enum object!", 931};
inline constexpr ErrorSite<> kNoMemoryForRecords{L"", 938};
inline constexpr ErrorSite<LONG, const wchar_t*> kEntryUnreadable{
    L"UnpackKelvoExecStateChange. Could not parse data(idx=%d): %s", 953};
inline constexpr ErrorSite<LONG, const wchar_t*> kBadState{
    L"UnpackKelvoExecStateChange. Bad execution state %ld. data=%s", 973};
inline constexpr ErrorSite<> kNoMemoryForName{L"", 981};
inline constexpr ErrorSite<> kEnumNotInitialised{L"UnpackKelvoExecStateChange. Can't initialize the enum object", 994};
inline constexpr ErrorSite<> kEnumRefusedInterface{L"UnpackKelvoExecStateChange. QI failed on enum object", 1002};
}  // namespace exec_state_change_sites

// The state numbers of the text; 3 and every other number are refused.
struct WireExecState {
  LONG number;
  RobExecutionState state;
};
inline constexpr WireExecState kWireExecStates[] = {
    {0, RobExecutionState_UnInitiated},
    {1, RobExecutionState_Ready},
    {2, RobExecutionState_Started},
    {4, RobExecutionState_Stopped},
};

inline const WireExecState* WireExecStateOf(LONG number) noexcept {
  for (const WireExecState& w : kWireExecStates) {
    if (w.number == number) return &w;
  }
  return nullptr;
}

// One entry: the task name up to the comma, the state number, a semicolon
// directly after it. A constant outside the decoder's template, so that every
// compiler makes the compiled format there.
inline constexpr auto kEntryFormat = [] {
  using namespace rob::text::literals;
  return L"%32[^,],%ld;%n"_scan;
}();

// The semicolons up to the text's terminator.
std::size_t CountEntries(const wchar_t* text) noexcept;

template <class Enum>
HRESULT DecodeExecStateChange(CRobObjectBase& reporter, VARIANT* pData, LONG* pNoOfElts,
                              typename Enum::Interface** pStateEnum, TaskNameAllocator allocate) noexcept {
  namespace sites = exec_state_change_sites;
  const wchar_t* const source = rob::core::kRobKelvoImpl;
  if (pNoOfElts == nullptr || pStateEnum == nullptr) return reporter.ReportError(E_POINTER, source, sites::kNullArgument);
  *pStateEnum = nullptr;
  *pNoOfElts = 0;
  if (pData == nullptr) return reporter.ReportError(E_INVALIDARG, source, sites::kNullData);
  if (pData->vt != VT_BSTR || pData->bstrVal == nullptr) {
    return reporter.ReportError(E_FAIL, source, sites::kInvalidVariant);
  }
  const wchar_t* const text = pData->bstrVal;

  const std::size_t entries = CountEntries(text);
  if (entries == 0) return reporter.ReportError(E_FAIL, source, sites::kNoEntries, text);

  rob::RobEnumBuilder<Enum> builder;
  if (const HRESULT hr = builder.Create(); FAILED(hr)) return reporter.ReportError(hr, source, sites::kEnumNotCreated);
  typename rob::RobEnumBuilder<Enum>::Records records;
  if (FAILED(records.Allocate(static_cast<long long>(entries)))) {
    return reporter.ReportError(E_OUTOFMEMORY, source, sites::kNoMemoryForRecords);
  }

  // The position never passes the terminator: a scan consumes only what it
  // reads, and a doubled semicolon is skipped only when it is there.
  const wchar_t* at = text;
  for (std::size_t i = 0; i < entries; ++i) {
    wchar_t name[33] = {};
    LONG number = 0;
    std::int32_t consumed = -1;
    const int fields = rob::text::Scan(at, kEntryFormat, name, &number, &consumed);
    if (fields < 2 || consumed < 0) {
      return reporter.ReportError(E_FAIL, source, sites::kEntryUnreadable, static_cast<LONG>(i), at);
    }
    const WireExecState* wire = WireExecStateOf(number);
    if (wire == nullptr) return reporter.ReportError(E_FAIL, source, sites::kBadState, number, at);
    RobKelvoExecStateChangeItem& record = records[i];
    record.ExecutionState = wire->state;
    std::size_t length = 0;
    while (name[length] != L'\0') ++length;
    record.Task = allocate(name, static_cast<UINT>(length));
    if (record.Task == nullptr) return reporter.ReportError(E_OUTOFMEMORY, source, sites::kNoMemoryForName);
    at += consumed;
    if (*at == L';') ++at;
  }

  if (const HRESULT hr = builder.Adopt(records); FAILED(hr)) {
    return reporter.ReportError(hr, source, sites::kEnumNotInitialised);
  }
  if (const HRESULT hr = builder.HandOut(pStateEnum); FAILED(hr)) {
    return reporter.ReportError(hr, source, sites::kEnumRefusedInterface);
  }
  *pNoOfElts = static_cast<LONG>(entries);
  return S_OK;
}

}  // namespace rob::state
