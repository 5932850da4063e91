#pragma once
// The module's registration script, embedded by the build from
// channel/RobVirtualController.rgs (on Windows empty: there the script is a resource of the
// module).
#include <cstddef>

namespace rob::vc {

extern const char kRegistrationScriptData[];
extern const std::size_t kRegistrationScriptSize;

}  // namespace rob::vc
