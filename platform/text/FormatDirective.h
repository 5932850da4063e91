#pragma once
// One conversion of a format text ("%lu", "%-8s", "%05d", ...), parsed the
// same way by the compile-time check and by the formatter itself.
#include <cstdint>

#include "platform/text/CharClass.h"

namespace rob::text {

enum class FormatConversion : std::uint8_t {
  Signed,     // %d %i (and with l): a signed 32-bit number in decimal
  Unsigned,   // %u (and with l): an unsigned 32-bit number in decimal
  Hex,        // %x: unsigned, lower-case hexadecimal
  HexUpper,   // %X: unsigned, upper-case hexadecimal
  Char,       // %c: one wide character
  String,     // %s: a wide string
  Percent,    // %%: a percent sign
};

enum class FormatError : std::uint8_t {
  None,
  UnknownConversion,    // a conversion, flag or length modifier the formatter does not have
  WidthTooLarge,        // a width or precision above kMaxFormatWidth
  MissingPercentAtEnd,  // a format ending in a lone "%"
  TooFewArguments,
  TooManyArguments,
  ArgumentMismatch,     // an argument type that does not fit its conversion
};

inline constexpr std::uint32_t kMaxFormatWidth = 4096;

struct FormatDirective {
  FormatConversion conversion = FormatConversion::Percent;
  bool leftJustify = false;  // "-": pad on the right
  bool zeroPad = false;      // "0": pad numbers with zeros after the sign
  std::uint32_t width = 0;
  std::int32_t precision = -1;  // numbers: minimum digits; strings: maximum characters

  constexpr bool TakesArgument() const noexcept { return conversion != FormatConversion::Percent; }
};

constexpr FormatError ParseFormatDirective(const wchar_t*& p, FormatDirective& d) noexcept {
  d = FormatDirective{};
  if (*p == L'\0') return FormatError::MissingPercentAtEnd;
  if (*p == L'%') {
    ++p;
    return FormatError::None;
  }
  for (;; ++p) {
    if (*p == L'-') d.leftJustify = true;
    else if (*p == L'0') d.zeroPad = true;
    else break;
  }
  while (IsDecimalDigit(*p)) {
    d.width = d.width * 10u + static_cast<std::uint32_t>(*p++ - L'0');
    if (d.width > kMaxFormatWidth) return FormatError::WidthTooLarge;
  }
  if (*p == L'.') {
    ++p;
    d.precision = 0;
    while (IsDecimalDigit(*p)) {
      d.precision = d.precision * 10 + static_cast<std::int32_t>(*p++ - L'0');
      if (d.precision > static_cast<std::int32_t>(kMaxFormatWidth)) return FormatError::WidthTooLarge;
    }
  }
  if (*p == L'l') ++p;  // "l": 32-bit numbers and wide text, the default either way
  switch (*p) {
    case L'd':
    case L'i': d.conversion = FormatConversion::Signed; break;
    case L'u': d.conversion = FormatConversion::Unsigned; break;
    case L'x': d.conversion = FormatConversion::Hex; break;
    case L'X': d.conversion = FormatConversion::HexUpper; break;
    case L'c': d.conversion = FormatConversion::Char; break;
    case L's': d.conversion = FormatConversion::String; break;
    default: return FormatError::UnknownConversion;
  }
  ++p;
  return FormatError::None;
}

}  // namespace rob::text
