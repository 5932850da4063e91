#pragma once
// Reads the fields of the controller's symbol text, each ended by ";", from a
// range of characters. Nothing at or past the end is read. A terminator inside
// the range ends no field and belongs to none: the field it stands in fails.
//
// Every read either succeeds and moves past the field's ";" or fails and leaves
// the position where it was.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rob::symbols {

class SymbolFieldReader {
 public:
  SymbolFieldReader(const wchar_t* next, const wchar_t* end) noexcept : next_(next), end_(end) {}

  const wchar_t* Position() const noexcept { return next_; }

  // Text: every character up to the next ";" (possibly none).
  bool Text(std::wstring_view& text) noexcept;
  // Word: one to maxLength characters up to the next ";".
  bool Word(std::size_t maxLength, std::wstring_view& word) noexcept;
  // Integer: optional white space, an optional sign, decimal digits, ";"; the
  // value must fit in 32 signed bits.
  bool Integer(std::int32_t& value) noexcept;
  // Unsigned: as Integer without "-"; the value must fit in 32 unsigned bits.
  bool Unsigned(std::uint32_t& value) noexcept;

 private:
  // The characters before the next ";" and the position behind it.
  bool NextField(std::wstring_view& field, const wchar_t*& after) const noexcept;
  // A number field in 32 bits, signed or unsigned, as its two's-complement bits.
  bool Number(bool isSigned, std::uint32_t& bits) noexcept;

  const wchar_t* next_;
  const wchar_t* end_;
};

}  // namespace rob::symbols
