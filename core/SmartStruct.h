#pragma once
// CSmartStruct<T>: owns a record that holds strings or values for the span of one
// call. It starts the record cleared and clears it again when the call ends, on
// every path. What "cleared" means for a record type is its SmartStructTraits;
// a subsystem that owns further record types specialises the traits for them.
#include "rob/platform.h"
#include "robkelvo/RobTypes.h"

namespace rob::core {

template <class T>
struct SmartStructTraits;  // static void Init(T&) noexcept; static void Clear(T&) noexcept;

// A reply record: data empty, every number zero. Clearing frees whatever the
// channel put into data.
template <>
struct SmartStructTraits<RobOutParams> {
  static void Init(RobOutParams& r) noexcept {
    r.hr = S_OK;
    VariantInit(&r.data);
    r.userDef = 0;
    r.reserved = 0;
  }
  static void Clear(RobOutParams& r) noexcept {
    VariantClear(&r.data);
    r.hr = S_OK;
    r.userDef = 0;
    r.reserved = 0;
  }
};

// An event record: data empty, every number zero.
template <>
struct SmartStructTraits<RobEventData> {
  static void Init(RobEventData& r) noexcept {
    r = RobEventData{};
    VariantInit(&r.data);
  }
  static void Clear(RobEventData& r) noexcept {
    VariantClear(&r.data);
    Init(r);
  }
};

}  // namespace rob::core

template <class T, class Traits = rob::core::SmartStructTraits<T>>
class CSmartStruct {
 public:
  CSmartStruct() noexcept : value_{} { Traits::Init(value_); }
  ~CSmartStruct() { Traits::Clear(value_); }
  CSmartStruct(const CSmartStruct&) = delete;
  CSmartStruct& operator=(const CSmartStruct&) = delete;

  T* get() noexcept { return &value_; }
  const T* get() const noexcept { return &value_; }
  T* operator->() noexcept { return &value_; }
  const T* operator->() const noexcept { return &value_; }
  T& operator*() noexcept { return value_; }
  const T& operator*() const noexcept { return value_; }

  // Clears the record now; it stays usable.
  void Clear() noexcept { Traits::Clear(value_); }

 private:
  T value_;
};
