#include "state/TaskPanelReply.h"

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <span>
#include <string_view>

#include "core/ErrorSite.h"
#include "platform/text/CompiledScan.h"

namespace rob::state {
namespace {

using rob::core::ErrorSite;
using rob::core::kRobKelvoImpl;
using namespace rob::text::literals;

constexpr ErrorSite<> kHeaderUnreadable{L"UnpackTaskPanel - Invalid header in controller response", 519};
constexpr ErrorSite<> kNoElementList{L"UnpackTaskPanel - Invalid format of controller response", 592};
constexpr ErrorSite<LONG> kElementUnreadableWithoutChange{L"UnpackTaskPanel - Could not parse out element %d", 609};
constexpr ErrorSite<LONG> kElementUnreadableWithChange{L"UnpackTaskPanel - Could not parse out element %d", 617};
constexpr ErrorSite<> kNoMemoryForName{L"", 623};
constexpr ErrorSite<> kBadState{L"UnpackTaskPanel. Could not parse the state", 632};
constexpr ErrorSite<> kBadMotion{L"UnpackTaskPanel. Could not parse the motion-boolean", 639};
constexpr ErrorSite<> kBadChange{L"UnpackTaskPanel. Could not parse the change-boolean", 648};
constexpr ErrorSite<> kCountMismatch{L"UnpackTaskPanel. Mismatch in number of elements", 661};

// The words of an element's fields, compared exactly, case included.
struct FieldWord {
  std::wstring_view text;
  LONG value;
};
constexpr FieldWord kStateWords[] = {
    {L"On", TaskSelectionState_On},
    {L"Off", TaskSelectionState_Off},
    {L"NA", TaskSelectionState_NA},
};
constexpr FieldWord kBooleanWords[] = {{L"TRUE", 1}, {L"FALSE", 0}};

// Whether the terminated buffer word holds exactly expected. Compared in place:
// the words are a few characters, and this runs three times per element.
bool Holds(const wchar_t* word, std::wstring_view expected) noexcept {
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (word[i] != expected[i]) return false;  // also stops at word's terminator
  }
  return word[expected.size()] == L'\0';
}

bool LookUp(std::span<const FieldWord> words, const wchar_t* word, LONG& value) noexcept {
  for (const FieldWord& w : words) {
    if (Holds(word, w.text)) {
      value = w.value;
      return true;
    }
  }
  return false;
}

template <std::size_t N>
UINT LengthOf(const wchar_t (&buffer)[N]) noexcept {
  std::size_t n = 0;
  while (n < N && buffer[n] != L'\0') ++n;
  return static_cast<UINT>(n);
}

// One element as scanned, before its words are checked. The name holds at
// most 32 characters, the state 5, motion and change 7 (terminators added).
struct ScannedElement {
  wchar_t name[33];
  wchar_t state[6];
  wchar_t motion[8];
  wchar_t change[8];
  std::int32_t consumed = 0;
};

// The number of fields stored; consumed is set when every field was read.
int ScanElement(const wchar_t* at, TaskPanelElementFormat format, ScannedElement& e) noexcept {
  if (format == TaskPanelElementFormat::WithChange) {
    return rob::text::Scan(at, L"-task \"%32[^\"]\" -state %5s -motion %7s -change %7s %n"_scan, e.name, e.state,
                           e.motion, e.change, &e.consumed);
  }
  return rob::text::Scan(at, L"-task \"%32[^\"]\" -state %5s -motion %7s %n"_scan, e.name, e.state, e.motion,
                         &e.consumed);
}

constexpr int FieldsOf(TaskPanelElementFormat format) noexcept {
  return format == TaskPanelElementFormat::WithChange ? 4 : 3;
}

const wchar_t* SkipTabsAndBlanks(const wchar_t* at) noexcept {
  while (*at == L'\t' || *at == L' ') ++at;
  return at;
}

}  // namespace

BSTR AllocateTaskName(const wchar_t* name, UINT length) noexcept { return SysAllocStringLen(name, length); }

HRESULT ReadTaskPanelHeader(CRobObjectBase& reporter, const wchar_t* text, ULONG markOnEntry,
                            TaskPanelHeader& header) noexcept {
  if (text == nullptr || text[0] == L'\0') {
    header = TaskPanelHeader{0, 1, markOnEntry, 0};
    return S_OK;
  }
  const int fields = rob::text::Scan(text, L"-noelts,all,mark,cc %d,%d,%lu,%lu"_scan, &header.count, &header.all,
                                     &header.mark, &header.changeCount);
  if (fields < 4) return reporter.ReportError(E_FAIL, kRobKelvoImpl, kHeaderUnreadable);
  return S_OK;
}

std::size_t TextLengthBound(const wchar_t* text) noexcept { return text ? std::wcslen(text) : 0; }

HRESULT ReadTaskPanelElements(CRobObjectBase& reporter, const wchar_t* text, TaskPanelElementFormat format,
                              LONG wantedCount, TaskPanelRecords& records, LONG* pUserChange,
                              TaskNameAllocator allocate) noexcept {
  if (wantedCount <= 0) return S_OK;  // *pUserChange keeps the caller's value
  const auto wanted = static_cast<std::size_t>(wantedCount);

  // The elements begin after the first TAB of the whole text (which ends at its
  // first terminator, as for every scan).
  const wchar_t* at = text ? std::wcschr(text, L'\t') : nullptr;
  if (at == nullptr) return reporter.ReportError(E_FAIL, kRobKelvoImpl, kNoElementList);
  ++at;
  *pUserChange = 1;

  std::size_t read = 0;
  // Every element read consumes text, so records (sized for the text) never overflow.
  while (*at != L'\0' && read < wanted && read < records.size()) {
    ScannedElement e;
    if (ScanElement(at, format, e) < FieldsOf(format)) {
      const auto& site = format == TaskPanelElementFormat::WithChange ? kElementUnreadableWithChange
                                                                       : kElementUnreadableWithoutChange;
      return reporter.ReportError(E_FAIL, kRobKelvoImpl, site, static_cast<LONG>(read));
    }
    RobTaskPanelItem& record = records[read];
    record.name = allocate(e.name, LengthOf(e.name));
    if (record.name == nullptr) return reporter.ReportError(E_OUTOFMEMORY, kRobKelvoImpl, kNoMemoryForName);
    LONG state = 0;
    if (!LookUp(kStateWords, e.state, state)) return reporter.ReportError(E_FAIL, kRobKelvoImpl, kBadState);
    record.state = static_cast<RobTaskSelectionState>(state);
    if (!LookUp(kBooleanWords, e.motion, record.motion)) {
      return reporter.ReportError(E_FAIL, kRobKelvoImpl, kBadMotion);
    }
    if (format == TaskPanelElementFormat::WithChange) {
      // Every element overwrites the value: the last one read is reported.
      if (!LookUp(kBooleanWords, e.change, *pUserChange)) {
        return reporter.ReportError(E_FAIL, kRobKelvoImpl, kBadChange);
      }
    }
    ++read;
    at = SkipTabsAndBlanks(at + e.consumed);
  }
  // Text after the last element wanted is ignored.
  if (read != wanted) return reporter.ReportError(E_FAIL, kRobKelvoImpl, kCountMismatch);
  return S_OK;
}

}  // namespace rob::state
