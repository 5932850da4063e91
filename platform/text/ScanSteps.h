#pragma once
// The steps of a scan, shared by the interpreter (Scan.cpp) and by compiled
// formats (CompiledScan.h), so that both follow exactly the same rules. In a
// compiled format every step is known to the compiler, which folds the
// branches on the step's kind, width and base away.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "platform/text/CharClass.h"
#include "platform/text/ScanArgs.h"
#include "platform/text/ScanDirective.h"

namespace rob::text::detail {

enum class ScanStep : std::uint8_t { Continue, Mismatch, EndOfInput };

struct ScanCursor {
  const wchar_t* in;
  const wchar_t* start;
  int done = 0;

  explicit ScanCursor(const wchar_t* input) noexcept : in(input ? input : L""), start(in) {}

  int Result(ScanStep last) const noexcept {
    return last == ScanStep::EndOfInput && done == 0 ? kScanEndOfInput : done;
  }
};

[[gnu::always_inline]] inline const wchar_t* SkipSpace(const wchar_t* in) noexcept {
  while (IsScanSpace(*in)) ++in;
  return in;
}

[[gnu::always_inline]] inline std::uint32_t Budget(const ScanDirective& d) noexcept {
  return d.width ? d.width : std::numeric_limits<std::uint32_t>::max();
}

[[gnu::always_inline]] inline void Store32(const ScanTarget& target, std::uint32_t value) noexcept {
  // int32_t, LONG or int alike: four bytes, stored without an aliasing cast.
  __builtin_memcpy(target.data, &value, sizeof value);
}

// A number as strtol/strtoul read it, but accumulated modulo 2^32: the field
// width counts the sign and a "0x" prefix; %x and %i accept "0x", %i takes
// "0" as the octal prefix.
[[gnu::always_inline]] inline ScanStep ReadNumber(const wchar_t*& in, const ScanDirective& d,
                                                  std::uint32_t& value) noexcept {
  in = SkipSpace(in);
  if (*in == L'\0') return ScanStep::EndOfInput;
  std::uint32_t budget = Budget(d);
  bool negative = false;
  if (*in == L'-' || *in == L'+') {
    negative = *in == L'-';
    ++in;
    --budget;
  }
  std::uint32_t v = 0;
  bool digits = false;
  if (d.base == 10 && d.width == 0) {  // the usual case: decimal, no width
    for (auto digit = static_cast<std::uint32_t>(*in) - L'0'; digit < 10u;
         digit = static_cast<std::uint32_t>(*in) - L'0') {
      v = v * 10u + digit;
      digits = true;
      ++in;
    }
  } else {
    unsigned base = d.base;
    if ((base == 16 || base == 0) && budget != 0 && *in == L'0') {
      digits = true;
      ++in;
      --budget;
      if (budget != 0 && (*in == L'x' || *in == L'X')) {
        if (base == 0) base = 16;
        ++in;
        --budget;
      } else if (base == 0) {
        base = 8;
      }
    }
    if (base == 0) base = 10;
    for (; budget != 0; --budget, ++in) {
      const unsigned digit = DigitValue(*in);
      if (digit >= base) break;
      v = v * base + digit;
      digits = true;
    }
  }
  if (!digits) return ScanStep::Mismatch;
  value = negative ? 0u - v : v;
  return ScanStep::Continue;
}

// Copies characters while `accept` takes them, at most limit; returns how
// many. Unrolled by four (one loop branch per four characters: the hot loop
// of every name field); each character is tested before the next is read,
// so nothing past the terminator is touched.
template <class Accept>
[[gnu::always_inline]] inline std::size_t CopyWhile(const wchar_t* in, wchar_t* out, std::size_t limit,
                                                    Accept accept) noexcept {
  std::size_t n = 0;
  for (; n + 4 <= limit; n += 4) {
    if (!accept(in[n])) return n;
    out[n] = in[n];
    if (!accept(in[n + 1])) return n + 1;
    out[n + 1] = in[n + 1];
    if (!accept(in[n + 2])) return n + 2;
    out[n + 2] = in[n + 2];
    if (!accept(in[n + 3])) return n + 3;
    out[n + 3] = in[n + 3];
  }
  for (; n < limit && accept(in[n]); ++n) out[n] = in[n];
  return n;
}

// Reads a text field of the characters that `accept` takes, at most the
// field width, copying as it reads. A field that does not fit its
// destination is not cut: the conversion fails and the destination holds the
// empty string. No characters read is a mismatch.
template <class Accept>
[[gnu::always_inline]] inline ScanStep ReadText(ScanCursor& c, const ScanDirective& d, const ScanTarget* target,
                                                bool terminate, Accept accept) noexcept {
  const wchar_t* in = c.in;
  std::uint32_t budget = Budget(d);
  if (target == nullptr) {  // suppressed
    while (budget != 0 && accept(*in)) ++in, --budget;
    if (in == c.in) return ScanStep::Mismatch;
    c.in = in;
    return ScanStep::Continue;
  }
  auto* out = static_cast<wchar_t*>(target->data);
  const std::size_t extra = terminate ? 1u : 0u;
  if (target->capacity < extra) return ScanStep::Mismatch;  // no destination at all
  const std::size_t room = target->capacity - extra;
  const std::size_t limit = budget < room ? budget : room;
  const std::size_t n = CopyWhile(in, out, limit, accept);
  in += n;
  if (n == room && n < budget && accept(*in)) {  // more of the field than the destination holds
    if (target->capacity != 0) out[0] = L'\0';
    return ScanStep::Mismatch;
  }
  if (n == 0) return ScanStep::Mismatch;
  if (terminate) out[n] = L'\0';
  c.in = in;
  ++c.done;
  return ScanStep::Continue;
}

// Stores into target when the conversion takes an argument (null when it is
// suppressed or takes none).
[[gnu::always_inline]] inline ScanStep RunConversion(const ScanDirective& d, ScanCursor& c,
                                                     const ScanTarget* target) noexcept {
  switch (d.conversion) {
    case ScanConversion::Percent:
      c.in = SkipSpace(c.in);
      if (*c.in == L'\0') return ScanStep::EndOfInput;
      if (*c.in != L'%') return ScanStep::Mismatch;
      ++c.in;
      return ScanStep::Continue;
    case ScanConversion::Count:
      if (target) Store32(*target, static_cast<std::uint32_t>(c.in - c.start));
      return ScanStep::Continue;
    case ScanConversion::Signed:
    case ScanConversion::Unsigned: {
      std::uint32_t value = 0;
      const ScanStep step = ReadNumber(c.in, d, value);
      if (step != ScanStep::Continue) return step;
      if (target) {
        Store32(*target, value);
        ++c.done;
      }
      return ScanStep::Continue;
    }
    case ScanConversion::Word:
      c.in = SkipSpace(c.in);
      if (*c.in == L'\0') return ScanStep::EndOfInput;
      return ReadText(c, d, target, true, [](wchar_t ch) { return IsWordCharacter(ch); });
    case ScanConversion::Set:
      if (*c.in == L'\0') return ScanStep::EndOfInput;
      if (d.setEnd - d.setBegin == 1) {  // the usual "[^/]", "[^,]", "[^\"]"
        const wchar_t only = *d.setBegin;
        if (!d.setNegated) return ReadText(c, d, target, true, [only](wchar_t ch) { return ch == only; });
        return ReadText(c, d, target, true, [only](wchar_t ch) { return ch != L'\0' && ch != only; });
      }
      return ReadText(c, d, target, true, [&d](wchar_t ch) {
        return ch != L'\0' && (InScanSetBody(d.setBegin, d.setEnd, ch) != d.setNegated);
      });
    case ScanConversion::Chars: {  // exactly width characters (1 without a width), no terminator
      if (*c.in == L'\0') return ScanStep::EndOfInput;
      ScanDirective chars = d;
      if (chars.width == 0) chars.width = 1;
      return ReadText(c, chars, target, false, [](wchar_t ch) { return ch != L'\0'; });
    }
  }
  return ScanStep::Mismatch;
}

[[gnu::always_inline]] inline ScanStep RunScanOp(const ScanOp& op, ScanCursor& c, const ScanTarget* target) noexcept {
  switch (op.kind) {
    case ScanOp::Kind::Space:
      c.in = SkipSpace(c.in);
      return ScanStep::Continue;
    case ScanOp::Kind::Literal:
      for (std::size_t i = 0; i < op.length; ++i) {
        if (c.in[i] != op.literal[i]) {
          c.in += i;
          return *c.in == L'\0' ? ScanStep::EndOfInput : ScanStep::Mismatch;
        }
      }
      c.in += op.length;
      return ScanStep::Continue;
    case ScanOp::Kind::Conversion:
      return RunConversion(op.directive, c, target);
  }
  return ScanStep::Mismatch;
}

}  // namespace rob::text::detail
