#pragma once
// Storage for a process-wide object that is never destroyed: constructed on first
// use, and no destructor of it runs at process exit, when other threads may have
// been stopped while they held its locks. Whatever it owns must be given back on
// an explicit path (a module's unload), never by the C runtime's shutdown.
#include <new>
#include <utility>

namespace rob {

template <class T>
class NeverDestroyed {
 public:
  template <class... Args>
  explicit NeverDestroyed(Args&&... args) {
    ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
  }
  NeverDestroyed(const NeverDestroyed&) = delete;
  NeverDestroyed& operator=(const NeverDestroyed&) = delete;

  T& get() noexcept { return *std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace rob
