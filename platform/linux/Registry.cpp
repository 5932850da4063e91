// The registry calls: argument checks of the platform, then the store.
#include <new>

#include "RegistryStore.h"
#include "rob/platform.h"

using rob::platform::RegistryStore;

namespace {

// No exception leaves a registry call: running out of memory is a result.
template <class Call>
LSTATUS Guarded(Call&& call) noexcept {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return ERROR_OUTOFMEMORY;
  } catch (...) {
    // Whatever else is thrown must also end here: the function is noexcept, so an exception that
    // got out would end the process.
    return ERROR_INVALID_PARAMETER;
  }
}

}  // namespace

extern "C" {

// The unnamed parameters (options, class, access rights, security) have no effect. The handle is
// cleared first, so a failed call leaves null in it.
LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM, const LPSECURITY_ATTRIBUTES,
                        PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  return Guarded([&] { return RegistryStore::Instance().CreateKey(hKey, lpSubKey, phkResult, lpdwDisposition); });
}

// Unlike RegCreateKeyExW, a missing key on the path is an error here and nothing is added.
LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  return Guarded([&] { return RegistryStore::Instance().OpenKey(hKey, lpSubKey, phkResult); });
}

LSTATUS RegCloseKey(HKEY hKey) {
  return Guarded([&] { return RegistryStore::Instance().CloseKey(hKey); });
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  // Null data is accepted with a size of zero and stores a value without bytes.
  if (!lpData && cbData != 0) return ERROR_NOACCESS;
  return Guarded([&] { return RegistryStore::Instance().SetValue(hKey, lpValueName, dwType, lpData, cbData); });
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData) {
  // Null lpData with a size pointer asks for the size in bytes; both null asks just whether the
  // value exists and what type it has.
  if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  return Guarded([&] { return RegistryStore::Instance().QueryValue(hKey, lpValueName, lpType, lpData, lpcbData); });
}

// A null or empty name means the key's default value.
LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  return Guarded([&] { return RegistryStore::Instance().DeleteValue(hKey, lpValueName); });
}

LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  // An empty text passes this check and means the key of hKey itself, which is then deleted if it
  // has no sub-keys and is not a root.
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  return Guarded([&] { return RegistryStore::Instance().DeleteKey(hKey, lpSubKey); });
}

// Null is allowed here, unlike in RegDeleteKeyW: the key of hKey then stays and loses its sub-keys
// and values.
LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey) {
  return Guarded([&] { return RegistryStore::Instance().DeleteTree(hKey, lpSubKey); });
}

LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                      LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  if (!lpName || !lpcchName || lpReserved) return ERROR_INVALID_PARAMETER;
  const LSTATUS rc = Guarded([&] { return RegistryStore::Instance().EnumKey(hKey, dwIndex, lpName, lpcchName); });
  // On failure, the end of the enumeration included, the class and time outputs stay untouched.
  if (rc != ERROR_SUCCESS) return rc;
  // Keys here have no class and no recorded write time.
  if (lpClass && lpcchClass && *lpcchClass > 0) *lpClass = L'\0';
  if (lpcchClass) *lpcchClass = 0;
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

// The name and the data have separate buffers and sizes, and either one can be reported as too
// small with ERROR_MORE_DATA.
LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                      LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  return Guarded([&] {
    return RegistryStore::Instance().EnumValue(hKey, dwIndex, lpValueName, lpcchValueName, lpType, lpData, lpcbData);
  });
}

}  // extern "C"
