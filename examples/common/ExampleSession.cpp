#include "examples/common/ExampleSession.h"

#include <cstdio>

#include "robkelvo/RobVirtualController.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace example {

namespace {

#ifdef _WIN32
// regsvr32 robkelvo.dll registered the component for the machine beforehand.
HRESULT RegisterComponentModule() { return S_OK; }
#else
// On Linux a registered component (robregsvr) would be found as on Windows; the
// examples run from the build tree, so they register the build's module in
// their own process, as robregsvr would: load it, call DllRegisterServer.
HRESULT RegisterComponentModule() {
  void* module = dlopen(ROB_EXAMPLE_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (!module) return CO_E_DLLNOTFOUND;
  auto registerServer = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
  const HRESULT hr = registerServer ? registerServer() : CO_E_ERRORINDLL;
  dlclose(module);
  return hr;
}
#endif

}  // namespace

bool Succeeded(const char* what, HRESULT hr) {
  if (FAILED(hr)) std::printf("%s failed: 0x%08X\n", what, static_cast<unsigned>(hr));
  return SUCCEEDED(hr);
}

std::string Narrow(const wchar_t* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
  return out;
}

ExampleSession::ExampleSession(const wchar_t* url) : initialized_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {
  if (!Succeeded("Registering the component", RegisterComponentModule())) return;
  // The simulator becomes this process's controller channel.
  if (!Succeeded("RobVirtualControllerRegister", RobVirtualControllerRegister(&channelCookie_))) return;
  CLSID clsid{};
  if (!Succeeded("CLSIDFromProgID(RobKelvo.RobKelvo6)", CLSIDFromProgID(L"RobKelvo.RobKelvo6", &clsid))) return;
  rob::ComPtr<IRobKelvo3> kelvo;
  if (!Succeeded("CoCreateInstance(RobKelvo6)", CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER,
                                                                 rob::IidOf<IRobKelvo3>(), kelvo.out_void())))
    return;
  rob::Bstr controller(url);
  if (!Succeeded("Init", kelvo->Init(controller.get()))) return;
  std::printf("RobKelvo6 bound to %s (the simulated controller)\n", Narrow(url).c_str());
  kelvo_ = std::move(kelvo);
}

ExampleSession::~ExampleSession() {
  kelvo_.Reset();
  if (channelCookie_ != 0) RobVirtualControllerRevoke(channelCookie_);
  if (SUCCEEDED(initialized_)) CoUninitialize();
}

std::string ExampleSession::LastError() const {
  rob::ComPtr<IRobHelperBase> helper;
  rob::Bstr text;
  if (kelvo_ && SUCCEEDED(kelvo_.As(helper))) helper->GetLastErrorInfo(text.out());
  return Narrow(text.get());
}

}  // namespace example
