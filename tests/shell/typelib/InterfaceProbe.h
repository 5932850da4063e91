#pragma once
// Facts about a C++ interface that the compiler knows and the type library test
// needs: the vtable slot of an operation, its number of parameters, and whether
// a list of operation names covers all of an interface's pure operations.
//
// The probe: ROB_DEFINE_OVERRIDE(Name) gives a layer template that overrides Name
// with the signature the interface declares for it. Stacking one layer per listed
// name on a root that implements IUnknown gives a class that is abstract exactly
// when the interface has an operation that the list does not name.
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "rob/platform.h"

namespace rob::shell::testing {

// A pointer to a virtual member function holds 1 + the byte offset of its slot
// (the compiler's C++ ABI on every lane of this project).
template <class Member>
std::ptrdiff_t SlotOf(Member member) {
  static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t), "a member function pointer of the common C++ ABI");
  std::ptrdiff_t raw[2];
  std::memcpy(raw, &member, sizeof raw);
  if ((raw[0] & 1) == 0) return -1;  // not a virtual function
  return (raw[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

template <class C, class... Args>
constexpr int ArityOf(HRESULT (STDMETHODCALLTYPE C::*)(Args...)) {
  return static_cast<int>(sizeof...(Args));
}

template <class Itf>
struct ProbeRoot : Itf {
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOTIMPL; }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

template <class B>
struct ProbeEnd : B {};

template <class Base, template <class> class... Layers>
struct ProbeStack;
template <class Base>
struct ProbeStack<Base> : Base {};
template <class Base, template <class> class First, template <class> class... Rest>
struct ProbeStack<Base, First, Rest...> : First<ProbeStack<Base, Rest...>> {};

}  // namespace rob::shell::testing

#define ROB_DEFINE_OVERRIDE(Name)                                                             \
  template <class B, class Member = decltype(&B::Name)>                                       \
  struct ProbeOverride_##Name;                                                                \
  template <class B, class C, class... Args>                                                  \
  struct ProbeOverride_##Name<B, HRESULT (STDMETHODCALLTYPE C::*)(Args...)> : B {             \
    HRESULT STDMETHODCALLTYPE Name(Args...) override { return E_NOTIMPL; }                    \
  };
