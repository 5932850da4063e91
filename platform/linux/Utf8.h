#pragma once
// UTF-8 for what leaves the process as bytes (file names, registry files). On
// Linux wchar_t holds one UTF-32 code point; a value that is no scalar value
// (a surrogate, or above U+10FFFF) is written as U+FFFD, and invalid bytes
// read back as U+FFFD.
#include <string>
#include <string_view>

namespace rob::platform {

std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

}  // namespace rob::platform
