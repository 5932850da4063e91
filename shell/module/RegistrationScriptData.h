#pragma once
// The registration script, embedded by the build from shell/RobKelvo.rgs (on
// Windows empty: there the script is a resource of the module).
#include <cstddef>

namespace rob::shell {

extern const char kRegistrationScriptData[];
extern const std::size_t kRegistrationScriptSize;

}  // namespace rob::shell
