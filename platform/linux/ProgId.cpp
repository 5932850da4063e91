// ProgIDs: HKEY_CLASSES_ROOT\<ProgID>\CLSID names the class, and
// HKEY_CLASSES_ROOT\CLSID\{clsid}\ProgID names it back.
#include <cwchar>
#include <new>
#include <string>

#include "GuidText.h"
#include "ProgIdLookup.h"
#include "RegistryText.h"

namespace rob::platform {

// progId must not be null, since a std::wstring is built from it at once; CLSIDFromProgID checks
// that before it calls. With "Rob.App" the key read is Rob.App\CLSID below the classes root.
HRESULT LookUpProgId(LPCOLESTR progId, CLSID& clsid) {
  try {
    std::wstring text;
    if (ReadDefaultString(HKEY_CLASSES_ROOT, std::wstring(progId) + L"\\CLSID", text) != ERROR_SUCCESS)
      return CO_E_CLASSSTRING;
    // A stored text that is not exactly a braced identity counts as a missing class.
    return ParseBracedGuid(text.c_str(), clsid) ? S_OK : CO_E_CLASSSTRING;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace rob::platform

extern "C" {

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
  if (!lpszProgID || !lpclsid) return E_INVALIDARG;
  return rob::platform::LookUpProgId(lpszProgID, *lpclsid);
}

// The result is cleared before the lookup, so the caller finds null there after a later failure.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID) {
  if (!lplpszProgID) return E_INVALIDARG;
  *lplpszProgID = nullptr;
  try {
    OLECHAR braced[rob::platform::kGuidTextChars + 1];
    rob::platform::FormatBracedGuid(clsid, braced);
    std::wstring progId;
    if (rob::platform::ReadDefaultString(HKEY_CLASSES_ROOT, std::wstring(L"CLSID\\") + braced + L"\\ProgID",
                                         progId) != ERROR_SUCCESS)
      return REGDB_E_CLASSNOTREG;
    // The caller owns the copy and frees it with CoTaskMemFree. The extra character holds the
    // terminator: a ProgID of 7 characters takes 8.
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((progId.size() + 1) * sizeof(OLECHAR)));
    if (!copy) return E_OUTOFMEMORY;
    std::wmemcpy(copy, progId.c_str(), progId.size() + 1);
    *lplpszProgID = copy;
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // extern "C"
