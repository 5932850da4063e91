#pragma once
// A key of the tests' own under HKEY_CLASSES_ROOT, removed with everything
// below it before and after the test (leftovers of a crashed run included).
#include <string>

#include "rob/platform.h"

namespace rob::test {

class ScopedClassesKey {
 public:
  explicit ScopedClassesKey(std::wstring path) : path_(std::move(path)) { Remove(); }
  ScopedClassesKey(const ScopedClassesKey&) = delete;
  ScopedClassesKey& operator=(const ScopedClassesKey&) = delete;
  ~ScopedClassesKey() { Remove(); }
  const std::wstring& Path() const { return path_; }

 private:
  void Remove() { RegDeleteTreeW(HKEY_CLASSES_ROOT, path_.c_str()); }
  std::wstring path_;
};

// Sets the string value name (null: the default value) of root\path, creating the keys.
inline LSTATUS WriteString(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& text) {
  HKEY key = nullptr;
  LSTATUS rc = RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                               &key, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                      static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  return rc;
}

}  // namespace rob::test
