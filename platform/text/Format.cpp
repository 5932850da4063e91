// The formatter's interpreter. The format has been checked against the
// values (at compile time for literals); the checks here only keep a
// damaged format from reading past its values.
#include "platform/text/Format.h"

#include <cstdint>

#include "platform/text/FormatDirective.h"

namespace rob::text::detail {
namespace {

// Counts every character and stores those that fit before the terminator.
class Output {
 public:
  // A null buffer or a capacity of 0 gives a null buffer_ and a limit of 0, which means counting
  // only. limit_ is computed from buffer_, so buffer_ must stay declared first.
  Output(wchar_t* buffer, std::size_t capacity) noexcept
      : buffer_(capacity ? buffer : nullptr), limit_(buffer_ ? capacity - 1 : 0) {}

  // length_ keeps growing past the limit; that is how the length of the whole text is known after
  // a cut.
  void Put(wchar_t c) noexcept {
    if (length_ < limit_) buffer_[length_] = c;
    ++length_;
  }
  void Put(const wchar_t* text, std::size_t count) noexcept {
    for (std::size_t i = 0; i < count; ++i) Put(text[i]);
  }
  void Repeat(wchar_t c, std::size_t count) noexcept {
    for (std::size_t i = 0; i < count; ++i) Put(c);
  }
  // With capacity 4 and the text "hello", limit_ is 3: "hel" is stored, the terminator goes to
  // index 3, and 5 is returned.
  std::size_t Finish() noexcept {
    if (buffer_ != nullptr) buffer_[length_ < limit_ ? length_ : limit_] = L'\0';
    return length_;
  }

 private:
  wchar_t* buffer_;
  std::size_t limit_;
  std::size_t length_ = 0;
};

// Writes the digits of value in the base, last digit first; returns their number.
std::size_t Digits(std::uint32_t value, unsigned base, bool upper, wchar_t (&out)[32]) noexcept {
  const wchar_t* digits = upper ? L"0123456789ABCDEF" : L"0123456789abcdef";
  std::size_t n = 0;
  // The body runs once even for 0, which gives the digit "0"; PutNumber drops it when the
  // precision is 0.
  do {
    out[n++] = digits[value % base];
    value /= base;
  } while (value != 0);
  return n;
}

// Lays out blanks, sign, zeros and digits, in that order. For "%8.3d" and -5 there is 1 digit, 2
// zeros and a body of 4, so 4 blanks come first: "    -005".
void PutNumber(Output& out, const FormatDirective& d, bool negative, std::uint32_t magnitude, unsigned base,
               bool upper) noexcept {
  wchar_t reversed[32];
  std::size_t digits = Digits(magnitude, base, upper, reversed);
  if (d.precision == 0 && magnitude == 0) digits = 0;  // "%.0d" of 0 prints no digit
  const std::size_t precision = d.precision > 0 ? static_cast<std::size_t>(d.precision) : 0;
  const std::size_t zeros = precision > digits ? precision - digits : 0;
  const std::size_t body = (negative ? 1 : 0) + zeros + digits;
  // The sizes are unsigned, so they are compared before subtracting; a body wider than the width
  // would otherwise wrap to a huge pad.
  const std::size_t pad = d.width > body ? d.width - body : 0;
  // A given precision or left justification switches zero padding off. The zeros go after the
  // sign: "%05d" of -42 gives "-0042".
  const bool padWithZeros = d.zeroPad && !d.leftJustify && d.precision < 0;

  if (!d.leftJustify && !padWithZeros) out.Repeat(L' ', pad);
  if (negative) out.Put(L'-');
  if (padWithZeros) out.Repeat(L'0', pad);
  out.Repeat(L'0', zeros);
  for (std::size_t i = digits; i > 0; --i) out.Put(reversed[i - 1]);
  if (d.leftJustify) out.Repeat(L' ', pad);
}

void PutText(Output& out, const FormatDirective& d, const wchar_t* text, std::size_t length) noexcept {
  // Without a precision the limit is the largest size_t, so it cuts nothing.
  const std::size_t limit = d.precision >= 0 ? static_cast<std::size_t>(d.precision) : kNulTerminated;
  // The limit is tested before each character is read, so with "%.3s" no more than three
  // characters are touched and the text needs no terminator within them.
  if (length == kNulTerminated) {
    length = 0;
    while (length < limit && text[length] != L'\0') ++length;
  } else if (length > limit) {
    length = limit;
  }
  const std::size_t pad = d.width > length ? d.width - length : 0;
  if (!d.leftJustify) out.Repeat(L' ', pad);
  out.Put(text, length);
  if (d.leftJustify) out.Repeat(L' ', pad);
}

// The conversion, not arg.kind, selects the union member to read, so this relies on the format
// having been checked against the argument kinds.
void PutValue(Output& out, const FormatDirective& d, const FormatArg& arg, const wchar_t* nullText) noexcept {
  switch (d.conversion) {
    case FormatConversion::Signed: {
      const bool negative = arg.i < 0;
      // Negated as unsigned because the smallest value, -2147483648, has no positive int32_t
      // counterpart; here it gives 2147483648.
      const std::uint32_t magnitude =
          negative ? 0u - static_cast<std::uint32_t>(arg.i) : static_cast<std::uint32_t>(arg.i);
      PutNumber(out, d, negative, magnitude, 10, false);
      break;
    }
    case FormatConversion::Unsigned: PutNumber(out, d, false, arg.u, 10, false); break;
    case FormatConversion::Hex: PutNumber(out, d, false, arg.u, 16, false); break;
    case FormatConversion::HexUpper: PutNumber(out, d, false, arg.u, 16, true); break;
    case FormatConversion::Char: PutText(out, d, &arg.c, 1); break;
    case FormatConversion::String:
      // The substitute text obeys width and precision too: "(null)" under "%.3s" prints "(nu".
      if (arg.s.data == nullptr) PutText(out, d, nullText, kNulTerminated);
      else PutText(out, d, arg.s.data, arg.s.length);
      break;
    case FormatConversion::Percent: out.Put(L'%'); break;
  }
}

}  // namespace

// Measuring and writing share this one path, so the length returned for a null buffer is the
// length a later call with the same values produces.
std::size_t RunFormat(wchar_t* buffer, std::size_t capacity, const wchar_t* format, const FormatArg* args,
                      std::size_t count, const wchar_t* nullText) noexcept {
  Output out(buffer, capacity);
  std::size_t next = 0;
  for (const wchar_t* f = format; *f != L'\0';) {
    if (*f != L'%') {
      out.Put(*f++);
      continue;
    }
    ++f;
    FormatDirective d;
    // ParseFormatDirective moves f past the conversion. On an error the output ends here, and
    // Finish still terminates what was stored.
    if (ParseFormatDirective(f, d) != FormatError::None) break;
    if (!d.TakesArgument()) {
      out.Put(L'%');
      continue;
    }
    // Tested before args[next] is read, so values past count are never used.
    if (next == count) break;
    PutValue(out, d, args[next++], nullText);
  }
  return out.Finish();
}

}  // namespace rob::text::detail
