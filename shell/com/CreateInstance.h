#pragma once
// Object creation for a class object: a plain object without an outer object, an
// aggregatable one with it. The caller receives the requested interface with a
// reference count of 1, or nothing.
#include <new>

#include "rob/guid.h"
#include "rob/platform.h"
#include "shell/com/AggregatedObject.h"
#include "shell/com/ComObject.h"

namespace rob::shell {

// Allocates and constructs the root, runs its final construction and asks it for
// riid. Until the query the creator holds one reference of its own, so that a
// failing step destroys the object by releasing it.
template <class Root, class... Args>
HRESULT CreateRoot(REFIID riid, void** ppv, Args... args) noexcept {
  Root* object = nullptr;
  try {
    object = new (std::nothrow) Root(args...);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
  if (!object) return E_OUTOFMEMORY;
  object->AddRef();
  HRESULT hr = object->FinalConstruct();
  if (SUCCEEDED(hr)) hr = object->QueryInterface(riid, ppv);
  object->Release();
  return hr;
}

template <class T>
HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) noexcept {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!outer) return CreateRoot<ComObject<T>>(riid, ppv);
  // An aggregate hands out its inner unknown only.
  if (!IsEqualIID(riid, IidOf<IUnknown>())) return CLASS_E_NOAGGREGATION;
  return CreateRoot<AggregatedObject<T>>(riid, ppv, outer);
}

}  // namespace rob::shell
