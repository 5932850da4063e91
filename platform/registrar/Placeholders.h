#pragma once
// Placeholders of a registration script: "%NAME%" stands for the text given for
// NAME when the script is applied (the module's path for %MODULE%), and "%%"
// for one percent sign.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rob::registrar {

struct Placeholder {
  std::wstring name;  // without the percent signs
  std::wstring text;
};
using Placeholders = std::vector<Placeholder>;

// The text with every placeholder replaced; nullopt when the text names a
// placeholder that is not given, or a percent sign is left open.
std::optional<std::wstring> ExpandPlaceholders(std::wstring_view text, const Placeholders& placeholders);

}  // namespace rob::registrar
