#include "execution/ModPossibleReply.h"

#include <cstdint>
#include <cwchar>

#include "core/ErrorSite.h"
#include "platform/text/CompiledScan.h"

namespace rob::execution {
namespace {

using rob::core::ErrorSite;
using rob::core::kRobKelvoImpl;
using namespace rob::text::literals;

constexpr ErrorSite<> kHeaderUnreadable{L"UnpackAllModPossible - Invalid header in controller response", 2019};
constexpr ErrorSite<const wchar_t*> kElementUnreadable{L"UnpackAllModPossible. Could not parse out position: %s",
                                                       2046};
constexpr ErrorSite<> kNoMemoryForModule{L"", 2053};
constexpr ErrorSite<> kNoMemoryForTask{L"", 2060};

// A name holds at most 33 characters and its terminator. A longer word does not
// fit: the scanner refuses it rather than cutting it, and the element fails.
constexpr std::size_t kNameCapacity = 34;

// One element as scanned.
struct ScannedElement {
  LONG startLine = 0;
  LONG startCol = 0;
  LONG endLine = 0;
  LONG endCol = 0;
  wchar_t task[kNameCapacity];
  wchar_t module[kNameCapacity];
  std::int32_t consumed = 0;
};
constexpr int kElementFields = 6;

bool ScanElement(const wchar_t* at, ScannedElement& e) noexcept {
  return rob::text::Scan(at, L"-BegPos %ld,%ld -EndPos %ld,%ld -Task %s -Module %s%n"_scan, &e.startLine,
                         &e.startCol, &e.endLine, &e.endCol, e.task, e.module, &e.consumed) == kElementFields;
}

UINT LengthOf(const wchar_t (&name)[kNameCapacity]) noexcept {
  std::size_t n = 0;
  while (n < kNameCapacity && name[n] != L'\0') ++n;
  return static_cast<UINT>(n);
}

// Past one separator character, unless the text ends here.
const wchar_t* PastSeparator(const wchar_t* at) noexcept { return *at != L'\0' ? at + 1 : at; }

}  // namespace

BSTR AllocateModPosName(const wchar_t* name, UINT length) noexcept { return SysAllocStringLen(name, length); }

HRESULT ReadModPossibleHeader(CRobObjectBase& reporter, const wchar_t* text, ModPossibleHeader& header) noexcept {
  std::int32_t consumed = 0;
  if (rob::text::Scan(text, L"-noelts %d%n"_scan, &header.count, &consumed) < 1) {
    return reporter.ReportError(E_FAIL, kRobKelvoImpl, kHeaderUnreadable);
  }
  // A header that ends the text has no separator to step over: reading starts
  // at the terminator, not past it.
  header.elements = PastSeparator(text + consumed);
  return S_OK;
}

std::size_t ModPossibleTextBound(const wchar_t* at) noexcept { return std::wcslen(at); }

HRESULT ReadModPossibleElements(CRobObjectBase& reporter, const wchar_t* at, LONG count, ModulePosRecords& records,
                                ModPosNameAllocator allocate) noexcept {
  for (LONG i = 0; i < count; ++i) {
    const auto index = static_cast<std::size_t>(i);
    ScannedElement e;
    // Records are sized for what the text can hold: once they are all filled the
    // text is used up, and the next element would not parse from it either.
    if (index >= records.size() || !ScanElement(at, e)) {
      return reporter.ReportError(E_FAIL, kRobKelvoImpl, kElementUnreadable, at);
    }
    RobModulePos& record = records[index];
    record.posExt = RobPosExt{{static_cast<ULONG>(e.startLine), static_cast<ULONG>(e.startCol)},
                              {static_cast<ULONG>(e.endLine), static_cast<ULONG>(e.endCol)}};
    record.moduleName = allocate(e.module, LengthOf(e.module));
    if (record.moduleName == nullptr) return reporter.ReportError(E_OUTOFMEMORY, kRobKelvoImpl, kNoMemoryForModule);
    record.taskName = allocate(e.task, LengthOf(e.task));
    if (record.taskName == nullptr) return reporter.ReportError(E_OUTOFMEMORY, kRobKelvoImpl, kNoMemoryForTask);
    at = PastSeparator(at + e.consumed);
  }
  // Text after the last element announced is ignored.
  return S_OK;
}

}  // namespace rob::execution
