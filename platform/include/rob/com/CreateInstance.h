#pragma once
// Object creation: a plain object without an outer object, an aggregatable one
// with it. The caller receives the requested interface with a reference count
// of 1, or nothing. MakeObject gives the object itself, for code of the same
// module that goes on working with it.
#include <new>
#include <utility>

#include "rob/com/AggregatedObject.h"
#include "rob/com/ComObject.h"
#include "rob/guid.h"
#include "rob/owners.h"
#include "rob/platform.h"

namespace rob::com {

// Allocates and constructs the root and runs its final construction. On success
// *out is the root with one reference, the caller's; a failing step destroys the
// object by releasing that reference.
template <class Root, class... Args>
HRESULT ConstructRoot(Root** out, Args&&... args) noexcept {
  *out = nullptr;
  Root* object = nullptr;
  try {
    object = new (std::nothrow) Root(std::forward<Args>(args)...);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
  if (!object) return E_OUTOFMEMORY;
  object->AddRef();
  if (HRESULT hr = object->FinalConstruct(); FAILED(hr)) {
    object->Release();
    return hr;
  }
  *out = object;
  return S_OK;
}

// Makes the root and asks it for riid; the creator's own reference goes after
// the query.
template <class Root, class... Args>
HRESULT CreateRoot(REFIID riid, void** ppv, Args&&... args) noexcept {
  Root* object = nullptr;
  if (HRESULT hr = ConstructRoot(&object, std::forward<Args>(args)...); FAILED(hr)) return hr;
  const HRESULT hr = object->QueryInterface(riid, ppv);
  object->Release();
  return hr;
}

// A class may refuse to be part of an aggregate: static constexpr bool
// kAggregatable = false.
template <class T>
constexpr bool IsAggregatable() noexcept {
  if constexpr (requires { T::kAggregatable; })
    return T::kAggregatable;
  else
    return true;
}

// The object for a class object's CreateInstance; args go to T's constructor.
template <class T, class... Args>
HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv, Args&&... args) noexcept {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!outer) return CreateRoot<ComObject<T>>(riid, ppv, std::forward<Args>(args)...);
  if constexpr (!IsAggregatable<T>()) {
    return CLASS_E_NOAGGREGATION;
  } else {
    // An aggregate hands out its inner unknown only.
    if (!IsEqualIID(riid, IidOf<IUnknown>())) return CLASS_E_NOAGGREGATION;
    return CreateRoot<AggregatedObject<T>>(riid, ppv, outer);
  }
}

// A new object of class T, not aggregated; out holds the only reference.
template <class T, class... Args>
HRESULT MakeObject(ComPtr<T>& out, Args&&... args) noexcept {
  ComObject<T>* object = nullptr;
  if (HRESULT hr = ConstructRoot(&object, std::forward<Args>(args)...); FAILED(hr)) {
    out.Reset();
    return hr;
  }
  out = ComPtr<T>::Attach(object);
  return S_OK;
}

}  // namespace rob::com
