#pragma once
// What the tests of the symbol requests share: the helper object fixture with
// the call record a case names, search options, and the three result arguments
// of a list request in a state that shows what was written.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "rob/owners.h"
#include "robkelvo/RobKelvo.h"
#include "symbols/SymbolParser.h"
#include "symbols/SymbolRecordOwners.h"
#include "tests/state/TaskPanelTestSupport.h"

namespace rob::testing {

// "message:RobSymbolSearchImpl[line]; " and "RobSymbolSearchImpl[line]; "
inline std::wstring SymbolReport(const std::wstring& message, long line) {
  return ReportText(message, line, L"RobSymbolSearchImpl");
}
inline std::wstring SymbolTrace(long line) { return TraceText(line, L"RobSymbolSearchImpl"); }

// The options that send nothing: view 1, no position, block URL or stack frame,
// output 7, every member of every selection set, the other flags clear.
inline RobSymbolSearchProperties QuietOptions() {
  RobSymbolSearchProperties p{};
  p.searchMethod = RobSymbolSearchMethod_Block;
  p.output = RobSymbolSearchOutput_NoProps;
  p.readonly = p.readWrite = p.loopVariable = 1;
  p.builtin = p.installed = 1;
  p.localVisibility = p.globalVisibility = 1;
  return p;
}

// The result arguments of a list request: the pointers as a case names them, and
// values that show whether they were written.
struct ListResults {
  static constexpr ULONG kEntryCC = 0x1234;
  IEnumRobSymbol* sentinel = reinterpret_cast<IEnumRobSymbol*>(static_cast<std::uintptr_t>(0x10));
  RobRetrievalParams params = EntryParams(0, 10);
  IEnumRobSymbol* enumerator = sentinel;
  ULONG cc = kEntryCC;
  bool nullParams = false, nullEnum = false, nullCC = false;

  RobRetrievalParams* pParams() { return nullParams ? nullptr : &params; }
  IEnumRobSymbol** pEnum() { return nullEnum ? nullptr : &enumerator; }
  ULONG* pCC() { return nullCC ? nullptr : &cc; }
  bool Untouched() const { return enumerator == sentinel && cc == kEntryCC; }
  bool Reset() const { return enumerator == nullptr && cc == 0xFFFFFFFFu; }
  // An enumerator the call handed out is released.
  void ReleaseEnumerator() {
    if (enumerator != nullptr && enumerator != sentinel) enumerator->Release();
    enumerator = sentinel;
  }
  ~ListResults() { ReleaseEnumerator(); }
};

class SymbolRequestTest : public StateRequestTest {
 protected:
  IRobKelvoSymbolSearch2* search() { return object.get(); }
  IRobKelvoSymbolInfo2* info() { return object.get(); }
};

}  // namespace rob::testing
