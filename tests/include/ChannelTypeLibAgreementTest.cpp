// The channel family's compiled type library against the C++ declarations of
// RobChannel.h and RobTypes.h, through the same reader and model as the
// component's library.
#include <gtest/gtest.h>

#include <string>

#include "DeclaredTypes.h"
#include "TypeAgreement.h"
#include "TypeLibReader.h"
#include "robkelvo/RobChannel.h"
#include "robkelvo/RobKelvo.h"

namespace rob::api_test {
namespace {

// The file is read on the first call, and that one result is shared by the tests below.
const TypeLibrary& Library() {
  static const TypeLibrary lib = ReadTypeLibrary(BesideTheProgram(L"RobChannel.tlb"));
  return lib;
}

// Built on first use, which comes when gtest generates the test parameters, before the first test
// body runs.
const TypeMap& Declared() {
  static const TypeMap types = DeclaredChannelTypes();
  return types;
}

TEST(ChannelTypeLibrary, IsReadCompletely) { EXPECT_EQ(Library().error, ""); }

TEST(ChannelTypeLibrary, HasTheLibraryIdentityVersionAndLocale) {
  ExpectLibraryEntry(Library().library, "ROBCHANNELLib", "RobChannel 1.0 Type Library", LIBID_ROBCHANNELLib);
}

TEST(ChannelTypeLibrary, IsNotTheComponentsLibrary) {
  EXPECT_NE(Library().library.guid, GuidText(LIBID_ROBKELVOLib));
}

class DeclaredChannelType : public ::testing::TestWithParam<std::string> {};

TEST_P(DeclaredChannelType, IsDescribedAlikeByTheLibrary) { ExpectDescribedAlike(Declared(), Library(), GetParam()); }

// The names come from the declared model, so a declared type that the library lacks still gets a
// test of its own.
INSTANTIATE_TEST_SUITE_P(EveryType, DeclaredChannelType, ::testing::ValuesIn(NamesOf(Declared())),
                         [](const auto& info) { return info.param; });

// The reverse direction: the parameterized test starts from declared names and would not notice an
// extra type in the library.
TEST(ChannelTypeLibrary, HoldsNoTypeBeyondTheDeclaredOnes) {
  ExpectNothingUndeclared(Declared(), Library());
  for (const auto& [name, entry] : Library().types) EXPECT_NE(entry.kind, Kind::Class) << name;
}

}  // namespace
}  // namespace rob::api_test
