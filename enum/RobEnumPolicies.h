#pragma once
// The three policy kinds an enumerator is built from, and the generic compare and
// filter policies that every list except the symbols uses.
//
//   copy     static HRESULT Copy(T& dest, const T& src)  deep copy of one record.
//                On failure it returns the error and leaves every string of dest
//                null (it frees what it had duplicated itself).
//            static void Release(T& record)   frees what a record owns and nulls
//                it; must accept a record that was cleared to zero bytes.
//   compare  static bool OutOfOrder(int mode, const T& first, const T& second)
//                true when first must come after second for this sort mode.
//   filter   static bool Passes(int mode, const T& record)
//                whether a record passes a filter mode (the enumerator only
//                records the mode; no read consults it).
#include <concepts>
#include <type_traits>

#include "rob/platform.h"

namespace rob {

template <class C, class T>
concept RobCopyPolicy = requires(T& dest, const T& src) {
  { C::Copy(dest, src) } -> std::same_as<HRESULT>;
  { C::Release(dest) };
};

template <class C, class T>
concept RobComparePolicy = requires(int mode, const T& a, const T& b) {
  { C::OutOfOrder(mode, a, b) } -> std::convertible_to<bool>;
};

template <class F, class T>
concept RobFilterPolicy = requires(int mode, const T& record) {
  { F::Passes(mode, record) } -> std::convertible_to<bool>;
};

// Records are exchanged byte for byte when sorted and live in arrays from the
// task allocator, so they must be plain structures.
template <class T>
concept RobEnumRecord = std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>;

// Defines no order: no pair is ever out of order, whatever the mode.
template <class T>
struct _RobCmp {
  static bool OutOfOrder(int /*mode*/, const T& /*first*/, const T& /*second*/) noexcept { return false; }
};

// Defines no filter: every record passes every mode.
template <class T>
struct _RobFilter {
  static bool Passes(int /*mode*/, const T& /*record*/) noexcept { return true; }
};

}  // namespace rob
