#include "channel/Registration.h"

#include <string_view>

#include "channel/VirtualControllerModule.h"
#include "robkelvo/RobChannel.h"

namespace rob::vc {

namespace {

constexpr std::wstring_view kClsidToken = L"{clsid}";
constexpr const wchar_t* kDescription = L"RobKelvo virtual controller channel";

enum class ValueSource { Text, ModulePath, ClassId };

// What registration writes below HKEY_CLASSES_ROOT; "{clsid}" stands for the
// class identity in braces. A null value name is the key's default value.
struct RegistryValue {
  const wchar_t* key;
  const wchar_t* name;
  ValueSource source;
  const wchar_t* text;
};
const RegistryValue kRegistryValues[] = {
    {L"CLSID\\{clsid}", nullptr, ValueSource::Text, kDescription},
    {L"CLSID\\{clsid}\\InprocServer32", nullptr, ValueSource::ModulePath, nullptr},
    {L"CLSID\\{clsid}\\InprocServer32", L"ThreadingModel", ValueSource::Text, L"Both"},
    {L"CLSID\\{clsid}\\ProgID", nullptr, ValueSource::Text, kProgId},
    {L"RobKelvo.VirtualController", nullptr, ValueSource::Text, kDescription},
    {L"RobKelvo.VirtualController\\CLSID", nullptr, ValueSource::ClassId, nullptr},
};
// The keys unregistration removes, with everything below them.
const wchar_t* const kRegistryTrees[] = {L"CLSID\\{clsid}", L"RobKelvo.VirtualController"};

std::wstring ClassIdText() {
  wchar_t text[40] = {};
  StringFromGUID2(CLSID_RobControllerChannel, text, 40);
  return text;
}

std::wstring WithClassId(std::wstring key, const std::wstring& classId) {
  if (const std::size_t at = key.find(kClsidToken); at != std::wstring::npos) key.replace(at, kClsidToken.size(), classId);
  return key;
}

class RegistryKey {
 public:
  explicit RegistryKey(const std::wstring& path) {
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &key_, nullptr) != ERROR_SUCCESS) {
      key_ = nullptr;
    }
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  bool SetText(const wchar_t* name, const std::wstring& value) {
    if (key_ == nullptr) return false;
    const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes) ==
           ERROR_SUCCESS;
  }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

HRESULT RegisterModule() {
  const std::wstring classId = ClassIdText();
  const std::wstring modulePath = ModulePath();
  if (modulePath.empty()) return SELFREG_E_CLASS;
  for (const RegistryValue& value : kRegistryValues) {
    std::wstring text;
    switch (value.source) {
      case ValueSource::Text: text = value.text; break;
      case ValueSource::ModulePath: text = modulePath; break;
      case ValueSource::ClassId: text = classId; break;
    }
    RegistryKey key(WithClassId(value.key, classId));
    if (!key.SetText(value.name, text)) {
      UnregisterModule();
      return SELFREG_E_CLASS;
    }
  }
  return S_OK;
}

HRESULT UnregisterModule() {
  const std::wstring classId = ClassIdText();
  HRESULT result = S_OK;
  for (const wchar_t* tree : kRegistryTrees) {
    const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, WithClassId(tree, classId).c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) result = SELFREG_E_CLASS;
  }
  return result;
}

}  // namespace rob::vc
