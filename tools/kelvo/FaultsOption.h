#pragma once
// --faults for demonstrations: the built-in virtual controller misbehaves on
// purpose (channel/FaultInjection.h). The text is a comma-separated list of
//   fail=N late=N reorder=N disconnect=N truncate=N garble=N restart=N  (per mille)
//   late-ms=N  notext  seed=N
// for example "fail=200,notext,late=100".
#include <optional>
#include <string>
#include <string_view>

#include "channel/FaultInjection.h"

namespace rob::kelvo {

// nullopt, with *error saying why, when the text is not such a list.
std::optional<rob::vc::FaultSettings> ParseFaults(std::string_view text, std::string* error);

}  // namespace rob::kelvo
