// UnpackKelvoTaskChange: the data of a "ChangeCount" event, a program change:
//   "-Type module -Task T -CC 12 -Module M1 -PrevCC 11 -PrevExt 5,1;9,20 -NewExt 5,1;12,3"
//   "-Type module -Task T -CC 12 -Module M1"      (older controllers)
//   "-Type struc -Task T -CC 13"                   (a structural change of the task)
//   "-Type prog -Task T -CC 14"                    (a program load)
// A change that cannot be read or is of an unknown type is no error: the
// record's Type says RobKelvoChangeType_Unknown.
#include <cstdint>
#include <string_view>

#include "core/ErrorSite.h"
#include "core/RobKelvoImpl.h"
#include "platform/text/CompiledScan.h"

namespace {

using namespace rob::core;
using namespace rob::text::literals;

constexpr ErrorSite<> kNullInfo{L"", 1053};
constexpr ErrorSite<> kNullData{L"", 1057};
// The build-log decoder's text, as the controller's clients know it.
constexpr ErrorSite<> kInvalidVariant{L"UnpackKelvoBuildLogChange - Invalid VARIANT", 1061};
constexpr ErrorSite<const wchar_t*> kModuleInfoUnreadable{
    L"UnpackKelvoTaskChange - Could not parse module change info: %s", 1120};
constexpr ErrorSite<> kNoMemoryForModule{L"", 1124};
constexpr ErrorSite<> kNoMemoryForTask{L"", 1132};

constexpr ULONG kNoChangeCount = 0xFFFFFFFFu;

// The type words, compared exactly, case included.
struct TypeWord {
  std::wstring_view word;
  RobKelvoChangeType type;
};
constexpr TypeWord kTypeWords[] = {
    {L"module", RobKelvoChangeType_Module},
    {L"struc", RobKelvoChangeType_TaskStructural},
    {L"prog", RobKelvoChangeType_ProgramLoad},
};

RobKelvoChangeType TypeOf(std::wstring_view word) noexcept {
  for (const TypeWord& w : kTypeWords) {
    if (w.word == word) return w.type;
  }
  return RobKelvoChangeType_Unknown;
}

// The module's part of the text: its name alone, or all ten values.
constexpr int kModuleNameOnly = 1;
constexpr int kModuleAllValues = 10;

struct ModuleFields {
  wchar_t name[33] = {};  // at most 32 characters are read
  ULONG prevChangeCount = 0;
  std::int32_t prev[4] = {};
  std::int32_t next[4] = {};
};

RobPosExt StretchOf(const std::int32_t (&v)[4]) noexcept {
  return RobPosExt{{static_cast<ULONG>(v[0]), static_cast<ULONG>(v[1])},
                   {static_cast<ULONG>(v[2]), static_cast<ULONG>(v[3])}};
}

}  // namespace

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::UnpackKelvoTaskChange(VARIANT* var, RobKelvoChangeInfo* pChangeInfo) {
  const wchar_t* const source = kRobKelvoImpl;
  if (pChangeInfo == nullptr) return ReportError(E_POINTER, source, kNullInfo);
  if (var == nullptr) return ReportError(E_INVALIDARG, source, kNullData);
  if (var->vt != VT_BSTR || var->bstrVal == nullptr) return ReportError(E_FAIL, source, kInvalidVariant);
  const wchar_t* const text = var->bstrVal;

  RobKelvoChangeInfo& info = *pChangeInfo;
  info = RobKelvoChangeInfo{};
  info.ChangeCount = kNoChangeCount;
  info.ModuleChangeInfo.PrevChangeCount = kNoChangeCount;

  wchar_t typeWord[8] = {};  // at most 7 characters are read
  wchar_t task[33] = {};
  std::int32_t consumed = 0;
  if (rob::text::Scan(text, L"-Type %7s -Task %32s -CC %lu %n"_scan, typeWord, task, &info.ChangeCount, &consumed) <
      3) {
    info.Type = RobKelvoChangeType_Unknown;
    return S_OK;
  }
  info.Type = TypeOf(typeWord);
  if (info.Type == RobKelvoChangeType_Unknown) return S_OK;

  if (info.Type == RobKelvoChangeType_Module) {
    ModuleFields m;
    const int values = rob::text::Scan(
        text + consumed, L"-Module %32s -PrevCC %lu -PrevExt %d,%d;%d,%d -NewExt %d,%d;%d,%d"_scan, m.name,
        &m.prevChangeCount, &m.prev[0], &m.prev[1], &m.prev[2], &m.prev[3], &m.next[0], &m.next[1], &m.next[2],
        &m.next[3]);
    if (values != kModuleNameOnly && values != kModuleAllValues) {
      return ReportError(E_FAIL, source, kModuleInfoUnreadable, text);
    }
    if (values == kModuleAllValues) {
      info.ModuleChangeInfo.PrevChangeCount = m.prevChangeCount;
      info.ModuleChangeInfo.PrevExt = StretchOf(m.prev);
      info.ModuleChangeInfo.NewExt = StretchOf(m.next);
    }
    info.ModuleChangeInfo.Module = SysAllocString(m.name);
    if (info.ModuleChangeInfo.Module == nullptr) return ReportError(E_OUTOFMEMORY, source, kNoMemoryForModule);
  }

  info.Task = SysAllocString(task);
  if (info.Task == nullptr) {
    // The module's name goes with the failure; the record keeps no pointer to it.
    SysFreeString(info.ModuleChangeInfo.Module);
    info.ModuleChangeInfo.Module = nullptr;
    return ReportError(E_OUTOFMEMORY, source, kNoMemoryForTask);
  }
  return S_OK;
}
