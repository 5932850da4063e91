// BSTR allocation. One block holds the 32-bit byte count, the text and a whole
// terminator character after it (more when the byte count is not a multiple
// of a character, so that the text always ends in a terminator).
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "rob/platform.h"

namespace {

constexpr std::size_t kCountSize = sizeof(uint32_t);
// The largest byte count whose block size still fits the count's 32 bits.
constexpr uint32_t kMaxBytes = 0xFFFFFFFFu - kCountSize - 2 * sizeof(OLECHAR);

uint32_t* CountOf(BSTR s) { return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(s) - kCountSize); }

// A string of bytes bytes, all zero, terminated; null when it cannot be had.
BSTR AllocateBytes(std::size_t bytes) {
  if (bytes > kMaxBytes) return nullptr;
  const std::size_t chars = (bytes + sizeof(OLECHAR) - 1) / sizeof(OLECHAR) + 1;
  void* block = std::calloc(1, kCountSize + chars * sizeof(OLECHAR));
  if (!block) return nullptr;
  const uint32_t count = static_cast<uint32_t>(bytes);
  std::memcpy(block, &count, sizeof count);
  return reinterpret_cast<BSTR>(static_cast<char*>(block) + kCountSize);
}

BSTR CopyBytes(const void* source, std::size_t bytes) {
  BSTR s = AllocateBytes(bytes);
  if (s && source && bytes) std::memcpy(s, source, bytes);
  return s;
}

}  // namespace

extern "C" {

BSTR SysAllocString(const OLECHAR* psz) {
  if (!psz) return nullptr;
  return CopyBytes(psz, std::wcslen(psz) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT len) {
  if (len > kMaxBytes / sizeof(OLECHAR)) return nullptr;
  return CopyBytes(strIn, std::size_t{len} * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) { return CopyBytes(psz, len); }

INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) {
  if (!pbstr) return FALSE;
  // The new string is made before the old one goes: psz may point into it.
  BSTR fresh = SysAllocStringLen(psz, len);
  if (!fresh) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
  if (!pbstr) return FALSE;
  if (*pbstr == psz) return TRUE;
  if (!psz) {
    SysFreeString(*pbstr);
    *pbstr = nullptr;
    return TRUE;
  }
  return SysReAllocStringLen(pbstr, psz, static_cast<UINT>(std::wcslen(psz)));
}

void SysFreeString(BSTR bstrString) {
  if (bstrString) std::free(CountOf(bstrString));
}

UINT SysStringByteLen(BSTR bstr) {
  if (!bstr) return 0;
  uint32_t count;
  std::memcpy(&count, CountOf(bstr), sizeof count);
  return count;
}

UINT SysStringLen(BSTR pbstr) { return SysStringByteLen(pbstr) / sizeof(OLECHAR); }

// Joins the bytes of both strings; a null operand is the empty string.
HRESULT VarBstrCat(BSTR bstrLeft, BSTR bstrRight, LPBSTR pbstrResult) {
  if (!pbstrResult) return E_INVALIDARG;
  *pbstrResult = nullptr;
  const std::size_t left = SysStringByteLen(bstrLeft);
  const std::size_t right = SysStringByteLen(bstrRight);
  BSTR joined = AllocateBytes(left + right);
  if (!joined) return E_OUTOFMEMORY;
  if (left) std::memcpy(joined, bstrLeft, left);
  if (right) std::memcpy(reinterpret_cast<char*>(joined) + left, bstrRight, right);
  *pbstrResult = joined;
  return S_OK;
}

}  // extern "C"
