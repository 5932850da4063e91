// The status table of the README names exactly the
// operations that are still placeholders (core/PendingOperations.cpp), each with
// the interface that declares it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "tests/shell/typelib/CppDeclarations.h"

namespace rob::shell::testing {
namespace {

// A file that cannot be opened gives an empty string instead of an error, so the test asserts that
// both texts are non-empty before it compares them.
std::string Contents(const char* path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Maps group 1 of each match to group 2, or to an empty string when the pattern has one group;
// size() also counts the whole match, hence the 2. A key found twice keeps its last value.
std::map<std::string, std::string> Matches(const std::string& text, const std::regex& pattern) {
  std::map<std::string, std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    found[(*it)[1].str()] = it->size() > 2 ? (*it)[2].str() : std::string();
  return found;
}

// The first interface with a method of that name wins. Without one the result is empty, which
// cannot equal a listed interface because \w+ needs at least one character.
std::string DeclaringInterface(const std::string& operation) {
  for (const CppInterface& itf : CppInterfaces())
    for (const CppMethod& m : itf.methods)
      if (std::string(m.name.begin(), m.name.end()) == operation) return std::string(itf.name.begin(), itf.name.end());
  return {};
}

TEST(StatusTable, ListsExactlyThePendingOperations) {
  const std::string pendingSource = Contents(ROB_PENDING_OPERATIONS_FILE);
  const std::string status = Contents(ROB_STATUS_FILE);
  ASSERT_FALSE(pendingSource.empty());
  ASSERT_FALSE(status.empty());
  // The leading \n admits only entries that start a line; the third argument is the key.
  const auto pending = Matches(pendingSource, std::regex(R"(\nROB_PENDING\(\s*\w+\s*,\s*\w+\s*,\s*(\w+)\s*,)"));
  const auto listed = Matches(status, std::regex(R"(\n\| `(\w+)` \| `(\w+)` \|)"));
  for (const auto& [operation, unused] : pending)
    EXPECT_TRUE(listed.count(operation)) << operation << " is a placeholder but not in the status table";
  for (const auto& [operation, itf] : listed) {
    EXPECT_TRUE(pending.count(operation)) << operation << " is in the status table but no placeholder any more";
    EXPECT_EQ(itf, DeclaringInterface(operation)) << operation;
  }
}

}  // namespace
}  // namespace rob::shell::testing
