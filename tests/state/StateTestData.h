#pragma once
// What the decoder tables of controller state and event data share: the data
// VARIANT a case names, and the report texts.
#include <optional>
#include <string>

#include "rob/owners.h"
#include "rob/platform.h"
#include "tests/core/helper/HelperObjectFixture.h"

namespace rob::testing {

// The data handed to a decoder.
enum class Data { Missing, Text, NullString, Number };

// Holds the VARIANT of one case; Get() is null for Missing.
class CaseData {
 public:
  CaseData(Data kind, const std::wstring& text) : kind_(kind) {
    if (kind == Data::Text) value_.SetBstr(rob::Bstr(text.data(), static_cast<UINT>(text.size())));
    if (kind == Data::NullString) {
      value_.get()->vt = VT_BSTR;
      value_.get()->bstrVal = nullptr;
    }
    if (kind == Data::Number) {
      value_.get()->vt = VT_I4;
      value_.get()->lVal = 3;
    }
  }
  VARIANT* Get() { return kind_ == Data::Missing ? nullptr : value_.get(); }

 private:
  Data kind_;
  rob::Variant value_;
};

// A case's expected last-error text: empty optional for a success, which leaves
// the text before the call.
inline std::optional<std::wstring> Report(const std::wstring& message, long line) { return ReportText(message, line); }

}  // namespace rob::testing
