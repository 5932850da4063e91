/*
 * Writes a parsed script into the registry or takes it out again, walking each root's keys depth
 * first. Placeholders are expanded through the whole script before the first registry call, so an
 * unknown one leaves the registry untouched. The walk then stops at the first registry failure and
 * returns it; what was done before that point is not rolled back.
 */
#include "platform/registrar/RegScriptApply.h"

#include <string>

#include "platform/registrar/RegKeyHandle.h"

namespace rob::registrar {
namespace {

// The registrar's own script is fixed data of the module: a malformed one or an
// unknown placeholder is a fault of the build, not of the registry.
constexpr HRESULT kMalformedScript = E_UNEXPECTED;

// Every registry key the walk opens may be deleted from or written to.
constexpr REGSAM kKeyAccess = KEY_ALL_ACCESS;

HRESULT FromStatus(LSTATUS status) { return HRESULT_FROM_WIN32(static_cast<DWORD>(status)); }

bool IsGone(LSTATUS status) { return status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND; }

bool Expand(std::wstring& text, const Placeholders& placeholders) {
  std::optional<std::wstring> expanded = ExpandPlaceholders(text, placeholders);
  if (!expanded) return false;
  text = std::move(*expanded);
  return true;
}

// Works in place and stops at the first failure, which leaves the key partly expanded; the caller
// therefore passes a copy that it can throw away.
bool ExpandKey(RegKey& key, const Placeholders& placeholders) {
  if (!Expand(key.name, placeholders)) return false;
  if (key.defaultValue && !Expand(*key.defaultValue, placeholders)) return false;
  for (RegNamedValue& value : key.values)
    if (!Expand(value.name, placeholders) || !Expand(value.text, placeholders)) return false;
  for (RegKey& sub : key.subkeys)
    if (!ExpandKey(sub, placeholders)) return false;
  return true;
}

// A null name sets the key's default value. "Both" is stored as (4 + 1) * 4 = 20 bytes where wide
// characters take four bytes, and as 10 where they take two.
HRESULT SetString(HKEY key, const wchar_t* name, const std::wstring& text) {
  // The stored size counts the terminator, in bytes of the platform's wide characters.
  const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  return FromStatus(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes));
}

// A tree that is already absent counts as deleted, so a removal can be repeated and ForceRemove
// works on a first registration.
HRESULT DeleteTree(HKEY parent, const std::wstring& name) {
  const LSTATUS status = RegDeleteTreeW(parent, name.c_str());
  return status == ERROR_SUCCESS || IsGone(status) ? S_OK : FromStatus(status);
}

HRESULT RegisterKey(HKEY parent, const RegKey& key) {
  // This must come before the key is created: deleting afterwards would take the new key along
  // with the old contents.
  if (key.disposition == KeyDisposition::ForceRemove) {
    if (HRESULT hr = DeleteTree(parent, key.name); FAILED(hr)) return hr;
  }
  RegKeyHandle handle;
  const LSTATUS status = RegCreateKeyExW(parent, key.name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kKeyAccess,
                                         nullptr, handle.out(), nullptr);
  if (status != ERROR_SUCCESS) return FromStatus(status);
  if (key.defaultValue) {
    if (HRESULT hr = SetString(handle.get(), nullptr, *key.defaultValue); FAILED(hr)) return hr;
  }
  for (const RegNamedValue& value : key.values) {
    if (HRESULT hr = SetString(handle.get(), value.name.c_str(), value.text); FAILED(hr)) return hr;
  }
  // The key's handle stays open during the recursion because each subkey is created relative to
  // it.
  for (const RegKey& sub : key.subkeys) {
    if (HRESULT hr = RegisterKey(handle.get(), sub); FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT UnregisterKey(HKEY parent, const RegKey& key) {
  // Normal and ForceRemove keys are treated alike here: both go with everything below them,
  // including entries the script does not list.
  if (key.disposition != KeyDisposition::NoRemove) return DeleteTree(parent, key.name);
  RegKeyHandle handle;
  const LSTATUS status = RegOpenKeyExW(parent, key.name.c_str(), 0, kKeyAccess, handle.out());
  // Without this key there is nothing below it to remove, so the walk ends here with success.
  if (IsGone(status)) return S_OK;
  if (status != ERROR_SUCCESS) return FromStatus(status);
  // In a kept key only the values that the script names are deleted, so those stored beside them
  // under other names remain.
  for (const RegNamedValue& value : key.values) {
    const LSTATUS deleted = RegDeleteValueW(handle.get(), value.name.c_str());
    if (deleted != ERROR_SUCCESS && !IsGone(deleted)) return FromStatus(deleted);
  }
  for (const RegKey& sub : key.subkeys) {
    if (HRESULT hr = UnregisterKey(handle.get(), sub); FAILED(hr)) return hr;
  }
  return S_OK;
}

HKEY RootKey(RegRoot root, const RegRootKeys& roots) {
  switch (root) {
    case RegRoot::ClassesRoot: return roots.classesRoot;
    case RegRoot::CurrentUser: return roots.currentUser;
    case RegRoot::LocalMachine: return roots.localMachine;
  }
  return nullptr;
}

}  // namespace

HRESULT ApplyRegScript(const RegScript& script, RegApplyMode mode, const Placeholders& placeholders,
                       const RegRootKeys& roots) {
  // The caller's script is const and keeps its placeholders, so it can be applied again with other
  // texts.
  RegScript expanded = script;
  for (RegRootBlock& block : expanded.roots)
    for (RegKey& key : block.keys)
      if (!ExpandKey(key, placeholders)) return kMalformedScript;

  for (const RegRootBlock& block : expanded.roots) {
    const HKEY root = RootKey(block.root, roots);
    for (const RegKey& key : block.keys) {
      const HRESULT hr = mode == RegApplyMode::Register ? RegisterKey(root, key) : UnregisterKey(root, key);
      if (FAILED(hr)) return hr;
    }
  }
  return S_OK;
}

HRESULT ApplyRegScriptText(std::wstring_view text, RegApplyMode mode, const Placeholders& placeholders,
                           const RegRootKeys& roots) {
  RegScriptParseResult parsed = ParseRegScript(text);
  if (!parsed.script) return kMalformedScript;
  return ApplyRegScript(*parsed.script, mode, placeholders, roots);
}

}  // namespace rob::registrar
