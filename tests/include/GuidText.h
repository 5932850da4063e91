/*
 * Formats each GUID field from its numeric value, most significant digit first, so the text does
 * not depend on how the bytes lie in memory.
 */
#pragma once
// A GUID as lower-case text without braces: "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
#include <string>

#include "rob/platform.h"

namespace rob::api_test {

inline std::string GuidText(const GUID& g) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string s;
  auto put = [&](unsigned long long v, int digits) {
    // For v = 0x1940 and four digits the shifts are 12, 8, 4 and 0, which gives "1940" with
    // leading zeros kept.
    for (int i = digits - 1; i >= 0; --i) s += kHex[(v >> (4 * i)) & 0xF];
  };
  put(g.Data1, 8), s += '-', put(g.Data2, 4), s += '-', put(g.Data3, 4), s += '-';
  put(g.Data4[0], 2), put(g.Data4[1], 2), s += '-';
  for (int i = 2; i < 8; ++i) put(g.Data4[i], 2);
  return s;
}

}  // namespace rob::api_test
