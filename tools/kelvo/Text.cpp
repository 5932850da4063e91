#include "tools/kelvo/Text.h"

#include <cstdint>
#include <type_traits>

namespace rob::kelvo {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr bool kWide16 = sizeof(wchar_t) == 2;

constexpr bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Reads one code point at text[i] and moves i past it. Malformed input gives
// U+FFFD: a byte that neither starts a sequence nor is followed by its
// continuation bytes moves one byte on; a whole sequence that encodes no
// character (too long a form, a surrogate, past U+10FFFF) moves past itself.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + length > text.size()) {
    ++i;
    return kReplacement;
  }
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  i += length;
  if (cp < kSmallest[length] || cp > 0x10FFFF || IsSurrogate(cp)) return kReplacement;
  return cp;
}

void AppendWide(std::wstring& out, char32_t cp) {
  if (kWide16 && cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<wchar_t>(cp));
  }
}

// One wide unit as a number: wchar_t may be signed.
char32_t UnitAt(std::wstring_view text, std::size_t i) {
  return static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i]));
}

// Reads one code point at text[i] and moves i past it. Where wchar_t is 16
// bits, a high surrogate followed by a low one is one character; anywhere, a
// surrogate that is not part of such a pair, or a unit past U+10FFFF, gives
// U+FFFD and moves one unit on.
char32_t DecodeWide(std::wstring_view text, std::size_t& i) {
  const char32_t unit = UnitAt(text, i++);
  if constexpr (kWide16) {
    if (IsHighSurrogate(unit) && i < text.size() && IsLowSurrogate(UnitAt(text, i))) {
      return 0x10000 + ((unit - 0xD800) << 10) + (UnitAt(text, i++) - 0xDC00);
    }
  }
  if (IsSurrogate(unit) || unit > 0x10FFFF) return kReplacement;
  return unit;
}

void AppendUtf8(std::string& out, char32_t cp) {
  const auto put = [&](std::uint32_t value) { out.push_back(static_cast<char>(value)); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | (cp >> 18));
    put(0x80 | ((cp >> 12) & 0x3F));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::wstring Widen(std::string_view utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) AppendWide(out, DecodeUtf8(utf8, i));
  return out;
}

std::string Narrow(std::wstring_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size();) AppendUtf8(out, DecodeWide(wide, i));
  return out;
}

std::string Narrow(BSTR text) { return text ? Narrow(std::wstring_view(text, SysStringLen(text))) : std::string(); }

std::string HexCode(HRESULT hr) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto value = static_cast<std::uint32_t>(hr);
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text.push_back(kDigits[(value >> shift) & 0xF]);
  return text;
}

}  // namespace rob::kelvo
