// VarBstrCmp. A null BSTR is the empty string, and embedded terminators are
// compared like any other character.
//
// Locale 0 compares the text as the platform's runtime does: as the bytes of
// its UTF-16 little-endian form, the shorter text first when one is a prefix of
// the other (so U+0100 sorts before U+00FF). Any other locale compares as the
// platform's word sort does for letters and digits: case ignored first, then a
// lower-case letter before its upper-case form at the first place where case
// differs (NORM_IGNORECASE stops there). Punctuation is compared by code, not by
// the platform's tables.
#include <cstddef>
#include <utility>

#include "CaseFold.h"
#include "rob/platform.h"

namespace {

using rob::platform::FoldChar;
using rob::platform::IsUpperAscii;

HRESULT Verdict(int order) { return order < 0 ? VARCMP_LT : order > 0 ? VARCMP_GT : VARCMP_EQ; }

// Walks a text as UTF-16 code units.
class Utf16Units {
 public:
  Utf16Units(const OLECHAR* text, std::size_t length) : text_(text), end_(text + length) {}
  bool Done() const { return text_ == end_ && !pendingLow_; }
  uint16_t Next() {
    if (pendingLow_) return static_cast<uint16_t>(std::exchange(pendingLow_, 0));
    const uint32_t c = static_cast<uint32_t>(*text_++);
    if constexpr (sizeof(OLECHAR) > 2) {
      if (c > 0xFFFF && c <= 0x10FFFF) {
        const uint32_t v = c - 0x10000;
        pendingLow_ = 0xDC00 | (v & 0x3FF);
        return static_cast<uint16_t>(0xD800 | (v >> 10));
      }
      if (c > 0x10FFFF) return 0xFFFF;
    }
    return static_cast<uint16_t>(c);
  }

 private:
  const OLECHAR* text_;
  const OLECHAR* end_;
  uint32_t pendingLow_ = 0;
};

// The order of a unit's little-endian bytes: low byte first.
uint32_t ByteOrderKey(uint16_t unit) { return static_cast<uint32_t>((unit & 0xFF) << 8 | unit >> 8); }

int CompareBinary(const OLECHAR* a, std::size_t na, const OLECHAR* b, std::size_t nb) {
  Utf16Units ua(a, na), ub(b, nb);
  while (!ua.Done() && !ub.Done()) {
    const uint32_t ka = ByteOrderKey(ua.Next()), kb = ByteOrderKey(ub.Next());
    if (ka != kb) return ka < kb ? -1 : 1;
  }
  return ua.Done() ? (ub.Done() ? 0 : -1) : 1;
}

int CompareWords(const OLECHAR* a, std::size_t na, const OLECHAR* b, std::size_t nb, bool ignoreCase) {
  const std::size_t n = na < nb ? na : nb;
  for (std::size_t i = 0; i < n; ++i) {
    const wchar_t fa = FoldChar(a[i]), fb = FoldChar(b[i]);
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  if (na != nb) return na < nb ? -1 : 1;
  if (ignoreCase) return 0;
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return IsUpperAscii(a[i]) ? 1 : -1;
  return 0;
}

}  // namespace

extern "C" HRESULT VarBstrCmp(BSTR bstrLeft, BSTR bstrRight, LCID lcid, ULONG dwFlags) {
  const std::size_t na = SysStringLen(bstrLeft), nb = SysStringLen(bstrRight);
  if (lcid == 0) {
    const int order = CompareBinary(bstrLeft, na, bstrRight, nb);
    // Equal characters: a trailing odd byte still makes the longer string larger.
    if (order == 0) {
      const UINT ba = SysStringByteLen(bstrLeft), bb = SysStringByteLen(bstrRight);
      return Verdict(ba < bb ? -1 : ba > bb ? 1 : 0);
    }
    return Verdict(order);
  }
  return Verdict(CompareWords(bstrLeft, na, bstrRight, nb, (dwFlags & NORM_IGNORECASE) != 0));
}
