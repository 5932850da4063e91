// The IID_ constants of the public interfaces, which portable client code names
// as Windows code does: each is the interface's declared identity, usable in
// constant expressions. (IdentityTest checks that no two identities are the same.)
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GuidText.h"
#include "PublicInterfaceList.h"
#include "rob/guid.h"

namespace rob::api_test {
namespace {

struct IidConstant {
  const char* name;
  const IID* constant;  // IID_<name>
  const IID* declared;  // rob::InterfaceId<name>::value
};

void PrintTo(const IidConstant& c, std::ostream* os) { *os << c.name; }

#define ROB_IID_CONSTANT_ROW(Itf) IidConstant{#Itf, &IID_##Itf, &rob::InterfaceId<Itf>::value},
const std::vector<IidConstant> kConstants = {ROB_EACH_PUBLIC_INTERFACE(ROB_IID_CONSTANT_ROW)};
#undef ROB_IID_CONSTANT_ROW

// Constants in the C++17 sense: a client may use them where a constant is needed.
#define ROB_IID_IS_CONSTANT(Itf) static_assert(IID_##Itf.Data1 == rob::InterfaceId<Itf>::value.Data1);
ROB_EACH_PUBLIC_INTERFACE(ROB_IID_IS_CONSTANT)
#undef ROB_IID_IS_CONSTANT

class IidConstantTest : public ::testing::TestWithParam<IidConstant> {};

TEST_P(IidConstantTest, IsTheInterfacesDeclaredIdentity) {
  const IidConstant& row = GetParam();
  EXPECT_EQ(std::memcmp(row.constant, row.declared, sizeof(IID)), 0)
      << GuidText(*row.constant) << " against " << GuidText(*row.declared);
}

INSTANTIATE_TEST_SUITE_P(EveryPublicInterface, IidConstantTest, ::testing::ValuesIn(kConstants),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rob::api_test
