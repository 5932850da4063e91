#pragma once
// The arguments a scan stores into, and how each C++ type maps onto a kind
// the scan format can check against its conversions.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/text/IntegerKinds.h"

namespace rob::text {

// A wide buffer of known capacity, terminator included, for %s, %[ and %c
// when the destination is not an array whose size the compiler knows.
struct WideBuffer {
  wchar_t* data;
  std::size_t capacity;
};

enum class ScanArgKind : std::uint8_t {
  Unsupported,
  Signed32,    // int32_t*, LONG*, int*
  Unsigned32,  // uint32_t*, ULONG*, unsigned*
  WideChar,    // wchar_t*: one character, for %c only
  WideArray,   // wchar_t (&)[N]
  WideBuffer,  // WideBuffer{data, capacity}
};

struct ScanArgInfo {
  ScanArgKind kind = ScanArgKind::Unsupported;
  std::size_t extent = 0;  // WideArray: N
};

template <class A>
constexpr ScanArgInfo ScanArgInfoOf() noexcept {
  using R = std::remove_reference_t<A>;
  if constexpr (std::is_array_v<R>) {
    if constexpr (std::rank_v<R> == 1 && std::is_same_v<std::remove_extent_t<R>, wchar_t>) {
      return {ScanArgKind::WideArray, std::extent_v<R>};
    } else {
      return {};
    }
  } else {
    using T = std::remove_cv_t<R>;
    if constexpr (std::is_same_v<T, WideBuffer>) {
      return {ScanArgKind::WideBuffer, 0};
    } else if constexpr (std::is_pointer_v<T>) {
      using P = std::remove_pointer_t<T>;
      if constexpr (std::is_const_v<P> || std::is_volatile_v<P>) {
        return {};
      } else if constexpr (kIsSigned32<P>) {
        return {ScanArgKind::Signed32, 0};
      } else if constexpr (kIsUnsigned32<P>) {
        return {ScanArgKind::Unsigned32, 0};
      } else if constexpr (std::is_same_v<P, wchar_t>) {
        return {ScanArgKind::WideChar, 0};
      } else {
        return {};
      }
    } else {
      return {};
    }
  }
}

// What the scanner receives for one argument once the format has been checked.
struct ScanTarget {
  void* data = nullptr;
  std::size_t capacity = 0;  // text targets: characters the destination holds, terminator included
};

template <class A>
ScanTarget MakeScanTarget(A&& arg) noexcept {
  constexpr ScanArgInfo info = ScanArgInfoOf<A>();
  if constexpr (info.kind == ScanArgKind::WideArray) {
    return {static_cast<void*>(&arg[0]), info.extent};
  } else if constexpr (info.kind == ScanArgKind::WideBuffer) {
    return {static_cast<void*>(arg.data), arg.data ? arg.capacity : 0};
  } else if constexpr (info.kind == ScanArgKind::WideChar) {
    return {static_cast<void*>(arg), 1};
  } else {
    return {static_cast<void*>(arg), sizeof(*arg)};
  }
}

}  // namespace rob::text
