#pragma once
// Case folding for the comparisons that ignore case. Only ASCII letters fold:
// the same answer in every locale, and the names that get compared are ASCII.
namespace rob::platform {

constexpr wchar_t FoldChar(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; }
constexpr bool IsUpperAscii(wchar_t c) { return c >= L'A' && c <= L'Z'; }

}  // namespace rob::platform
