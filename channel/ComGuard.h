#pragma once
// No exception crosses an interface: every operation runs its body through
// GuardedCall, which turns an escaping exception into a result code.
#include <new>

#include "rob/platform.h"

namespace rob::vc {

template <class Body>
HRESULT GuardedCall(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace rob::vc
