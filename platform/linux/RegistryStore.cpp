/*
 * Keeps the process's registry in memory as a tree of keys and answers calls that name keys by
 * handle. A public operation takes mutex_, finds its key through Resolve or Walk, and then reads
 * or changes that key's subkeys and values. Names are kept as they were given but looked up in
 * folded form. handles_ shares ownership of the keys with the tree, so a removed key lives on,
 * marked deleted, until its last handle is closed. Instance makes the one store and fills it from
 * the registry files before returning it.
 */
#include "RegistryStore.h"

#include <algorithm>
#include <cstring>

#include "KeyName.h"
#include "RegistryFiles.h"

namespace rob::platform {
namespace {

// Handles are looked up by their number and never followed as pointers.
std::uintptr_t HandleValue(HKEY key) { return reinterpret_cast<std::uintptr_t>(key); }

std::shared_ptr<RegKey> NewRoot(const wchar_t* name) {
  auto key = std::make_shared<RegKey>();
  key->name = name;
  key->root = true;
  return key;
}

// The caller must have checked that the name is free: emplace keeps an existing entry, and the new
// key would then not be in the tree. The parent owns the sub-key, and the pointer back to it is a
// plain one.
std::shared_ptr<RegKey> AddSubkey(RegKey& parent, const std::wstring& name) {
  auto key = std::make_shared<RegKey>();
  key->name = name;
  key->parent = &parent;
  parent.subkeys.emplace(FoldName(name), key);
  return key;
}

// Null and "" both find the default value. The pointer leads into key.values and is good only
// until that vector changes.
RegValue* FindValue(RegKey& key, LPCWSTR name) {
  const std::wstring folded = FoldName(name ? name : L"");
  for (RegValue& v : key.values)
    if (FoldName(v.name) == folded) return &v;
  return nullptr;
}

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// A string stored without its terminator reads as if it had one, as the
// platform reads it, so that readers always get terminated text.
std::vector<BYTE> ReadableData(const RegValue& value) {
  // Works on a copy, so the stored bytes stay as they were set. "ab" stored as two characters
  // reads as three; empty data, or data that is not a whole number of characters, gets nothing
  // added.
  std::vector<BYTE> data = value.data;
  if (IsStringType(value.type) && !data.empty() && data.size() % sizeof(wchar_t) == 0) {
    wchar_t last;
    // Copied out because the bytes need not be aligned for a wchar_t.
    std::memcpy(&last, data.data() + data.size() - sizeof(wchar_t), sizeof last);
    if (last != L'\0') data.resize(data.size() + sizeof(wchar_t), 0);
  }
  return data;
}

// The size query, the too-small buffer and the copy, shared by query and enumeration.
LSTATUS HandOut(const RegValue& value, DWORD* type, BYTE* data, DWORD* size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  const std::vector<BYTE> readable = ReadableData(value);
  // The type is given even when the buffer then proves too small.
  if (type) *type = value.type;
  if (!size) return ERROR_SUCCESS;
  // Counts the added terminator, so the size from a query is enough for the copy that follows.
  const DWORD needed = static_cast<DWORD>(readable.size());
  if (data) {
    if (*size < needed) {
      *size = needed;
      return ERROR_MORE_DATA;
    }
    std::memcpy(data, readable.data(), readable.size());
  }
  *size = needed;
  return ERROR_SUCCESS;
}

// Copies a name with its terminator when chars (terminator included) allows.
LSTATUS HandOutName(const std::wstring& text, LPWSTR name, DWORD* chars) {
  // chars goes in as the room with the terminator and comes back as the length without it:
  // "Classes" needs 8 and returns 7. When the room is too small, chars is left unchanged.
  if (*chars < text.size() + 1) return ERROR_MORE_DATA;
  std::copy(text.begin(), text.end(), name);
  name[text.size()] = L'\0';
  *chars = static_cast<DWORD>(text.size());
  return ERROR_SUCCESS;
}

// Detaches key from its parent and marks it and everything below it deleted.
// Handles that are still open keep their keys alive.
void Remove(std::shared_ptr<RegKey> key) {
  // The parameter is a shared pointer by value, so the key outlives the erase that drops the
  // tree's own reference.
  if (key->parent) key->parent->subkeys.erase(FoldName(key->name));
  key->parent = nullptr;
  // A list of pending keys takes the place of recursion, so the depth of the tree does not use up
  // the call stack.
  std::vector<std::shared_ptr<RegKey>> pending{std::move(key)};
  while (!pending.empty()) {
    std::shared_ptr<RegKey> k = std::move(pending.back());
    pending.pop_back();
    k->deleted = true;
    for (auto& [folded, sub] : k->subkeys) {
      // The parent may be freed while a handle still holds this sub-key, so the plain pointer must
      // not stay behind.
      sub->parent = nullptr;
      pending.push_back(sub);
    }
    k->subkeys.clear();
    k->values.clear();
  }
}

}  // namespace

RegistryStore& RegistryStore::Instance() {
  // Never destroyed: modules may still call while static objects are torn down.
  // The registry files are read into the store before anyone else sees it.
  static RegistryStore* store = [] {
    auto* created = new RegistryStore;
    // The loader gets the store as an argument. Calling Instance from there would enter the
    // initialization of this same static again.
    LoadRegistryFiles(*created);
    return created;
  }();
  return *store;
}

RegistryStore::RegistryStore()
    : localMachine_(NewRoot(L"HKEY_LOCAL_MACHINE")),
      currentUser_(NewRoot(L"HKEY_CURRENT_USER")),
      users_(NewRoot(L"HKEY_USERS")) {
  // The classes root is the machine's Software\Classes, and the user has the
  // same folder of his own.
  classesRoot_ = AddSubkey(*AddSubkey(*localMachine_, L"Software"), L"Classes");
  // Marked as a root although it has a parent, so that DeleteKey refuses it when
  // HKEY_LOCAL_MACHINE\Software\Classes is named.
  classesRoot_->root = true;
  AddSubkey(*AddSubkey(*currentUser_, L"Software"), L"Classes");
}

// The predefined roots are recognised by value and have no entry in handles_. An unknown or closed
// handle gives null.
std::shared_ptr<RegKey> RegistryStore::Resolve(HKEY key) const {
  if (key == HKEY_CLASSES_ROOT) return classesRoot_;
  if (key == HKEY_LOCAL_MACHINE) return localMachine_;
  if (key == HKEY_CURRENT_USER) return currentUser_;
  if (key == HKEY_USERS) return users_;
  const auto it = handles_.find(HandleValue(key));
  return it == handles_.end() ? nullptr : it->second;
}

// The caller holds mutex_. A null or empty path ends at the base key itself, which is how the
// value calls turn a handle into its key. found is meaningful only on success.
LSTATUS RegistryStore::Walk(HKEY base, LPCWSTR path, std::shared_ptr<RegKey>& found) const {
  found = Resolve(base);
  if (!found) return ERROR_INVALID_HANDLE;
  // A handle can outlast its key; operations through it then fail here.
  if (found->deleted) return ERROR_KEY_DELETED;
  std::vector<std::wstring> names;
  if (const LSTATUS rc = SplitKeyPath(path, names); rc != ERROR_SUCCESS) return rc;
  for (const std::wstring& name : names) {
    const auto it = found->subkeys.find(FoldName(name));
    if (it == found->subkeys.end()) {
      found = nullptr;
      return ERROR_FILE_NOT_FOUND;
    }
    found = it->second;
  }
  return ERROR_SUCCESS;
}

HKEY RegistryStore::NewHandle(std::shared_ptr<RegKey> key) {
  // Multiples of four, far below the predefined roots.
  const std::uintptr_t value = (nextHandle_++) << 2;
  handles_.emplace(value, std::move(key));
  return reinterpret_cast<HKEY>(value);
}

// Creates each missing key along the path, not just the last. result must not be null.
LSTATUS RegistryStore::CreateKey(HKEY base, LPCWSTR path, HKEY* result, DWORD* disposition) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<RegKey> key = Resolve(base);
  if (!key) return ERROR_INVALID_HANDLE;
  if (key->deleted) return ERROR_KEY_DELETED;
  std::vector<std::wstring> names;
  if (const LSTATUS rc = SplitKeyPath(path, names); rc != ERROR_SUCCESS) return rc;
  DWORD how = REG_OPENED_EXISTING_KEY;
  for (const std::wstring& name : names) {
    const auto it = key->subkeys.find(FoldName(name));
    if (it != key->subkeys.end()) {
      key = it->second;
      // The last name decides. A newly made key has no sub-keys, so once one name is missing the
      // rest are new as well. An empty path reports an existing key.
      how = REG_OPENED_EXISTING_KEY;
    } else {
      key = AddSubkey(*key, name);
      how = REG_CREATED_NEW_KEY;
    }
  }
  *result = NewHandle(std::move(key));
  if (disposition) *disposition = how;
  return ERROR_SUCCESS;
}

LSTATUS RegistryStore::OpenKey(HKEY base, LPCWSTR path, HKEY* result) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<RegKey> key;
  if (const LSTATUS rc = Walk(base, path, key); rc != ERROR_SUCCESS) return rc;
  *result = NewHandle(std::move(key));
  return ERROR_SUCCESS;
}

LSTATUS RegistryStore::CloseKey(HKEY key) {
  std::lock_guard lock(mutex_);
  // The predefined roots can be closed any number of times and stay usable.
  if (key == HKEY_CLASSES_ROOT || key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_USERS)
    return ERROR_SUCCESS;
  return handles_.erase(HandleValue(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegistryStore::SetValue(HKEY handle, LPCWSTR name, DWORD type, const BYTE* data, DWORD size) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<RegKey> key;
  if (const LSTATUS rc = Walk(handle, nullptr, key); rc != ERROR_SUCCESS) return rc;
  RegValue* value = FindValue(*key, name);
  if (!value) {
    key->values.push_back(RegValue{name ? name : L"", type, {}});
    // Taken after push_back, which may move the elements of the vector.
    value = &key->values.back();
  }
  // An existing value keeps its place and the spelling of its name; just its type and data are
  // replaced.
  value->type = type;
  value->data.assign(data, data + size);
  return ERROR_SUCCESS;
}

LSTATUS RegistryStore::QueryValue(HKEY handle, LPCWSTR name, DWORD* type, BYTE* data, DWORD* size) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<RegKey> key;
  if (const LSTATUS rc = Walk(handle, nullptr, key); rc != ERROR_SUCCESS) return rc;
  const RegValue* value = FindValue(*key, name);
  if (!value) return ERROR_FILE_NOT_FOUND;
  return HandOut(*value, type, data, size);
}

LSTATUS RegistryStore::DeleteValue(HKEY handle, LPCWSTR name) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<RegKey> key;
  if (const LSTATUS rc = Walk(handle, nullptr, key); rc != ERROR_SUCCESS) return rc;
  const RegValue* value = FindValue(*key, name);
  if (!value) return ERROR_FILE_NOT_FOUND;
  // The distance from the start of the vector turns the pointer into the iterator that erase
  // needs.
  key->values.erase(key->values.begin() + (value - key->values.data()));
  return ERROR_SUCCESS;
}

LSTATUS RegistryStore::DeleteKey(HKEY base, LPCWSTR path) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<RegKey> key;
  if (const LSTATUS rc = Walk(base, path, key); rc != ERROR_SUCCESS) return rc;
  // Values do not prevent deletion, but sub-keys do; DeleteTree is the call that takes them along.
  if (key->root || !key->subkeys.empty()) return ERROR_ACCESS_DENIED;
  Remove(std::move(key));
  return ERROR_SUCCESS;
}

LSTATUS RegistryStore::DeleteTree(HKEY base, LPCWSTR path) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<RegKey> key;
  if (const LSTATUS rc = Walk(base, path, key); rc != ERROR_SUCCESS) return rc;
  // A root reached by a path is emptied like a key named without one, not detached.
  if (path && *path && !key->root) {
    Remove(std::move(key));
    return ERROR_SUCCESS;
  }
  // No sub-key: the key stays and loses everything it holds.
  while (!key->subkeys.empty()) Remove(key->subkeys.begin()->second);
  key->values.clear();
  return ERROR_SUCCESS;
}

LSTATUS RegistryStore::EnumKey(HKEY handle, DWORD index, LPWSTR name, DWORD* chars) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<RegKey> key;
  if (const LSTATUS rc = Walk(handle, nullptr, key); rc != ERROR_SUCCESS) return rc;
  // The index is a position at the time of this call, so adding or deleting sub-keys between calls
  // can shift what it names.
  if (index >= key->subkeys.size()) return ERROR_NO_MORE_ITEMS;
  return HandOutName(std::next(key->subkeys.begin(), index)->second->name, name, chars);
}

LSTATUS RegistryStore::EnumValue(HKEY handle, DWORD index, LPWSTR name, DWORD* chars, DWORD* type, BYTE* data,
                                 DWORD* size) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<RegKey> key;
  if (const LSTATUS rc = Walk(handle, nullptr, key); rc != ERROR_SUCCESS) return rc;
  if (index >= key->values.size()) return ERROR_NO_MORE_ITEMS;
  const RegValue& value = key->values[index];
  // The name goes first: if it does not fit, type, data and size are untouched. If the data does
  // not fit, chars already holds the length without the terminator, and the caller must set it
  // again before a retry.
  if (const LSTATUS rc = HandOutName(value.name, name, chars); rc != ERROR_SUCCESS) return rc;
  return HandOut(value, type, data, size);
}

}  // namespace rob::platform
