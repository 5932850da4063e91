#pragma once
// Owns one open registry key; closed on destruction. The predefined roots are
// never owned.
#include <utility>

#include "rob/platform.h"

namespace rob::registrar {

class RegKeyHandle {
 public:
  RegKeyHandle() = default;
  RegKeyHandle(RegKeyHandle&& o) noexcept : key_(std::exchange(o.key_, nullptr)) {}
  RegKeyHandle& operator=(RegKeyHandle&& o) noexcept {
    Reset();
    key_ = std::exchange(o.key_, nullptr);
    return *this;
  }
  RegKeyHandle(const RegKeyHandle&) = delete;
  RegKeyHandle& operator=(const RegKeyHandle&) = delete;
  ~RegKeyHandle() { Reset(); }

  HKEY get() const noexcept { return key_; }
  HKEY* out() noexcept {
    Reset();
    return &key_;
  }
  void Reset() noexcept {
    if (HKEY k = std::exchange(key_, nullptr)) RegCloseKey(k);
  }

 private:
  HKEY key_ = nullptr;
};

}  // namespace rob::registrar
