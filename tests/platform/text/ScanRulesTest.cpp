// The scanner against its rule table, in both forms: the checked literal
// (interpreted) and L"..."_scan (compiled).
#include <gtest/gtest.h>

#include <string>

#include "ScanRuleTable.h"

namespace rob::text::testing {
namespace {

class ScanRules : public ::testing::TestWithParam<ScanCase> {};

void ExpectCase(const ScanCase& c, ScanFunction scan) {
  auto slots = NewSlots();
  EXPECT_EQ(scan(c.input, *slots), c.result) << "format " << ::testing::PrintToString(std::wstring(c.row.format));
  EXPECT_EQ(Render(c.row.format, *slots), c.targets);
}

TEST_P(ScanRules, Interpreted) { ExpectCase(GetParam(), GetParam().row.scan); }

TEST_P(ScanRules, Compiled) { ExpectCase(GetParam(), GetParam().row.compiled); }

INSTANTIATE_TEST_SUITE_P(Table, ScanRules, ::testing::ValuesIn(ScanRuleCases()),
                         [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rob::text::testing
