#pragma once
// The check of a scan format against its arguments: conversions known, one
// argument of the right kind per conversion, arrays large enough for their
// field widths.
#include <cstddef>
#include <type_traits>

#include "platform/text/CheckedFormat.h"
#include "platform/text/ScanArgs.h"
#include "platform/text/ScanDirective.h"

namespace rob::text {

namespace detail {

constexpr ScanFormatError CheckScanArgument(const ScanDirective& d, const ScanArgInfo& arg) noexcept {
  switch (d.conversion) {
    case ScanConversion::Signed:
    case ScanConversion::Count:
      return arg.kind == ScanArgKind::Signed32 ? ScanFormatError::None : ScanFormatError::ArgumentMismatch;
    case ScanConversion::Unsigned:
      return arg.kind == ScanArgKind::Unsigned32 ? ScanFormatError::None : ScanFormatError::ArgumentMismatch;
    case ScanConversion::Word:
    case ScanConversion::Set:
      // Room for the widest field and its terminator; without a width the
      // capacity itself is the limit, and a longer field fails to convert.
      if (arg.kind == ScanArgKind::WideBuffer) return ScanFormatError::None;
      if (arg.kind != ScanArgKind::WideArray) return ScanFormatError::ArgumentMismatch;
      return arg.extent > (d.width ? d.width : 1u) ? ScanFormatError::None : ScanFormatError::BufferTooSmall;
    case ScanConversion::Chars: {
      const std::size_t count = d.width ? d.width : 1u;
      if (arg.kind == ScanArgKind::WideBuffer) return ScanFormatError::None;
      if (arg.kind == ScanArgKind::WideChar) return count == 1 ? ScanFormatError::None : ScanFormatError::BufferTooSmall;
      if (arg.kind != ScanArgKind::WideArray) return ScanFormatError::ArgumentMismatch;
      return arg.extent >= count ? ScanFormatError::None : ScanFormatError::BufferTooSmall;
    }
    case ScanConversion::Percent:
      break;
  }
  return ScanFormatError::None;
}

// text must not be null (CheckedFormat tests a run-time text for null).
constexpr ScanFormatError ValidateScanText(const wchar_t* text, const ScanArgInfo* args, std::size_t count) noexcept {
  std::size_t next = 0;
  for (const wchar_t* p = text; *p != L'\0';) {
    if (*p++ != L'%') continue;
    ScanDirective d;
    if (const ScanFormatError e = ParseScanDirective(p, d); e != ScanFormatError::None) return e;
    if (!d.TakesArgument()) continue;
    if (next == count) return ScanFormatError::TooFewArguments;
    if (const ScanFormatError e = CheckScanArgument(d, args[next++]); e != ScanFormatError::None) return e;
  }
  return next == count ? ScanFormatError::None : ScanFormatError::TooManyArguments;
}

// Declared only: reaching one while the compiler checks a format stops the
// build, and the compiler's message names the fault.
void ScanFormatError_UnknownConversionOrLengthModifier();
void ScanFormatError_UnterminatedScanSet();
void ScanFormatError_DescendingRangeInScanSet();
void ScanFormatError_FieldWidthTooLarge();
void ScanFormatError_LonePercentAtEnd();
void ScanFormatError_TooFewArguments();
void ScanFormatError_TooManyArguments();
void ScanFormatError_ArgumentTypeDoesNotMatchConversion();
void ScanFormatError_BufferTooSmallForFieldWidth();

// constexpr, not consteval: called only where a constant is required (a
// constant initialiser), which every compiler accepts inside a template.
constexpr void RequireValidScanFormat(ScanFormatError e) {
  switch (e) {
    case ScanFormatError::None: return;
    case ScanFormatError::UnknownConversion: ScanFormatError_UnknownConversionOrLengthModifier(); return;
    case ScanFormatError::UnterminatedSet: ScanFormatError_UnterminatedScanSet(); return;
    case ScanFormatError::DescendingRange: ScanFormatError_DescendingRangeInScanSet(); return;
    case ScanFormatError::WidthTooLarge: ScanFormatError_FieldWidthTooLarge(); return;
    case ScanFormatError::MissingPercentAtEnd: ScanFormatError_LonePercentAtEnd(); return;
    case ScanFormatError::TooFewArguments: ScanFormatError_TooFewArguments(); return;
    case ScanFormatError::TooManyArguments: ScanFormatError_TooManyArguments(); return;
    case ScanFormatError::ArgumentMismatch: ScanFormatError_ArgumentTypeDoesNotMatchConversion(); return;
    case ScanFormatError::BufferTooSmall: ScanFormatError_BufferTooSmallForFieldWidth(); return;
  }
}

struct ScanRules {
  using Error = ScanFormatError;
  template <class... Args>
  static constexpr Error Validate(const wchar_t* text) noexcept {
    constexpr ScanArgInfo args[sizeof...(Args) + 1] = {ScanArgInfoOf<Args>()..., ScanArgInfo{}};
    return ValidateScanText(text, args, sizeof...(Args));
  }
  static consteval void Require(Error e) { RequireValidScanFormat(e); }
};

}  // namespace detail

// A scan format bound to its argument types (see CheckedFormat.h).
template <class... Args>
using BasicScanFormat = CheckedFormat<detail::ScanRules, Args...>;

// The parameter type of Scan: the argument types are deduced from the
// arguments alone, then the format is checked against them.
template <class... Args>
using ScanFormat = BasicScanFormat<std::type_identity_t<Args>...>;

}  // namespace rob::text
