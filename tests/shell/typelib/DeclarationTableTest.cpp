// The declaration tables against the C++ headers themselves (every lane): each
// interface's operations sit in consecutive slots right after its base's, in the
// listed order, so a missing, extra or moved operation shows here as well as in
// the type library comparison.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/shell/typelib/CppDeclarations.h"

namespace rob::shell::testing {
namespace {

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(DeclarationTable, OperationsFillConsecutiveSlotsAfterTheBase) {
  for (const CppInterface& itf : CppInterfaces()) {
    const std::ptrdiff_t first = InheritedSlots(itf);
    ASSERT_GE(first, 3) << Narrow(itf.name) << ": its base " << Narrow(itf.baseName) << " is not in the table";
    ASSERT_FALSE(itf.methods.empty()) << Narrow(itf.name);
    for (std::size_t i = 0; i < itf.methods.size(); ++i)
      EXPECT_EQ(itf.methods[i].slot, first + static_cast<std::ptrdiff_t>(i))
          << Narrow(itf.name) << "::" << Narrow(itf.methods[i].name);
  }
}

TEST(DeclarationTable, NamesAndIdentitiesAreUnique) {
  std::set<std::wstring> interfaces;
  std::set<std::wstring> records;
  std::set<std::wstring> enums;
  for (const CppInterface& itf : CppInterfaces()) {
    EXPECT_TRUE(interfaces.insert(itf.name).second) << Narrow(itf.name);
    for (const CppInterface& other : CppInterfaces()) {
      if (&other != &itf) {
        EXPECT_FALSE(IsEqualIID(*other.iid, *itf.iid)) << Narrow(itf.name);
      }
    }
  }
  for (const CppRecord& r : CppRecords()) EXPECT_TRUE(records.insert(r.name).second) << Narrow(r.name);
  for (const CppEnum& e : CppEnums()) {
    EXPECT_TRUE(enums.insert(e.name).second) << Narrow(e.name);
    EXPECT_EQ(e.size, 4u) << Narrow(e.name) << " is not a 32-bit enumeration";
  }
}

TEST(DeclarationTable, UnionFieldsAllStartAtZero) {
  for (const CppRecord& r : CppRecords()) {
    if (!r.isUnion) continue;
    for (const CppField& f : r.fields) EXPECT_EQ(f.offset, 0u) << Narrow(r.name) << "." << Narrow(f.name);
  }
}

}  // namespace
}  // namespace rob::shell::testing
