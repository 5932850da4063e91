#pragma once
// The client's text conversions: command lines and output are UTF-8; the
// component's strings are wide (UTF-16 on Windows, UTF-32 on Linux). Every
// character survives the way there and back; only input that is no character
// (malformed UTF-8, a surrogate outside a pair, a unit past U+10FFFF) becomes
// U+FFFD.
#include <string>
#include <string_view>

#include "rob/platform.h"

namespace rob::kelvo {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);
// A BSTR's text (a null BSTR is empty).
std::string Narrow(BSTR text);

// "0x8007000E": an HRESULT as its eight hexadecimal digits.
std::string HexCode(HRESULT hr);

}  // namespace rob::kelvo
