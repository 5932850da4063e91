#pragma once
// Pieces that both object roots share: the module lock an object holds from the
// end of its construction until after its destructor, and the object's own lock
// that final construction creates.
#include <memory>
#include <new>
#include <type_traits>

#include "rob/ModuleLock.h"
#include "rob/owners.h"
#include "rob/platform.h"

namespace rob::shell {

// A first base of a root, so that it is destroyed last: the module lock goes
// back only after the whole object, the helper object's destructor included,
// is gone.
class ModuleLockSlot {
 protected:
  ModuleLockSlot() = default;
  ~ModuleLockSlot() {
    if (held_) module::Unlock();
  }
  void TakeModuleLock() noexcept {
    module::Lock();
    held_ = true;
  }

 private:
  bool held_ = false;
};

// The object root's own critical section. No operation of the component enters
// it; it exists from final construction on, as every object of the component
// model has one.
class ObjectLock {
 public:
  HRESULT Create() noexcept {
    lock_.reset(new (std::nothrow) CritSec);
    return lock_ ? S_OK : E_OUTOFMEMORY;
  }
  bool Created() const noexcept { return lock_ != nullptr; }

 private:
  std::unique_ptr<CritSec> lock_;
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

}  // namespace rob::shell
