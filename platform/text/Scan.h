#pragma once
// The scanner for the controller's replies. It follows the rules of the
// standard wide swscanf, with the meanings the component's formats were
// written for on every platform:
//   - %d %i %u %x %X %o, with or without "l", are 32-bit numbers: the
//     destination is a signed or unsigned 32-bit integer (int32_t, LONG, ...).
//     Leading white space and one sign are accepted; a number too large
//     keeps its low 32 bits, and a "-" before an unsigned number negates it
//     modulo 2^32.
//   - %s (skip white space, read non-white characters) and %[set] / %[^set]
//     store wide characters into a wchar_t array or a WideBuffer and add the
//     terminator; %c stores width characters (1 by default), no terminator.
//     A field that does not fit its destination is not cut: the conversion
//     fails, the destination holds the empty string and the scan ends there.
//   - %n stores the number of characters consumed so far (int32_t) and is not
//     counted; %% matches "%"; "*" reads a field without storing it; a field
//     width limits every conversion.
//   - A blank (any white space) in the format matches any run of white
//     space in the text, also none; every other character must match itself.
// The result is the number of fields stored, or kScanEndOfInput when the text
// ends before the first field is stored and before any mismatch. A null text
// counts as empty. Nothing is allocated.
#include <cstddef>

#include "platform/text/ScanArgs.h"
#include "platform/text/ScanFormat.h"

namespace rob::text {

namespace detail {
int RunScan(const wchar_t* input, const wchar_t* format, const ScanTarget* targets, std::size_t count) noexcept;
}  // namespace detail

template <class... Args>
int Scan(const wchar_t* input, ScanFormat<Args...> format, Args&&... args) noexcept {
  if (!format.valid()) return 0;
  const ScanTarget targets[sizeof...(Args) + 1] = {MakeScanTarget(static_cast<Args&&>(args))..., ScanTarget{}};
  return detail::RunScan(input, format.text(), targets, sizeof...(Args));
}

}  // namespace rob::text
