/*
 * Converts 128-bit identities to and from their braced hexadecimal text. One set of positions
 * drives both FormatBracedGuid and ParseBracedGuid, so what the first writes the second reads
 * back. The exported functions wrap these two with argument checks, allocation and result codes,
 * and CLSIDFromString also tries the text as a ProgID.
 */
#include "GuidText.h"

#include <cwchar>

#include "ProgIdLookup.h"

namespace rob::platform {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";
// Where the hexadecimal fields start in the braced text, and their widths.
struct Field {
  int at;
  int digits;
};
// Index 0 is the opening brace, so Data1 fills 1 to 8, the first dash sits at 9 and Data2 starts
// at 10. The byte pairs of Data4 skip from 22 to 25 because of the dash at 24.
constexpr Field kData1{1, 8}, kData2{10, 4}, kData3{15, 4};
constexpr int kData4At[8] = {20, 22, 25, 27, 29, 31, 33, 35};
constexpr int kDashes[4] = {9, 14, 19, 24};

// Fills from the right, lowest digit first, which pads with zeros: 0x1F in 4 digits becomes 001F.
void PutHex(OLECHAR* out, uint32_t value, int digits) {
  for (int i = digits - 1; i >= 0; --i, value >>= 4) out[i] = static_cast<OLECHAR>(kDigits[value & 0xF]);
}

// Takes both letter cases. The caller must have checked the length, and up to 8 digits fit in
// value.
bool GetHex(LPCOLESTR text, int digits, uint32_t& value) {
  value = 0;
  for (int i = 0; i < digits; ++i) {
    const OLECHAR c = text[i];
    const int d = c >= L'0' && c <= L'9'   ? c - L'0'
                  : c >= L'a' && c <= L'f' ? c - L'a' + 10
                  : c >= L'A' && c <= L'F' ? c - L'A' + 10
                                           : -1;
    if (d < 0) return false;
    value = value << 4 | static_cast<uint32_t>(d);
  }
  return true;
}

}  // namespace

void FormatBracedGuid(REFGUID guid, OLECHAR* out) {
  out[0] = L'{';
  for (int dash : kDashes) out[dash] = L'-';
  out[kGuidTextChars - 1] = L'}';
  out[kGuidTextChars] = L'\0';
  PutHex(out + kData1.at, guid.Data1, kData1.digits);
  PutHex(out + kData2.at, guid.Data2, kData2.digits);
  PutHex(out + kData3.at, guid.Data3, kData3.digits);
  for (int i = 0; i < 8; ++i) PutHex(out + kData4At[i], guid.Data4[i], 2);
}

bool ParseBracedGuid(LPCOLESTR text, GUID& guid) {
  if (!text || std::wcslen(text) != kGuidTextChars) return false;
  if (text[0] != L'{' || text[kGuidTextChars - 1] != L'}') return false;
  for (int dash : kDashes)
    if (text[dash] != L'-') return false;
  // Fields collect in a local, so guid keeps its old value when a later digit is bad.
  GUID parsed{};
  uint32_t v;
  if (!GetHex(text + kData1.at, kData1.digits, v)) return false;
  parsed.Data1 = v;
  if (!GetHex(text + kData2.at, kData2.digits, v)) return false;
  parsed.Data2 = static_cast<uint16_t>(v);
  if (!GetHex(text + kData3.at, kData3.digits, v)) return false;
  parsed.Data3 = static_cast<uint16_t>(v);
  for (int i = 0; i < 8; ++i) {
    if (!GetHex(text + kData4At[i], 2, v)) return false;
    parsed.Data4[i] = static_cast<uint8_t>(v);
  }
  guid = parsed;
  return true;
}

}  // namespace rob::platform

using rob::platform::FormatBracedGuid;
using rob::platform::kGuidTextChars;
using rob::platform::ParseBracedGuid;

extern "C" {

// The result counts the terminator; 0 means nothing was written.
int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
  if (!lpsz || cchMax < kGuidTextChars + 1) return 0;
  FormatBracedGuid(rguid, lpsz);
  return kGuidTextChars + 1;
}

// The caller owns the text and frees it with CoTaskMemFree.
HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) {
  if (!lplpsz) return E_INVALIDARG;
  *lplpsz = static_cast<LPOLESTR>(CoTaskMemAlloc((kGuidTextChars + 1) * sizeof(OLECHAR)));
  if (!*lplpsz) return E_OUTOFMEMORY;
  FormatBracedGuid(rclsid, *lplpsz);
  return S_OK;
}

HRESULT StringFromIID(REFIID rclsid, LPOLESTR* lplpsz) { return StringFromCLSID(rclsid, lplpsz); }

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
  if (!pclsid) return E_INVALIDARG;
  if (!lpsz) {
    *pclsid = CLSID_NULL;
    return S_OK;
  }
  // The braced form is tried first. Text that starts with a brace is not looked up as a ProgID, so
  // a malformed identity ends in CO_E_CLASSSTRING.
  if (ParseBracedGuid(lpsz, *pclsid)) return S_OK;
  // Not an identity: perhaps a ProgID.
  if (*lpsz != L'{' && rob::platform::LookUpProgId(lpsz, *pclsid) == S_OK) return S_OK;
  return CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid) {
  if (!lpiid) return E_INVALIDARG;
  if (!lpsz) {
    *lpiid = IID_NULL;
    return S_OK;
  }
  if (ParseBracedGuid(lpsz, *lpiid)) return S_OK;
  // The platform tells a text of the wrong length from a malformed one.
  return std::wcslen(lpsz) == kGuidTextChars ? CO_E_IIDSTRING : E_INVALIDARG;
}

}  // extern "C"
