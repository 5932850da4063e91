/*
 * Converts between wide text and UTF-8 one code point at a time. Neither direction reports an
 * error: what is no character becomes U+FFFD and the conversion goes on. Both use the same test of
 * what a character is, so encoding never emits a sequence that decoding would refuse.
 */
#include "Utf8.h"

#include <cstdint>

namespace rob::platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsScalarValue(char32_t c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); }

}  // namespace

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (const wchar_t wc : text) {
    char32_t c = static_cast<char32_t>(static_cast<std::uint32_t>(wc));
    if (!IsScalarValue(c)) c = kReplacement;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // The lead byte carries the high bits and the next byte the low six: U+00E9 gives 0xC0 | 3 =
      // 0xC3, then 0x80 | 0x29 = 0xA9.
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::wstring FromUtf8(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t lowest = 0;
    if (lead < 0x80) {
      length = 1, c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      // lowest is the smallest value that needs this length: C0 AF decodes to 0x2F, below 0x80,
      // and is refused as over-long.
      length = 2, c = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, c = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, c = lead & 0x07, lowest = 0x10000;
    }
    std::size_t taken = 1;
    bool valid = length != 0 && i + length <= text.size();
    for (; valid && taken < length; ++taken) {
      const auto next = static_cast<unsigned char>(text[i + taken]);
      if ((next & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      c = c << 6 | (next & 0x3F);
    }
    // An over-long form, a surrogate or a value past U+10FFFF is no character.
    if (valid && (c < lowest || !IsScalarValue(c))) valid = false;
    out += static_cast<wchar_t>(valid ? c : kReplacement);
    // A broken sequence skips its lead and the continuation bytes matched so far, so E2 82 41
    // yields one U+FFFD and 0x41 is then read as a lead of its own.
    i += valid ? length : taken;
  }
  return out;
}

}  // namespace rob::platform
