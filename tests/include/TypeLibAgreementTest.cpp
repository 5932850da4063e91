// The compiled type library against the C++ declarations: the same identities,
// slot order, parameter types, field offsets and enumerator values, and the
// library and class entries that clients see.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DeclaredTypes.h"
#include "TypeLibReader.h"
#include "robkelvo/RobKelvo.h"

namespace rob::api_test {
namespace {

// The build copies the library next to the test program.
std::wstring TypeLibPath() {
  wchar_t path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring s(path, n);
  return s.substr(0, s.find_last_of(L"\\/") + 1) + L"RobKelvo.tlb";
}

const TypeLibrary& Library() {
  static const TypeLibrary lib = ReadTypeLibrary(TypeLibPath());
  return lib;
}

const TypeMap& Declared() {
  static const TypeMap types = DeclaredTypes();
  return types;
}

std::vector<std::string> DeclaredNames() {
  std::vector<std::string> names;
  for (const auto& [name, entry] : DeclaredTypes()) names.push_back(name);
  return names;
}

TEST(TypeLibrary, IsReadCompletely) { EXPECT_EQ(Library().error, ""); }

TEST(TypeLibrary, HasTheLibraryIdentityVersionAndLocale) {
  const LibraryInfo& lib = Library().library;
  EXPECT_EQ(lib.name, "ROBKELVOLib");
  EXPECT_EQ(lib.help, "RobKelvo 1.0 Type Library");
  EXPECT_EQ(lib.guid, GuidText(LIBID_ROBKELVOLib));
  EXPECT_EQ(lib.majorVersion, 1);
  EXPECT_EQ(lib.minorVersion, 0);
  EXPECT_EQ(lib.lcid, 0x409u);
  EXPECT_EQ(lib.syskind, sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32);
}

class DeclaredType : public ::testing::TestWithParam<std::string> {};

TEST_P(DeclaredType, IsDescribedAlikeByTheLibrary) {
  const TypeEntry& declared = Declared().at(GetParam());
  auto found = Library().types.find(GetParam());
  ASSERT_NE(found, Library().types.end()) << GetParam() << " is not in the type library";
  const TypeEntry& described = found->second;
  EXPECT_EQ(described.kind, declared.kind);
  EXPECT_EQ(described.guid, declared.guid);
  EXPECT_EQ(described.size, declared.size);
  EXPECT_EQ(described.base, declared.base);
  EXPECT_EQ(described.members, declared.members);
  EXPECT_EQ(described.methods, declared.methods);
}

INSTANTIATE_TEST_SUITE_P(EveryType, DeclaredType, ::testing::ValuesIn(DeclaredNames()),
                         [](const auto& info) { return info.param; });

TEST(TypeLibrary, HoldsNoTypeBeyondTheDeclaredOnesAndTheClasses) {
  for (const auto& [name, entry] : Library().types) {
    if (entry.kind == Kind::Class) continue;
    EXPECT_TRUE(Declared().count(name)) << name << " is not declared in C++";
  }
}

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

void PrintTo(const ExpectedClass& c, std::ostream* os) { *os << c.name; }

// The interfaces that every class entry after the first declares, in order.
std::vector<ClassEntry> CommonEntries(std::vector<ClassEntry> added) {
  std::vector<ClassEntry> list = {
      {"IRobKelvo", "default"},  {"IRobExecution", ""},          {"IRobHoldToRun", ""},
      {"IRobKelvoSymbolInfo", ""}, {"IRobKelvoSymbolSearch", ""}, {"IRobSubscribe", ""},
      {"IRobHelperBase", ""},    {"IRobModifyAllPositions", ""}, {"_IRobObjectEvents", "default source"},
      {"IRobKelvo2", ""}};
  list.insert(list.end(), added.begin(), added.end());
  return list;
}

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
  ASSERT_NE(found, Library().types.end()) << expected.name;
  EXPECT_EQ(found->second.kind, Kind::Class);
  EXPECT_EQ(found->second.guid, GuidText(*expected.clsid));
  EXPECT_EQ(found->second.help, std::string(expected.name) + " Class");
  EXPECT_EQ(found->second.interfaces, expected.interfaces);
}

INSTANTIATE_TEST_SUITE_P(SixClasses, ClassEntryOf, ::testing::ValuesIn(kClasses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TypeLibrary, HasExactlySixClasses) {
  int classes = 0;
  for (const auto& [name, entry] : Library().types) classes += entry.kind == Kind::Class;
  EXPECT_EQ(classes, 6);
}

}  // namespace
}  // namespace rob::api_test
