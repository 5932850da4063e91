#include "symbols/SymbolFieldReader.h"

#include "platform/text/CharClass.h"

namespace rob::symbols {

namespace {
constexpr std::uint64_t kLimit32 = 0x100000000ull;
}  // namespace

bool SymbolFieldReader::NextField(std::wstring_view& field, const wchar_t*& after) const noexcept {
  for (const wchar_t* p = next_; p < end_; ++p) {
    if (*p == L';') {
      field = std::wstring_view(next_, static_cast<std::size_t>(p - next_));
      after = p + 1;
      return true;
    }
    if (*p == L'\0') return false;
  }
  return false;  // the text ends before the field's ";"
}

bool SymbolFieldReader::Text(std::wstring_view& text) noexcept {
  const wchar_t* after = nullptr;
  if (!NextField(text, after)) return false;
  next_ = after;
  return true;
}

bool SymbolFieldReader::Word(std::size_t maxLength, std::wstring_view& word) noexcept {
  std::wstring_view field;
  const wchar_t* after = nullptr;
  if (!NextField(field, after) || field.empty() || field.size() > maxLength) return false;
  word = field;
  next_ = after;
  return true;
}

bool SymbolFieldReader::Number(bool isSigned, std::uint32_t& bits) noexcept {
  // One pass: the field must be blanks, a sign, digits and then its ";"; any other
  // character (a terminator, a blank after the digits) or the end fails it.
  const wchar_t* p = next_;
  while (p < end_ && text::IsScanSpace(*p)) ++p;
  bool negative = false;
  if (p < end_ && (*p == L'+' || *p == L'-')) negative = *p++ == L'-';
  // A count is never negative: "-" before an unsigned value is refused, not wrapped.
  if (negative && !isSigned) return false;
  const std::uint64_t limit = !isSigned ? kLimit32 - 1 : (negative ? kLimit32 / 2 : kLimit32 / 2 - 1);
  const wchar_t* digits = p;
  std::uint64_t magnitude = 0;
  for (; p < end_ && text::IsDecimalDigit(*p); ++p) {
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(*p - L'0');
    if (magnitude > limit) return false;
  }
  if (p == digits || p == end_ || *p != L';') return false;
  const auto low = static_cast<std::uint32_t>(magnitude);
  bits = negative ? 0u - low : low;
  next_ = p + 1;
  return true;
}

bool SymbolFieldReader::Integer(std::int32_t& value) noexcept {
  std::uint32_t bits = 0;
  if (!Number(true, bits)) return false;
  value = static_cast<std::int32_t>(bits);
  return true;
}

bool SymbolFieldReader::Unsigned(std::uint32_t& value) noexcept { return Number(false, value); }

}  // namespace rob::symbols
