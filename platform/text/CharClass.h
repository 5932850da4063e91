#pragma once
// Character classes of the text scanner and formatter. White space is the
// ASCII set (blank, TAB, line feed, vertical tab, form feed, carriage
// return): the controller separates its reply fields with these only, and
// it is what the C library's wide classification gives in the "C" locale.
#include <cstdint>

namespace rob::text {

constexpr bool IsScanSpace(wchar_t c) noexcept {
  return c == L' ' || (c >= L'\t' && c <= L'\r');
}

// A character of a %s field: anything but white space and the terminator.
constexpr bool IsWordCharacter(wchar_t c) noexcept {
  const auto u = static_cast<std::uint32_t>(c);
  return u > 0x20u || (u != 0 && !IsScanSpace(c));
}

// The terminator, "%" and white space end a run of literal format
// characters; all of them lie below 64, so one mask test serves.
inline constexpr std::uint64_t kLiteralStops = (1ull << 0) | (1ull << L'%') | (1ull << L' ') | (1ull << L'\t') |
                                               (1ull << L'\n') | (1ull << L'\v') | (1ull << L'\f') | (1ull << L'\r');

constexpr bool EndsLiteralRun(wchar_t c) noexcept {
  const auto u = static_cast<std::uint32_t>(c);
  return u < 64 && ((kLiteralStops >> u) & 1u) != 0;
}

constexpr bool IsDecimalDigit(wchar_t c) noexcept { return c >= L'0' && c <= L'9'; }

// The value of c as a digit of any base up to 16, or 16 when it is none.
constexpr unsigned DigitValue(wchar_t c) noexcept {
  if (c >= L'0' && c <= L'9') return static_cast<unsigned>(c - L'0');
  if (c >= L'a' && c <= L'f') return static_cast<unsigned>(c - L'a') + 10u;
  if (c >= L'A' && c <= L'F') return static_cast<unsigned>(c - L'A') + 10u;
  return 16u;
}

}  // namespace rob::text
