#pragma once
// What the task panel tests share: the records an enumerator hands out, reply
// texts built from elements, and retrieval records that show what was written.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "rob/owners.h"
#include "rob/platform.h"
#include "robkelvo/RobKelvo.h"
#include "tests/core/helper/HelperObjectFixture.h"

namespace rob::testing {

// One record as the client reads it.
struct Task {
  std::wstring name;
  RobTaskSelectionState state;
  LONG motion;
  bool operator==(const Task&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Task& t) {
  os << "{";
  for (wchar_t c : t.name) os << (c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  return os << ", state " << static_cast<int>(t.state) << ", motion " << t.motion << "}";
}

// Every record of the enumerator from its cursor on, one RemNext at a time; the
// copies are freed.
inline std::vector<Task> ReadAll(IRobEnumTaskPanel* e) {
  std::vector<Task> tasks;
  for (;;) {
    RobTaskPanelItem item{};
    ULONG fetched = 0;
    const HRESULT hr = e->RemNext(1, &item, &fetched);
    EXPECT_TRUE(hr == S_OK || hr == S_FALSE) << std::hex << hr;
    if (hr != S_OK || fetched != 1) {
      EXPECT_EQ(0u, fetched);
      break;
    }
    tasks.push_back({std::wstring(item.name, SysStringLen(item.name)), item.state, item.motion});
    SysFreeString(item.name);
  }
  return tasks;
}

// "-noelts,all,mark,cc <count>,<all>,<mark>,<cc>"
inline std::wstring Header(long long count, long long all, unsigned long long mark, unsigned long long cc) {
  return L"-noelts,all,mark,cc " + std::to_wstring(count) + L"," + std::to_wstring(all) + L"," +
         std::to_wstring(mark) + L"," + std::to_wstring(cc);
}

// One element of the version-5 format, and of the version-6 format with its change word.
inline std::wstring Element(const std::wstring& name, const std::wstring& state, const std::wstring& motion) {
  return L"-task \"" + name + L"\" -state " + state + L" -motion " + motion;
}
inline std::wstring Element(const std::wstring& name, const std::wstring& state, const std::wstring& motion,
                            const std::wstring& change) {
  return Element(name, state, motion) + L" -change " + change;
}

// The header, then each element after a TAB.
inline std::wstring Reply(const std::wstring& header, const std::vector<std::wstring>& elements) {
  std::wstring text = header;
  for (const std::wstring& e : elements) text += L"\t" + e;
  return text;
}

// A retrieval record whose every field shows whether it was written.
inline RobRetrievalParams EntryParams(ULONG mark = 77, LONG noOfElts = 99) {
  return RobRetrievalParams{mark, {{5, 6, 7, 8}}, noOfElts, 42};
}

inline bool SameParams(const RobRetrievalParams& a, const RobRetrievalParams& b) {
  return a.mark == b.mark && a.noOfElts == b.noOfElts && a.bLast == b.bLast && a.cursor.cursor[0] == b.cursor.cursor[0] &&
         a.cursor.cursor[1] == b.cursor.cursor[1] && a.cursor.cursor[2] == b.cursor.cursor[2] &&
         a.cursor.cursor[3] == b.cursor.cursor[3];
}

inline std::string Describe(const RobRetrievalParams& p) {
  return "{mark " + std::to_string(p.mark) + ", cursor " + std::to_string(p.cursor.cursor[0]) + "," +
         std::to_string(p.cursor.cursor[1]) + "," + std::to_string(p.cursor.cursor[2]) + "," +
         std::to_string(p.cursor.cursor[3]) + ", noOfElts " + std::to_string(p.noOfElts) + ", bLast " +
         std::to_string(p.bLast) + "}";
}

// Puts a new string of text into v.
inline void SetText(rob::Variant& v, const std::wstring& text) {
  v.SetBstr(rob::Bstr(text.data(), static_cast<UINT>(text.size())));
}

// How a request names its sink.
enum class Sink { NoRecord, Sync, Async, WrongIdentity };

// The helper object fixture with the call record a case names.
class StateRequestTest : public HelperObjectTest {
 protected:
  static constexpr ULONG kUserDef = 0x7A7A;

  // Null for NoRecord; a wrong identity comes with an asynchronous call type, so
  // only the identity keeps the sink from being called.
  RobInParams* Record(Sink s) {
    static const IID kOther = rob::IidOf<IRobHelperBase>();
    switch (s) {
      case Sink::NoRecord: return nullptr;
      case Sink::Sync: rip_ = sink->Params(Sync, kUserDef); break;
      case Sink::Async: rip_ = sink->Params(Async, kUserDef); break;
      case Sink::WrongIdentity: rip_ = sink->Params(Async, kUserDef); rip_.riid = &kOther; break;
    }
    return &rip_;
  }

  // An error record the helper object delivered inside the failing call.
  static void ExpectDeliveredError(const ReceivedResult& r, HRESULT hr, const std::optional<std::wstring>& text) {
    EXPECT_EQ(hr, r.hr);
    EXPECT_EQ(VT_BSTR, r.vt);
    EXPECT_EQ(text, r.text);
    EXPECT_EQ(kUserDef, r.userDef);
    EXPECT_EQ(0u, r.reserved);
    EXPECT_EQ(std::this_thread::get_id(), r.thread);
  }

  RobInParams rip_{};
};

}  // namespace rob::testing
