// The compiled type library against the C++ declarations: the same identities,
// slot order, parameter types, field offsets and enumerator values, and the
// library and class entries that clients see.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DeclaredTypes.h"
#include "TypeAgreement.h"
#include "TypeLibReader.h"
#include "robkelvo/RobKelvo.h"

namespace rob::api_test {
namespace {

// The file is read once, on first use, and the tests share the result. A failed read does not
// throw here: it leaves its message in error and whatever types were read before it.
const TypeLibrary& Library() {
  static const TypeLibrary lib = ReadTypeLibrary(BesideTheProgram(L"RobKelvo.tlb"));
  return lib;
}

// Held in a function because the list of test parameters below needs it before the first test
// runs.
const TypeMap& Declared() {
  static const TypeMap types = DeclaredTypes();
  return types;
}

// Tests that look only for absent or surplus types also pass on an empty library, so a read that
// stopped early has to fail here.
TEST(TypeLibrary, IsReadCompletely) { EXPECT_EQ(Library().error, ""); }

TEST(TypeLibrary, HasTheLibraryIdentityVersionAndLocale) {
  ExpectLibraryEntry(Library().library, "ROBKELVOLib", "RobKelvo 1.0 Type Library", LIBID_ROBKELVOLib);
}

class DeclaredType : public ::testing::TestWithParam<std::string> {};

TEST_P(DeclaredType, IsDescribedAlikeByTheLibrary) { ExpectDescribedAlike(Declared(), Library(), GetParam()); }

// Parameters come from the C++ side, so a type that the library lacks fails under its own name
// instead of dropping out of the run.
INSTANTIATE_TEST_SUITE_P(EveryType, DeclaredType, ::testing::ValuesIn(NamesOf(Declared())),
                         [](const auto& info) { return info.param; });

TEST(TypeLibrary, HoldsNoTypeBeyondTheDeclaredOnesAndTheClasses) { ExpectNothingUndeclared(Declared(), Library()); }

TEST(TypeLibrary, LeavesOutTheChannelFamilyAndTheInternalInterfaces) {
  for (const char* name : {"IRobResultSink", "IRobEventSink", "IRobChannelErrorInfo", "IRobControllerChannel",
                           "IRobChannelFactory", "RobOutParams", "IRobBase", "IRobEnumInternal"})
    EXPECT_FALSE(Library().types.count(name)) << name;
}

struct ExpectedClass {
  const char* name;
  const CLSID* clsid;
  std::vector<ClassEntry> interfaces;
};

// GoogleTest finds this by argument type and prints the class name in place of the raw bytes of
// the struct.
void PrintTo(const ExpectedClass& c, std::ostream* os) { *os << c.name; }

// The interfaces that every class entry after the first declares, in order.
std::vector<ClassEntry> CommonEntries(std::vector<ClassEntry> added) {
  // Order counts, since the lists are compared element by element. RobKelvo2 adds nothing and has
  // these ten entries; RobKelvo4 appends two and has twelve.
  std::vector<ClassEntry> list = {
      {"IRobKelvo", "default"},  {"IRobExecution", ""},          {"IRobHoldToRun", ""},
      {"IRobKelvoSymbolInfo", ""}, {"IRobKelvoSymbolSearch", ""}, {"IRobSubscribe", ""},
      {"IRobHelperBase", ""},    {"IRobModifyAllPositions", ""}, {"_IRobObjectEvents", "default source"},
      {"IRobKelvo2", ""}};
  list.insert(list.end(), added.begin(), added.end());
  return list;
}

// The first class is spelled out because its order differs: it has the same fifteen interfaces as
// RobKelvo6, but each numbered successor follows its predecessor directly.
const ExpectedClass kClasses[] = {
    {"RobKelvo", &CLSID_RobKelvo,
     {{"IRobKelvo", "default"}, {"IRobKelvo2", ""}, {"IRobKelvo3", ""}, {"IRobExecution", ""},
      {"IRobExecution2", ""}, {"IRobExecution3", ""}, {"IRobHoldToRun", ""}, {"IRobKelvoSymbolInfo", ""},
      {"IRobKelvoSymbolInfo2", ""}, {"IRobKelvoSymbolSearch", ""}, {"IRobKelvoSymbolSearch2", ""},
      {"IRobSubscribe", ""}, {"IRobHelperBase", ""}, {"IRobModifyAllPositions", ""},
      {"_IRobObjectEvents", "default source"}}},
    {"RobKelvo2", &CLSID_RobKelvo2, CommonEntries({})},
    {"RobKelvo3", &CLSID_RobKelvo3, CommonEntries({{"IRobExecution2", ""}})},
    {"RobKelvo4", &CLSID_RobKelvo4, CommonEntries({{"IRobExecution2", ""}, {"IRobKelvoSymbolSearch2", ""}})},
    {"RobKelvo5", &CLSID_RobKelvo5,
     CommonEntries({{"IRobExecution2", ""}, {"IRobKelvoSymbolSearch2", ""}, {"IRobExecution3", ""}})},
    {"RobKelvo6", &CLSID_RobKelvo6,
     CommonEntries({{"IRobExecution2", ""}, {"IRobKelvoSymbolSearch2", ""}, {"IRobExecution3", ""},
                    {"IRobKelvo3", ""}, {"IRobKelvoSymbolInfo2", ""}})},
};

class ClassEntryOf : public ::testing::TestWithParam<ExpectedClass> {};

TEST_P(ClassEntryOf, HasItsIdentityHelpStringAndInterfacesInOrder) {
  const ExpectedClass& expected = GetParam();
  auto found = Library().types.find(expected.name);
  // ASSERT leaves the test at once, so found is not dereferenced when the class is absent.
  ASSERT_NE(found, Library().types.end()) << expected.name;
  EXPECT_EQ(found->second.kind, Kind::Class);
  EXPECT_EQ(found->second.guid, GuidText(*expected.clsid));
  EXPECT_EQ(found->second.help, std::string(expected.name) + " Class");
  EXPECT_EQ(found->second.interfaces, expected.interfaces);
}

INSTANTIATE_TEST_SUITE_P(SixClasses, ClassEntryOf, ::testing::ValuesIn(kClasses),
                         [](const auto& info) { return std::string(info.param.name); });

// ExpectNothingUndeclared skips classes and the table above looks up only the names it knows, so a
// seventh class would show only in this count.
TEST(TypeLibrary, HasExactlySixClasses) {
  int classes = 0;
  for (const auto& [name, entry] : Library().types) classes += entry.kind == Kind::Class;
  EXPECT_EQ(classes, 6);
}

}  // namespace
}  // namespace rob::api_test
