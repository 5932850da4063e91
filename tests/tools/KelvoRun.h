#pragma once
// The kelvo program run in this process with streams of its own: its exit code,
// what it printed, and that output read back as JSON.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rob::kelvo::testing {

struct KelvoRun {
  int code = -1;
  std::string out;
  std::string err;
  nlohmann::json Json() const { return nlohmann::json::parse(out); }
  // The lines of the output, each a JSON document.
  std::vector<nlohmann::json> JsonLines() const;
};

// kelvo args... (the program name is put in front).
KelvoRun RunKelvoWith(std::vector<std::string> args);

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace rob::kelvo::testing
