#pragma once
// The process-wide registry: a tree of keys in memory, and the table of open
// handles into it. Every operation takes the store's one lock, so any thread may
// call; an open handle keeps its key alive, and a key deleted under an open
// handle answers ERROR_KEY_DELETED through it.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "rob/platform.h"

namespace rob::platform {

struct RegValue {
  std::wstring name;  // as first set
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

struct RegKey {
  std::wstring name;  // as created
  RegKey* parent = nullptr;  // null for a root and for a deleted key
  std::map<std::wstring, std::shared_ptr<RegKey>> subkeys;  // by folded name: alphabetical, case ignored
  std::vector<RegValue> values;                              // in the order they were first set
  bool deleted = false;
  bool root = false;
};

class RegistryStore {
 public:
  static RegistryStore& Instance();

  LSTATUS CreateKey(HKEY base, LPCWSTR path, HKEY* result, DWORD* disposition);
  LSTATUS OpenKey(HKEY base, LPCWSTR path, HKEY* result);
  LSTATUS CloseKey(HKEY key);
  LSTATUS SetValue(HKEY key, LPCWSTR name, DWORD type, const BYTE* data, DWORD size);
  LSTATUS QueryValue(HKEY key, LPCWSTR name, DWORD* type, BYTE* data, DWORD* size);
  LSTATUS DeleteValue(HKEY key, LPCWSTR name);
  LSTATUS DeleteKey(HKEY base, LPCWSTR path);
  LSTATUS DeleteTree(HKEY base, LPCWSTR path);
  LSTATUS EnumKey(HKEY key, DWORD index, LPWSTR name, DWORD* chars);
  LSTATUS EnumValue(HKEY key, DWORD index, LPWSTR name, DWORD* chars, DWORD* type, BYTE* data, DWORD* size);

 private:
  RegistryStore();
  // The key behind a predefined root or an open handle (null: no such handle).
  std::shared_ptr<RegKey> Resolve(HKEY key) const;
  // Resolves base, refuses deleted keys, then walks path (null result: not found).
  LSTATUS Walk(HKEY base, LPCWSTR path, std::shared_ptr<RegKey>& found) const;
  HKEY NewHandle(std::shared_ptr<RegKey> key);

  mutable std::mutex mutex_;
  std::shared_ptr<RegKey> localMachine_, currentUser_, users_, classesRoot_;
  std::unordered_map<std::uintptr_t, std::shared_ptr<RegKey>> handles_;
  std::uintptr_t nextHandle_ = 1;
};

}  // namespace rob::platform
