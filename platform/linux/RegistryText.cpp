/*
 * Fetches a key's default value with two queries, the first for its size and the second for its
 * data; the caller's string changes only when both succeed and the type is textual.
 */
#include "RegistryText.h"

#include <vector>

namespace rob::platform {

LSTATUS ReadDefaultString(HKEY root, const std::wstring& path, std::wstring& text) {
  HKEY key = nullptr;
  LSTATUS rc = RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE, &key);
  if (rc != ERROR_SUCCESS) return rc;
  DWORD type = REG_NONE, size = 0;
  rc = RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size);
  // The stored data may lack a terminator, so one zeroed element beyond the reported size ends it.
  std::vector<OLECHAR> buffer(size / sizeof(OLECHAR) + 1, L'\0');
  if (rc == ERROR_SUCCESS) {
    size = static_cast<DWORD>(buffer.size() * sizeof(OLECHAR));
    rc = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
  }
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return rc;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_FILE_NOT_FOUND;
  text.assign(buffer.data());  // up to the first terminator
  return ERROR_SUCCESS;
}

}  // namespace rob::platform
