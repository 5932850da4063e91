/*
 * Creates and removes one registry key per category below a class's Implemented Categories key.
 * Both directions build their paths with the same helpers, so removal looks exactly where
 * registration wrote. The list is worked through in order and the first real error ends the call,
 * leaving the keys handled before it as they are.
 */
#include "shell/module/CategoryRegistration.h"

#include <string>

#include "platform/registrar/RegKeyHandle.h"

namespace rob::shell {

using registrar::RegKeyHandle;
namespace {

std::wstring Braced(REFGUID id) {
  // A braced GUID is 38 characters plus the terminator, so 40 is always enough.
  wchar_t text[40] = {};
  StringFromGUID2(id, text, 40);
  return text;
}

std::wstring CategoriesKey(REFCLSID clsid) { return L"CLSID\\" + Braced(clsid) + L"\\Implemented Categories"; }

HRESULT FromStatus(LSTATUS status) { return HRESULT_FROM_WIN32(static_cast<DWORD>(status)); }

}  // namespace

HRESULT RegisterCategories(HKEY classesRoot, REFCLSID clsid, std::span<const GUID> categories) {
  if (categories.empty()) return S_OK;
  for (const GUID& category : categories) {
    const std::wstring key = CategoriesKey(clsid) + L"\\" + Braced(category);
    RegKeyHandle handle;
    const LSTATUS status = RegCreateKeyExW(classesRoot, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           KEY_ALL_ACCESS, nullptr, handle.out(), nullptr);
    if (status != ERROR_SUCCESS) return FromStatus(status);
  }
  return S_OK;
}

HRESULT UnregisterCategories(HKEY classesRoot, REFCLSID clsid, std::span<const GUID> categories) {
  if (categories.empty()) return S_OK;
  RegKeyHandle handle;
  const LSTATUS opened = RegOpenKeyExW(classesRoot, CategoriesKey(clsid).c_str(), 0, KEY_ALL_ACCESS, handle.out());
  if (opened == ERROR_FILE_NOT_FOUND) return S_OK;
  if (opened != ERROR_SUCCESS) return FromStatus(opened);
  for (const GUID& category : categories) {
    // Takes the key with everything below it; a key already missing counts as removed, so
    // repeating the call succeeds.
    const LSTATUS status = RegDeleteTreeW(handle.get(), Braced(category).c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return FromStatus(status);
  }
  return S_OK;
}

}  // namespace rob::shell
