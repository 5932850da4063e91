#pragma once
// Runs the kelvo client in this process with streams of its own, against a
// test's controller: the exit code, the output and the error output.
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/kelvo/Kelvo.h"

namespace rob::kelvo::testing {

struct KelvoOutcome {
  int code = -1;
  std::string out;
  std::string err;
  nlohmann::json Json() const { return nlohmann::json::parse(out); }
};

// kelvo --url <url> args...
inline KelvoOutcome RunKelvoAt(const std::string& url, std::vector<std::string> args) {
  args.insert(args.begin(), {"kelvo", "--url", url});
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  KelvoOutcome outcome;
  outcome.code = RunKelvo(static_cast<int>(argv.size()), argv.data(), out, err);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

}  // namespace rob::kelvo::testing
