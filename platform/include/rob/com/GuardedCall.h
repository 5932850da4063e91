#pragma once
// No exception crosses an interface or an entry point: a body run through
// GuardedCall turns an escaping exception into a result code.
#include <new>

#include "rob/platform.h"

namespace rob::com {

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

}  // namespace rob::com
