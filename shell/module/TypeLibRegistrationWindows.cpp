// The platform registers the type library from the module itself: it finds the
// library as resource 1 and writes TypeLib\{libid}, and the entries of the
// interfaces it describes.
#include <vector>

#include "rob/owners.h"
#include "rob/platform.h"
#include "platform/registrar/ModuleFile.h"
#include "shell/module/TypeLibRegistration.h"

namespace rob::shell {

using registrar::FolderOf;

namespace {

// The platform's calls take writable strings that they do not write to.
std::vector<OLECHAR> Writable(const std::wstring& text) {
  std::vector<OLECHAR> copy(text.begin(), text.end());
  copy.push_back(L'\0');
  return copy;
}

HRESULT LoadModuleTypeLibrary(const std::wstring& modulePath, ITypeLib** library) {
  return LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, library);
}

}  // namespace

HRESULT RegisterTypeLibrary(const std::wstring& modulePath) {
  ComPtr<ITypeLib> library;
  if (HRESULT hr = LoadModuleTypeLibrary(modulePath, library.out()); FAILED(hr)) return hr;
  std::vector<OLECHAR> path = Writable(modulePath);
  std::vector<OLECHAR> helpDir = Writable(FolderOf(modulePath));
  return ::RegisterTypeLib(library.get(), path.data(), helpDir.data());
}

HRESULT UnregisterTypeLibrary(const std::wstring& modulePath) {
  ComPtr<ITypeLib> library;
  if (HRESULT hr = LoadModuleTypeLibrary(modulePath, library.out()); FAILED(hr)) return hr;
  TLIBATTR* attributes = nullptr;
  if (HRESULT hr = library->GetLibAttr(&attributes); FAILED(hr)) return hr;
  const TLIBATTR identity = *attributes;
  library->ReleaseTLibAttr(attributes);
  // Removing what is not there is not a failure: unregistering twice succeeds.
  ComPtr<ITypeLib> registered;
  if (FAILED(LoadRegTypeLib(identity.guid, identity.wMajorVerNum, identity.wMinorVerNum, identity.lcid,
                            registered.out())))
    return S_OK;
  registered.Reset();
  return ::UnRegisterTypeLib(identity.guid, identity.wMajorVerNum, identity.wMinorVerNum, identity.lcid,
                             identity.syskind);
}

}  // namespace rob::shell
