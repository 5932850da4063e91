/*
 * Turns a list of argument strings into one in-process call of the client and captures its exit
 * code and both streams.
 */
#include "tests/tools/KelvoRun.h"

#include <sstream>

#include "tools/kelvo/Kelvo.h"

namespace rob::kelvo::testing {

std::vector<nlohmann::json> KelvoRun::JsonLines() const {
  std::vector<nlohmann::json> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
  }
  return lines;
}

KelvoRun RunKelvoWith(std::vector<std::string> args) {
  args.insert(args.begin(), "kelvo");
  std::vector<const char*> argv;
  // The program name goes in before this loop, since a later insert could move the strings and
  // leave these pointers dangling.
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  KelvoRun run;
  run.code = RunKelvo(static_cast<int>(argv.size()), argv.data(), out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

}  // namespace rob::kelvo::testing
