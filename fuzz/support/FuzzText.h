#pragma once
// Text for the fuzz targets, made from the fuzzer's bytes: each byte becomes one
// wide character (so embedded terminators and every Latin-1 character reach the
// parsers, and the dictionaries' ASCII keywords match as they are). A last byte
// 0xFF is not text: it asks for a BSTR one byte short of its last character, a
// string of odd byte length as a careless channel could hand over.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rob/owners.h"
#include "rob/platform.h"

namespace rob::fuzz {

inline constexpr std::uint8_t kOddLengthMark = 0xFF;

struct FuzzText {
  std::wstring text;       // the characters, without the mark
  bool oddBytes = false;   // the BSTR ends one byte into its last character
};

inline FuzzText TextFromBytes(const std::uint8_t* data, std::size_t size) {
  FuzzText t;
  if (size > 0 && data[size - 1] == kOddLengthMark) {
    t.oddBytes = true;
    --size;
  }
  t.text.reserve(size);
  for (std::size_t i = 0; i < size; ++i) t.text.push_back(static_cast<wchar_t>(data[i]));
  return t;
}

// The BSTR of the text (its length covers embedded terminators), or of odd byte
// length when the mark asked for it and there is a character to shorten.
inline BSTR AllocateBstr(const FuzzText& t) {
  if (t.oddBytes && !t.text.empty()) {
    const auto bytes = static_cast<UINT>(t.text.size() * sizeof(OLECHAR) - 1);
    return SysAllocStringByteLen(reinterpret_cast<LPCSTR>(t.text.data()), bytes);
  }
  return SysAllocStringLen(t.text.data(), static_cast<UINT>(t.text.size()));
}

// A VARIANT holding that BSTR; the Variant owner frees it.
inline void MakeTextVariant(const FuzzText& t, rob::Variant& v) {
  VARIANT* raw = v.get();
  raw->vt = VT_BSTR;
  raw->bstrVal = AllocateBstr(t);
}

}  // namespace rob::fuzz
