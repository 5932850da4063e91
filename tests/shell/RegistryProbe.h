#pragma once
// Reading the registry in tests: string values, whether a key exists, and a
// scratch key under HKEY_CURRENT_USER that is removed again with all it holds.
#include <optional>
#include <string>
#include <vector>

#include "rob/platform.h"
#include "platform/registrar/RegKeyHandle.h"

namespace rob::shell::testing {

using registrar::RegKeyHandle;

inline bool KeyExists(HKEY root, const std::wstring& path) {
  RegKeyHandle key;
  return RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.out()) == ERROR_SUCCESS;
}

// The string value (name empty: the default value), nullopt when the key or the
// value is missing or is not a string.
inline std::optional<std::wstring> ReadString(HKEY root, const std::wstring& path, const std::wstring& name = {}) {
  RegKeyHandle key;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.out()) != ERROR_SUCCESS) return std::nullopt;
  const wchar_t* valueName = name.empty() ? nullptr : name.c_str();
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegQueryValueExW(key.get(), valueName, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) return std::nullopt;
  if (type != REG_SZ) return std::nullopt;
  std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(key.get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  std::wstring text(buffer.data());
  return text;
}

inline bool WriteString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& text) {
  RegKeyHandle key;
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key.out(),
                      nullptr) != ERROR_SUCCESS)
    return false;
  return RegSetValueExW(key.get(), name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// HKEY_CURRENT_USER\Software\RobKelvoTests\<name>, empty at the start and gone at the end.
class ScratchKey {
 public:
  explicit ScratchKey(const std::wstring& name) : path_(L"Software\\RobKelvoTests\\" + name) {
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                    key_.out(), nullptr);
  }
  ~ScratchKey() {
    key_.Reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\RobKelvoTests");  // only when no other scratch key is left
  }
  ScratchKey(const ScratchKey&) = delete;
  ScratchKey& operator=(const ScratchKey&) = delete;

  HKEY get() const { return key_.get(); }

 private:
  std::wstring path_;
  RegKeyHandle key_;
};

// "{XXXXXXXX-...}" as the registry holds identities.
inline std::wstring Braced(REFGUID id) {
  wchar_t text[40] = {};
  StringFromGUID2(id, text, 40);
  return text;
}

}  // namespace rob::shell::testing
