#pragma once
// Which caller texts may go into a symbol request as given. The controller reads
// the argument text as options separated by blanks, with some values between
// quote characters, and nothing is escaped: a quote inside a quoted value ends
// it early, and a blank inside an unquoted value (a URL) starts a new option.
// Control characters are refused in both: a line break or TAB separates like a
// blank, and a terminator within a string's length would cut the request for
// any reader of the text. No name of the controller holds any of them.
#include <string_view>

#include "rob/platform.h"

namespace rob::symbols {

// The caller's string, its whole length; empty for null.
inline std::wstring_view WholeText(BSTR text) noexcept {
  return text ? std::wstring_view(text, SysStringLen(text)) : std::wstring_view();
}

// Fits between the quote characters of a value.
inline bool CanBeQuoted(std::wstring_view text) noexcept {
  for (const wchar_t c : text) {
    if (c == L'"' || static_cast<unsigned>(c) < 0x20u) return false;
  }
  return true;
}

// Stays one option value without quotes.
inline bool CanStandAlone(std::wstring_view text) noexcept {
  for (const wchar_t c : text) {
    if (static_cast<unsigned>(c) <= 0x20u) return false;
  }
  return true;
}

}  // namespace rob::symbols
