#include "ServerLoader.h"

#include <dlfcn.h>

#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "GuidText.h"
#include "RegistryText.h"
#include "Utf8.h"

namespace rob::platform {
namespace {

struct LoadedServer {
  std::string path;
  void* library = nullptr;
  LPFNGETCLASSOBJECT getClassObject = nullptr;
  LPFNCANUNLOADNOW canUnloadNow = nullptr;  // a server without it stays loaded
};

// The list's lock is held while a server is asked for a class object and while
// it is asked whether it may go, so that no server is unloaded between its
// answer and the use of what it handed out. It is recursive: a server may
// create other components while it is asked.
struct ServerList {
  std::recursive_mutex mutex;
  std::vector<LoadedServer> servers;
};

ServerList& Servers() {
  // Never destroyed: loaded servers stay mapped until the process ends.
  static ServerList* list = new ServerList;
  return *list;
}

template <class Function>
Function Entry(void* library, const char* name) {
  return reinterpret_cast<Function>(dlsym(library, name));
}

HRESULT FindOrLoad(const std::string& path, LoadedServer*& server) {
  for (LoadedServer& s : Servers().servers)
    if (s.path == path) {
      server = &s;
      return S_OK;
    }
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
  LoadedServer loaded{path, library, Entry<LPFNGETCLASSOBJECT>(library, "DllGetClassObject"),
                      Entry<LPFNCANUNLOADNOW>(library, "DllCanUnloadNow")};
  if (!loaded.getClassObject) {
    dlclose(library);
    return CO_E_ERRORINDLL;
  }
  try {
    Servers().servers.push_back(std::move(loaded));
  } catch (const std::bad_alloc&) {
    dlclose(library);
    return E_OUTOFMEMORY;
  }
  server = &Servers().servers.back();
  return S_OK;
}

}  // namespace

HRESULT GetClassObjectFromServer(REFCLSID clsid, REFIID riid, void** ppv) {
  try {
    OLECHAR braced[kGuidTextChars + 1];
    FormatBracedGuid(clsid, braced);
    std::wstring path;
    if (ReadDefaultString(HKEY_CLASSES_ROOT, std::wstring(L"CLSID\\") + braced + L"\\InprocServer32", path) !=
            ERROR_SUCCESS ||
        path.empty())
      return REGDB_E_CLASSNOTREG;
    std::lock_guard lock(Servers().mutex);
    LoadedServer* server = nullptr;
    if (const HRESULT hr = FindOrLoad(ToUtf8(path), server); FAILED(hr)) return hr;
    return server->getClassObject(clsid, riid, ppv);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

void FreeUnusedServers() {
  std::lock_guard lock(Servers().mutex);
  std::vector<LoadedServer>& servers = Servers().servers;
  for (auto it = servers.begin(); it != servers.end();) {
    if (it->canUnloadNow && it->canUnloadNow() == S_OK) {
      dlclose(it->library);
      it = servers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace rob::platform
