// The GUID text parser, through the platform's IIDFromString and CLSIDFromString
// (which falls back to a ProgID lookup). A text that parses is exactly the braced
// form: formatted back, it is the same text up to the case of its digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwctype>

#include "fuzz/support/FuzzText.h"

namespace {

bool SameUpToCase(const wchar_t* a, const wchar_t* b) {
  for (; *a != L'\0' && *b != L'\0'; ++a, ++b) {
    if (std::towupper(static_cast<wint_t>(*a)) != std::towupper(static_cast<wint_t>(*b))) return false;
  }
  return *a == *b;
}

void RequireRoundTrip(const GUID& guid, const wchar_t* text) {
  OLECHAR braced[40];
  if (StringFromGUID2(guid, braced, 40) != 39) std::abort();
  if (!SameUpToCase(braced, text)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const rob::fuzz::FuzzText input = rob::fuzz::TextFromBytes(data, size);
  const wchar_t* text = input.text.c_str();
  IID iid{};
  if (SUCCEEDED(IIDFromString(text, &iid))) RequireRoundTrip(iid, text);
  CLSID clsid{};
  if (SUCCEEDED(CLSIDFromString(text, &clsid)) && text[0] == L'{') RequireRoundTrip(clsid, text);
  return 0;
}
