#pragma once
// What the modify-position tests share: the records an enumerator hands out and
// reply texts built from elements; the retrieval records, the request fixture
// and the sinks are those of the task panel tests.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "rob/owners.h"
#include "rob/platform.h"
#include "robkelvo/RobKelvo.h"
#include "tests/state/TaskPanelTestSupport.h"

namespace rob::testing {

// One record as the client reads it.
struct ModPos {
  ULONG startLine;
  ULONG startCol;
  ULONG endLine;
  ULONG endCol;
  std::wstring task;
  std::wstring module;
  bool operator==(const ModPos&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ModPos& p) {
  const auto ascii = [&os](const std::wstring& s) {
    for (wchar_t c : s) os << (c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  };
  os << "{" << p.startLine << "," << p.startCol << " - " << p.endLine << "," << p.endCol << ", ";
  ascii(p.task);
  os << ", ";
  ascii(p.module);
  return os << "}";
}

// Every record of the enumerator from its cursor on, one RemNext at a time; the
// copies are freed.
inline std::vector<ModPos> ReadPlaces(IEnumRobModulePos* e) {
  std::vector<ModPos> places;
  for (;;) {
    RobModulePos item{};
    ULONG fetched = 0;
    const HRESULT hr = e->RemNext(1, &item, &fetched);
    EXPECT_TRUE(hr == S_OK || hr == S_FALSE) << std::hex << hr;
    if (hr != S_OK || fetched != 1) {
      EXPECT_EQ(0u, fetched);
      break;
    }
    places.push_back({item.posExt.startPos.line, item.posExt.startPos.col, item.posExt.endPos.line,
                      item.posExt.endPos.col, std::wstring(item.taskName, SysStringLen(item.taskName)),
                      std::wstring(item.moduleName, SysStringLen(item.moduleName))});
    SysFreeString(item.taskName);
    SysFreeString(item.moduleName);
  }
  return places;
}

// "-BegPos l,c -EndPos l,c -Task T -Module M"
inline std::wstring PlaceElement(const std::wstring& begin, const std::wstring& end, const std::wstring& task,
                            const std::wstring& module) {
  return L"-BegPos " + begin + L" -EndPos " + end + L" -Task " + task + L" -Module " + module;
}

// "-noelts n", then each element after one separator.
inline std::wstring PlacesReply(long long count, const std::vector<std::wstring>& elements, const std::wstring& sep = L"\n") {
  std::wstring text = L"-noelts " + std::to_wstring(count);
  for (const std::wstring& e : elements) text += sep + e;
  return text;
}

// What a decoded list writes over EntryParams(): mark 0, the first cursor word 0,
// the count, bLast 1.
inline RobRetrievalParams ListParams(LONG count) { return RobRetrievalParams{0, {{0, 6, 7, 8}}, count, 1}; }

}  // namespace rob::testing
