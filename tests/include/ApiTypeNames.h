#pragma once
// The name of a C++ type in the vocabulary that the type library reader uses:
// pointers, references and arrays spelled out, the platform's integer typedefs by their
// platform names, and every other type by its own name as the compiler knows it.
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "rob/platform.h"

namespace rob::api_test {

namespace detail {
template <class T>
constexpr std::string_view CompilerName() {
  std::string_view s = __PRETTY_FUNCTION__;  // "... [with T = Name; ...]" (GCC)
  const auto from = s.find("T = ") + 4;
  return s.substr(from, s.find_first_of(";]", from) - from);
}

// Spellings of the compiler that stand for the platform's names.
inline std::string PlatformName(std::string_view compiler) {
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"long int", "LONG"},   {"int", "int"},           {"long unsigned int", "ULONG"},
      {"short int", "SHORT"}, {"unsigned int", "UINT"}, {"tagVARIANT", "VARIANT"},
      {"_GUID", "GUID"},      {"_FILETIME", "FILETIME"}, {"char", "char"},
  };
  for (const auto& [from, to] : kNames)
    if (compiler == from) return std::string(to);
  return std::string(compiler);
}
}  // namespace detail

template <class T>
std::string TypeName() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, BSTR>) {
    return "BSTR";
  } else if constexpr (std::is_reference_v<U>) {
    // A reference parameter (REFIID) is a pointer in the library.
    return TypeName<std::remove_reference_t<U>>() + "*";
  } else if constexpr (std::is_pointer_v<U>) {
    return TypeName<std::remove_pointer_t<U>>() + "*";
  } else if constexpr (std::is_array_v<U>) {
    return TypeName<std::remove_extent_t<U>>() + "[" + std::to_string(std::extent_v<U>) + "]";
  } else {
    return detail::PlatformName(detail::CompilerName<U>());
  }
}

}  // namespace rob::api_test
