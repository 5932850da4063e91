// The type library's registry entries on Linux, as the platform writes them for
// a library that is resource 1 of its module: TypeLib\{libid}\1.0 with the help
// string, the module path per locale and platform kind, the flags and the help
// folder. They are written with the registrar, from the script below.
#include <string>

#include "robkelvo/RobKelvo.h"
#include "platform/registrar/ModuleFile.h"
#include "shell/module/TypeLibRegistration.h"
#include "platform/registrar/RegKeyHandle.h"
#include "platform/registrar/RegScriptApply.h"

namespace rob::shell {

using namespace registrar;

namespace {

// Locale 0x409, the library's own; the platform kind of a 64-bit module is win64.
constexpr const wchar_t* kTypeLibraryScript = LR"(
HKCR
{
  NoRemove TypeLib
  {
    NoRemove %LIBID%
    {
      1.0 = s 'RobKelvo 1.0 Type Library'
      {
        409
        {
          %KIND% = s '%MODULE%'
        }
        FLAGS = s '0'
        HELPDIR = s '%MODULEDIR%'
      }
    }
  }
}
)";

constexpr const wchar_t* kPlatformKind = sizeof(void*) == 8 ? L"win64" : L"win32";

std::wstring LibraryKeyName() {
  wchar_t text[40] = {};
  StringFromGUID2(LIBID_ROBKELVOLib, text, 40);
  return text;
}

Placeholders TypeLibraryPlaceholders(const std::wstring& modulePath) {
  return {{L"LIBID", LibraryKeyName()},
          {L"KIND", kPlatformKind},
          {L"MODULE", modulePath},
          {L"MODULEDIR", FolderOf(modulePath)}};
}

// The library's key goes when its last version is gone, as the platform does it.
void RemoveLibraryKeyIfEmpty() {
  RegKeyHandle typeLibs;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L"TypeLib", 0, KEY_ALL_ACCESS, typeLibs.out()) != ERROR_SUCCESS) return;
  // RegDeleteKeyW refuses a key that still has sub-keys.
  RegDeleteKeyW(typeLibs.get(), LibraryKeyName().c_str());
}

}  // namespace

HRESULT RegisterTypeLibrary(const std::wstring& modulePath) {
  return ApplyRegScriptText(kTypeLibraryScript, RegApplyMode::Register, TypeLibraryPlaceholders(modulePath));
}

HRESULT UnregisterTypeLibrary(const std::wstring& modulePath) {
  const HRESULT hr =
      ApplyRegScriptText(kTypeLibraryScript, RegApplyMode::Unregister, TypeLibraryPlaceholders(modulePath));
  if (SUCCEEDED(hr)) RemoveLibraryKeyIfEmpty();
  return hr;
}

}  // namespace rob::shell
