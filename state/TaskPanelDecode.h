#pragma once
// The decoder behind UnpackTaskPanel3 and UnpackTaskPanel: reads a task panel
// reply into records, hands them to a new enumerator and only then writes the
// page's values into the caller's RobRetrievalParams. A failure writes nothing
// there, returns no enumerator and frees every record already built.
//
// The enumerator class is a template parameter and the name allocator a field
// of TaskPanelDecoding, so that tests can make each step fail; the helper
// object uses CRobEnumTaskPanel and AllocateTaskName.
#include <algorithm>

#include "core/ErrorSite.h"
#include "core/RobObjectBase.h"
#include "enum/RobEnumBuild.h"
#include "rob/platform.h"
#include "state/TaskPanelReply.h"

namespace rob::state {

struct TaskPanelDecoding {
  LONG classVersion;  // of the object that decodes: decides the element format
  TaskNameAllocator allocateName = &AllocateTaskName;
};

namespace taskpanel_sites {
using rob::core::ErrorSite;
inline constexpr ErrorSite<> kNullArgument{L"", 497};
inline constexpr ErrorSite<> kNotString{L"UnpackTaskPanel. Non-BSTR VARIANT.", 502};
inline constexpr ErrorSite<> kNoMemoryForRecords{L"", 525};
inline constexpr LONG kElementsTraceLine = 529;
inline constexpr ErrorSite<> kEnumNotCreated{L"UnpackTaskPanel - Failed to create enumerator", 542};
inline constexpr ErrorSite<> kEnumNotInitialised{L"UnpackTaskPanel - Failed to init enumerator", 548};
inline constexpr ErrorSite<ULONG> kEnumRefusedInterface{L"Enum QI failed, hr=0x%x", 555};
}  // namespace taskpanel_sites

template <class Enum>
HRESULT DecodeTaskPanel(CRobObjectBase& reporter, const TaskPanelDecoding& how, VARIANT* pData,
                        RobRetrievalParams* pRetPar, typename Enum::Interface** ppenum, LONG* pUserChange) noexcept {
  namespace sites = taskpanel_sites;
  const wchar_t* const source = rob::core::kRobKelvoImpl;
  // An enumerator already in *ppenum is the caller's; it is left alone.
  if (pData == nullptr || pRetPar == nullptr || ppenum == nullptr || pUserChange == nullptr || *ppenum != nullptr) {
    return reporter.ReportError(E_POINTER, source, sites::kNullArgument);
  }
  if (pData->vt != VT_BSTR) return reporter.ReportError(E_FAIL, source, sites::kNotString);
  const wchar_t* const text = pData->bstrVal;

  TaskPanelHeader header{};
  if (const HRESULT hr = ReadTaskPanelHeader(reporter, text, pRetPar->mark, header); FAILED(hr)) return hr;

  // A negative count, or one too large for an array, is refused like a failed
  // allocation. The header's count is the controller's word, so the array is
  // sized for no more elements than the text can hold (each takes far more than
  // one character): a reply announcing millions of tasks in a few bytes fails at
  // the count check without claiming gigabytes first.
  TaskPanelRecords records;
  if (!rob::RobEnumArrayFits<RobTaskPanelItem>(header.count) ||
      FAILED(records.Allocate(std::min<long long>(header.count, TextLengthBound(text))))) {
    return reporter.ReportError(E_OUTOFMEMORY, source, sites::kNoMemoryForRecords);
  }
  if (const HRESULT hr = ReadTaskPanelElements(reporter, text, ElementFormatOf(how.classVersion), header.count,
                                               records, pUserChange, how.allocateName);
      FAILED(hr)) {
    reporter.AppendTrace(source, sites::kElementsTraceLine);
    return hr;  // records frees the names already made
  }

  const rob::RobEnumBuildResult built = rob::RobEnumBuild<Enum>(records, ppenum);
  switch (built.failedStep) {
    case rob::RobEnumBuildStep::None: break;
    case rob::RobEnumBuildStep::Create: return reporter.ReportError(built.hr, source, sites::kEnumNotCreated);
    case rob::RobEnumBuildStep::Initialise: return reporter.ReportError(built.hr, source, sites::kEnumNotInitialised);
    case rob::RobEnumBuildStep::QueryInterface:
      return reporter.ReportError(E_UNEXPECTED, source, sites::kEnumRefusedInterface, static_cast<ULONG>(built.hr));
  }

  pRetPar->mark = header.mark;
  pRetPar->noOfElts = header.count;
  pRetPar->bLast = header.all;
  pRetPar->cursor.cursor[0] = header.changeCount;
  return S_OK;
}

}  // namespace rob::state
