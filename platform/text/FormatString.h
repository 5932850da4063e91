#pragma once
// The check of a format text against its values: known conversions, one
// value of the right kind per conversion: %d/%i signed, %u/%x/%X unsigned,
// all at most 32 bits; %c a wchar_t; %s a wide string.
#include <cstddef>
#include <type_traits>

#include "platform/text/CheckedFormat.h"
#include "platform/text/FormatArgs.h"
#include "platform/text/FormatDirective.h"

namespace rob::text {

namespace detail {

constexpr FormatError CheckFormatArgument(const FormatDirective& d, FormatArgKind kind) noexcept {
  FormatArgKind wanted = FormatArgKind::Unsupported;
  switch (d.conversion) {
    case FormatConversion::Signed: wanted = FormatArgKind::Signed; break;
    case FormatConversion::Unsigned:
    case FormatConversion::Hex:
    case FormatConversion::HexUpper: wanted = FormatArgKind::Unsigned; break;
    case FormatConversion::Char: wanted = FormatArgKind::Char; break;
    case FormatConversion::String: wanted = FormatArgKind::String; break;
    case FormatConversion::Percent: return FormatError::None;
  }
  return kind == wanted ? FormatError::None : FormatError::ArgumentMismatch;
}

// text must not be null (CheckedFormat tests a run-time text for null).
constexpr FormatError ValidateFormat(const wchar_t* text, const FormatArgKind* kinds, std::size_t count) noexcept {
  std::size_t next = 0;
  for (const wchar_t* p = text; *p != L'\0';) {
    if (*p++ != L'%') continue;
    FormatDirective d;
    if (const FormatError e = ParseFormatDirective(p, d); e != FormatError::None) return e;
    if (!d.TakesArgument()) continue;
    if (next == count) return FormatError::TooFewArguments;
    if (const FormatError e = CheckFormatArgument(d, kinds[next++]); e != FormatError::None) return e;
  }
  return next == count ? FormatError::None : FormatError::TooManyArguments;
}

// Declared only: reaching one while the compiler checks a format stops the
// build, and the compiler's message names the fault.
void FormatError_UnknownConversionFlagOrLengthModifier();
void FormatError_WidthOrPrecisionTooLarge();
void FormatError_LonePercentAtEnd();
void FormatError_TooFewArguments();
void FormatError_TooManyArguments();
void FormatError_ArgumentTypeDoesNotMatchConversion();

consteval void RequireValidFormat(FormatError e) {
  switch (e) {
    case FormatError::None: return;
    case FormatError::UnknownConversion: FormatError_UnknownConversionFlagOrLengthModifier(); return;
    case FormatError::WidthTooLarge: FormatError_WidthOrPrecisionTooLarge(); return;
    case FormatError::MissingPercentAtEnd: FormatError_LonePercentAtEnd(); return;
    case FormatError::TooFewArguments: FormatError_TooFewArguments(); return;
    case FormatError::TooManyArguments: FormatError_TooManyArguments(); return;
    case FormatError::ArgumentMismatch: FormatError_ArgumentTypeDoesNotMatchConversion(); return;
  }
}

struct FormatRules {
  using Error = FormatError;
  template <class... Args>
  static constexpr Error Validate(const wchar_t* text) noexcept {
    constexpr FormatArgKind kinds[sizeof...(Args) + 1] = {FormatArgKindOf<Args>()..., FormatArgKind{}};
    return ValidateFormat(text, kinds, sizeof...(Args));
  }
  static consteval void Require(Error e) { RequireValidFormat(e); }
};

}  // namespace detail

// A format text bound to its value types (see CheckedFormat.h).
template <class... Args>
using BasicFormatString = CheckedFormat<detail::FormatRules, Args...>;

// Error messages, formatted by the rules of the platform's wide wsprintf.
template <class... Args>
using MessageFormat = BasicFormatString<std::type_identity_t<Args>...>;

// Request argument strings, formatted printf-style.
template <class... Args>
using RequestFormat = BasicFormatString<std::type_identity_t<Args>...>;

}  // namespace rob::text
