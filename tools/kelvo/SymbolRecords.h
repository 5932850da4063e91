#pragma once
// The client's side of the symbol records' ownership: what a RobSymbol or a
// properties record that the component handed out owns, and its release. The
// block owns the strings of the member its Type selects.
#include "robkelvo/RobSymbolRecords.h"

namespace rob::kelvo {

void ReleaseProperties(RobSymbolPropertiesEx& props);
void ReleaseProperties(RobSymbolPropertiesEx2& props);
void ReleaseSymbol(RobSymbol& symbol);

// Holds a record for the span of a call and releases it on every path.
template <class Record>
class OwnedRecord {
 public:
  OwnedRecord() = default;
  OwnedRecord(const OwnedRecord&) = delete;
  OwnedRecord& operator=(const OwnedRecord&) = delete;
  ~OwnedRecord() { Release(record_); }
  Record* get() { return &record_; }
  Record* operator->() { return &record_; }
  Record& operator*() { return record_; }

 private:
  static void Release(RobSymbol& r) { ReleaseSymbol(r); }
  template <class Props>
  static void Release(Props& r) { ReleaseProperties(r); }
  Record record_{};
};

}  // namespace rob::kelvo
