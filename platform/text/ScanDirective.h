#pragma once
// One conversion of a scan format ("%32[^,]", "%lu", "%n", ...), parsed the
// same way by the compile-time check of a format and by the scanner itself.
#include <cstddef>
#include <cstdint>

#include "platform/text/CharClass.h"

namespace rob::text {

enum class ScanConversion : std::uint8_t {
  Signed,    // %d %i (and with l): a signed 32-bit number
  Unsigned,  // %u %x %X %o (and with l): an unsigned 32-bit number
  Count,     // %n: characters consumed so far, not counted as a conversion
  Word,      // %s: a run of non-white characters
  Set,       // %[...] / %[^...]: a run of characters of a scan set
  Chars,     // %c: exactly width characters (1 by default), no terminator
  Percent,   // %%: a literal percent sign
};

enum class ScanFormatError : std::uint8_t {
  None,
  UnknownConversion,    // a conversion letter or length modifier the scanner does not have
  UnterminatedSet,      // "%[" without its closing "]"
  DescendingRange,      // "%[z-a]": C libraries disagree on it, so it is not allowed
  WidthTooLarge,        // a field width above kMaxScanWidth
  MissingPercentAtEnd,  // a format ending in a lone "%"
  TooFewArguments,
  TooManyArguments,
  ArgumentMismatch,     // an argument type that does not fit its conversion
  BufferTooSmall,       // a wide array that cannot hold width characters and the terminator
};

inline constexpr std::uint32_t kMaxScanWidth = 1u << 20;

// The result of a scan whose text ends before the first field is stored and
// before any mismatch.
inline constexpr int kScanEndOfInput = -1;

struct ScanDirective {
  ScanConversion conversion = ScanConversion::Percent;
  bool suppressed = false;    // "%*d": read, but neither stored nor counted
  unsigned base = 10;         // 10, 16, 8, or 0 for %i (prefix decides)
  std::uint32_t width = 0;    // 0: no width given
  const wchar_t* setBegin = nullptr;  // %[: the set's characters, after "[" or "[^"
  const wchar_t* setEnd = nullptr;    //     up to (not including) the closing "]"
  bool setNegated = false;

  constexpr bool TakesArgument() const noexcept { return !suppressed && conversion != ScanConversion::Percent; }
  constexpr bool IsText() const noexcept {
    return conversion == ScanConversion::Word || conversion == ScanConversion::Set ||
           conversion == ScanConversion::Chars;
  }
};

// Whether c belongs to the set [setBegin, setEnd) of a scan set, before
// negation. "a-z" is a range when the "-" is neither first nor last.
constexpr bool InScanSetBody(const wchar_t* begin, const wchar_t* end, wchar_t c) noexcept {
  for (const wchar_t* p = begin; p < end;) {
    if (p + 2 < end && p[1] == L'-') {
      if (p[0] <= c && c <= p[2]) return true;
      p += 3;
    } else {
      if (*p == c) return true;
      ++p;
    }
  }
  return false;
}

// Parses the conversion that follows a "%" at p and moves p past it.
constexpr ScanFormatError ParseScanDirective(const wchar_t*& p, ScanDirective& d) noexcept {
  d = ScanDirective{};
  if (*p == L'\0') return ScanFormatError::MissingPercentAtEnd;
  if (*p == L'%') {
    ++p;
    d.conversion = ScanConversion::Percent;
    return ScanFormatError::None;
  }
  if (*p == L'*') {
    d.suppressed = true;
    ++p;
  }
  while (IsDecimalDigit(*p)) {
    d.width = d.width * 10u + static_cast<std::uint32_t>(*p - L'0');
    if (d.width > kMaxScanWidth) return ScanFormatError::WidthTooLarge;
    ++p;
  }
  if (*p == L'l') ++p;  // "l" means 32 bits for numbers and wide for text: the default either way
  switch (*p) {
    case L'd': d.conversion = ScanConversion::Signed; d.base = 10; break;
    case L'i': d.conversion = ScanConversion::Signed; d.base = 0; break;
    case L'u': d.conversion = ScanConversion::Unsigned; d.base = 10; break;
    case L'x':
    case L'X': d.conversion = ScanConversion::Unsigned; d.base = 16; break;
    case L'o': d.conversion = ScanConversion::Unsigned; d.base = 8; break;
    case L'n': d.conversion = ScanConversion::Count; break;
    case L's': d.conversion = ScanConversion::Word; break;
    case L'c': d.conversion = ScanConversion::Chars; break;
    case L'[': {
      d.conversion = ScanConversion::Set;
      ++p;
      if (*p == L'^') {
        d.setNegated = true;
        ++p;
      }
      d.setBegin = p;
      if (*p == L']') ++p;  // a "]" first in the set is a member, not the end
      while (*p != L']') {
        if (*p == L'\0') return ScanFormatError::UnterminatedSet;
        ++p;
      }
      d.setEnd = p;
      for (const wchar_t* q = d.setBegin; q < d.setEnd;) {  // steps as InScanSetBody does
        if (q + 2 < d.setEnd && q[1] == L'-') {
          if (q[2] < q[0]) return ScanFormatError::DescendingRange;
          q += 3;
        } else {
          ++q;
        }
      }
      break;
    }
    default: return ScanFormatError::UnknownConversion;
  }
  ++p;
  return ScanFormatError::None;
}

// One step of a scan format: a run of literal characters, a run of white
// space, or a conversion. The interpreter reads the steps from the text as it
// goes; a compiled format has them all worked out by the compiler.
struct ScanOp {
  enum class Kind : std::uint8_t { Literal, Space, Conversion };
  Kind kind = Kind::Space;
  const wchar_t* literal = nullptr;  // Literal: the characters to match
  std::size_t length = 0;            // Literal: how many
  ScanDirective directive;           // Conversion
};

// Reads the step at f and moves f past it; false at the end of the format.
constexpr bool NextScanOp(const wchar_t*& f, ScanOp& op, ScanFormatError& error) noexcept {
  error = ScanFormatError::None;
  if (*f == L'\0') return false;
  if (IsScanSpace(*f)) {
    op.kind = ScanOp::Kind::Space;
    do ++f; while (IsScanSpace(*f));
    return true;
  }
  if (*f != L'%') {
    op.kind = ScanOp::Kind::Literal;
    op.literal = f;
    do ++f; while (!EndsLiteralRun(*f));
    op.length = static_cast<std::size_t>(f - op.literal);
    return true;
  }
  ++f;
  op.kind = ScanOp::Kind::Conversion;
  error = ParseScanDirective(f, op.directive);
  return error == ScanFormatError::None;
}

}  // namespace rob::text
