#pragma once
// Pieces that both object roots share: the object's own lock that final
// construction creates, and the class's own final construction step.
#include <concepts>
#include <memory>
#include <new>

#include "rob/owners.h"
#include "rob/platform.h"

namespace rob::com {

// The lock type of a class: its own (the enumerators name theirs) or CritSec.
template <class T>
struct ObjectLockType {
  using type = CritSec;
};
template <class T>
  requires requires { typename T::CriticalSection; }
struct ObjectLockType<T> {
  using type = typename T::CriticalSection;
};

// The object root's own critical section. No operation of the component enters
// it; it exists from final construction on, as every object of the component
// model has one.
template <class Lock = CritSec>
class ObjectLock {
 public:
  HRESULT Create() noexcept {
    lock_.reset(new (std::nothrow) Lock);
    return lock_ ? S_OK : E_OUTOFMEMORY;
  }
  bool Created() const noexcept { return lock_ != nullptr; }

 private:
  std::unique_ptr<Lock> lock_;
};

// A class may add a final construction step of its own (test classes do).
template <class T>
concept HasFinalConstruct = requires(T& t) {
  { t.FinalConstruct() } -> std::same_as<HRESULT>;
};

template <class T>
HRESULT RunFinalConstruct(T& object) noexcept {
  if constexpr (HasFinalConstruct<T>) return object.FinalConstruct();
  return S_OK;
}

}  // namespace rob::com
