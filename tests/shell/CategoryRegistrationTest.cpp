// Component categories of a class, written below a scratch key that stands for
// the classes root. The public classes have none; the writer is tested with a
// list of its own.
#include <gtest/gtest.h>

#include <array>

#include "robkelvo/RobKelvo.h"
#include "shell/module/CategoryRegistration.h"
#include "shell/module/PublicClasses.h"
#include "tests/shell/RegistryProbe.h"

namespace rob::shell::testing {
namespace {

constexpr std::array<GUID, 2> kCategories{rob::MakeGuid("40fc6ed4-2438-11cf-a3db-080036f12502"),
                                          rob::MakeGuid("40fc6ed5-2438-11cf-a3db-080036f12502")};

std::wstring CategoryKey(const GUID& category) {
  return L"CLSID\\" + Braced(CLSID_RobKelvo) + L"\\Implemented Categories\\" + Braced(category);
}

TEST(CategoryRegistration, EmptyListWritesAndRemovesNothing) {
  ScratchKey scratch(L"Categories");
  EXPECT_EQ(RegisterCategories(scratch.get(), CLSID_RobKelvo, {}), S_OK);
  EXPECT_FALSE(KeyExists(scratch.get(), L"CLSID"));
  EXPECT_EQ(UnregisterCategories(scratch.get(), CLSID_RobKelvo, {}), S_OK);
}

TEST(CategoryRegistration, ListedCategoriesComeAndGo) {
  ScratchKey scratch(L"Categories");
  ASSERT_EQ(RegisterCategories(scratch.get(), CLSID_RobKelvo, kCategories), S_OK);
  for (const GUID& category : kCategories) EXPECT_TRUE(KeyExists(scratch.get(), CategoryKey(category)));
  ASSERT_EQ(UnregisterCategories(scratch.get(), CLSID_RobKelvo, std::span<const GUID>(kCategories).first(1)), S_OK);
  EXPECT_FALSE(KeyExists(scratch.get(), CategoryKey(kCategories[0])));
  EXPECT_TRUE(KeyExists(scratch.get(), CategoryKey(kCategories[1])));
  // Removing what is already gone, or from a class without categories, succeeds.
  EXPECT_EQ(UnregisterCategories(scratch.get(), CLSID_RobKelvo, kCategories), S_OK);
  EXPECT_EQ(UnregisterCategories(scratch.get(), CLSID_RobKelvo2, kCategories), S_OK);
  EXPECT_FALSE(KeyExists(scratch.get(), CategoryKey(kCategories[1])));
}

TEST(CategoryRegistration, PublicClassesDeclareNone) {
  for (const com::ClassEntry& entry : kPublicClasses) EXPECT_TRUE(entry.categories.empty());
}

}  // namespace
}  // namespace rob::shell::testing
