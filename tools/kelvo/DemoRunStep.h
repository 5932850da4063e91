#pragma once
// The demo's run: a start of two cycles on the selected tasks, watched through
// execution events and run state events until the run ends by itself.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/kelvo/Session.h"

namespace rob::kelvo {

// One step of the tour as it is shown: its name, its text, its JSON details.
struct DemoStep {
  const char* name;
  std::string text;
  nlohmann::json details;
};

// Runs the program for two cycles and returns what was seen, in order; throws
// ComponentFailure when the start is refused or the run does not end in time.
std::vector<DemoStep> RunTwoCycles(Session& session);

}  // namespace rob::kelvo
