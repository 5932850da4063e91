#pragma once
// One of the component's public classes, created through the module's class
// objects as a client's CoCreateInstance reaches them, asked for interface I.
// The process enters the component model once, for every target.
#include <cstdlib>

#include "rob/owners.h"
#include "rob/platform.h"
#include "robkelvo/RobKelvo.h"
#include "shell/module/PublicClasses.h"

namespace rob::fuzz {

inline void EnterComponentModel() {
  static const HRESULT entered = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (FAILED(entered)) std::abort();
}

template <class I>
rob::ComPtr<I> CreateKelvoObject(REFCLSID clsid) {
  EnterComponentModel();
  rob::ComPtr<IClassFactory> factory;
  if (FAILED(rob::shell::ModuleGetClassObject(clsid, rob::IidOf<IClassFactory>(), factory.out_void()))) std::abort();
  rob::ComPtr<I> object;
  if (FAILED(factory->CreateInstance(nullptr, rob::IidOf<I>(), object.out_void()))) std::abort();
  return object;
}

// The last-error text the failure left; read and freed, so that a text that is
// not whole shows under the sanitizers.
template <class I>
void ReadLastError(I& object) {
  rob::ComPtr<IRobHelperBase> helper;
  if (FAILED(object.QueryInterface(rob::IidOf<IRobHelperBase>(), helper.out_void()))) std::abort();
  BSTR text = nullptr;
  if (FAILED(helper->GetLastErrorInfo(&text))) std::abort();
  if (text != nullptr && SysStringLen(text) > 0 && text[SysStringLen(text)] != L'\0') std::abort();
  SysFreeString(text);
}

}  // namespace rob::fuzz
