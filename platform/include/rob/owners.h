#pragma once
// Owners of the platform's resources. Every BSTR, VARIANT, interface pointer and
// critical section that the code base holds lives in one of these, so that no
// path frees by hand.
#include <utility>

#include "rob/guid.h"
#include "rob/platform.h"

namespace rob {

// Owns one BSTR (null counts as the empty string).
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const OLECHAR* text) : s_(text ? SysAllocString(text) : nullptr) {}
  Bstr(const OLECHAR* text, UINT length) : s_(SysAllocStringLen(text, length)) {}
  Bstr(Bstr&& o) noexcept : s_(o.Detach()) {}
  Bstr& operator=(Bstr&& o) noexcept { Reset(o.Detach()); return *this; }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { Reset(); }

  static Bstr Attach(BSTR s) { Bstr b; b.s_ = s; return b; }
  BSTR Detach() noexcept { return std::exchange(s_, nullptr); }
  void Reset(BSTR s = nullptr) noexcept {
    if (s_ != s) SysFreeString(s_);
    s_ = s;
  }
  BSTR get() const noexcept { return s_; }
  // For an [out] BSTR* argument: frees what is held, then lends the slot.
  BSTR* out() noexcept { Reset(); return &s_; }
  UINT Length() const noexcept { return SysStringLen(s_); }
  explicit operator bool() const noexcept { return s_ != nullptr; }

 private:
  BSTR s_ = nullptr;
};

// Owns one VARIANT; cleared on destruction.
class Variant {
 public:
  Variant() noexcept { VariantInit(&v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  ~Variant() { VariantClear(&v_); }

  VARIANT* get() noexcept { return &v_; }
  const VARIANT* get() const noexcept { return &v_; }
  void Clear() noexcept { VariantClear(&v_); }
  // Takes over a string (the variant then owns it).
  void SetBstr(Bstr s) noexcept { Clear(); v_.vt = VT_BSTR; v_.bstrVal = s.Detach(); }

 private:
  VARIANT v_;
};

// Counted interface pointer.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  explicit ComPtr(T* p) : p_(p) { if (p_) p_->AddRef(); }
  ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(ComPtr o) noexcept { std::swap(p_, o.p_); return *this; }
  ~ComPtr() { Reset(); }

  static ComPtr Attach(T* p) { ComPtr c; c.p_ = p; return c; }
  T* Detach() noexcept { return std::exchange(p_, nullptr); }
  void Reset() noexcept { if (T* p = std::exchange(p_, nullptr)) p->Release(); }
  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  // For an [out] T** argument.
  T** out() noexcept { Reset(); return &p_; }
  void** out_void() noexcept { Reset(); return reinterpret_cast<void**>(&p_); }

  // QueryInterface for U, by U's declared identity. result is emptied first,
  // so that a failure never leaves an older interface in it.
  template <class U>
  HRESULT As(ComPtr<U>& result) const noexcept {
    void** slot = result.out_void();
    if (!p_) return E_POINTER;
    return p_->QueryInterface(IidOf<U>(), slot);
  }

 private:
  T* p_ = nullptr;
};

// A critical section, initialised and deleted with its owner.
class CritSec {
 public:
  CritSec() { InitializeCriticalSection(&cs_); }
  CritSec(const CritSec&) = delete;
  CritSec& operator=(const CritSec&) = delete;
  ~CritSec() { DeleteCriticalSection(&cs_); }
  void Enter() noexcept { EnterCriticalSection(&cs_); }
  void Leave() noexcept { LeaveCriticalSection(&cs_); }

 private:
  CRITICAL_SECTION cs_;
};

class CritSecLock {
 public:
  explicit CritSecLock(CritSec& cs) : cs_(cs) { cs_.Enter(); }
  CritSecLock(const CritSecLock&) = delete;
  CritSecLock& operator=(const CritSecLock&) = delete;
  ~CritSecLock() { cs_.Leave(); }

 private:
  CritSec& cs_;
};

}  // namespace rob
