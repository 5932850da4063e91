// The symbol enumerator: deep copies that outlive it, clones, the order of Sort
// (by name, then URL, by character codes, the same for every mode) and the filter
// that keeps every record. The template's common behaviour is tested over every
// instance in tests/enum.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "SymbolTestSupport.h"
#include "enum/RobEnumBuild.h"
#include "symbols/SymbolEnum.h"

namespace rob::symbols::test {
namespace {

using Records = RobEnumBuilder<CRobEnumSymbol>::Records;

// Platform memory: the enumerator frees with it.
RobSymbol Symbol(const std::wstring& name, const std::wstring& url, const std::wstring& module = L"") {
  const std::wstring text = name + L";" + url + L";MOD;1;0;0;0;0;0;0;" + module + L";5;0;9;";
  const wchar_t* cursor = text.data();
  RobSymbol s{};
  EXPECT_EQ(S_OK, CRobSymbolUtils().ParseSymbol(15, 1, &cursor, text.data() + text.size(), &s));
  return s;
}

ComPtr<IEnumRobSymbol> Build(std::vector<RobSymbol> symbols) {
  Records records;
  EXPECT_EQ(S_OK, records.Allocate(static_cast<long long>(symbols.size())));
  for (std::size_t i = 0; i < symbols.size(); ++i) records[i] = symbols[i];
  ComPtr<IEnumRobSymbol> e;
  EXPECT_TRUE(RobEnumBuild<CRobEnumSymbol>(records, e.out()).Succeeded());
  return e;
}

// name|URL of every record from the cursor on.
std::vector<std::string> ReadAll(IEnumRobSymbol* e) {
  std::vector<std::string> out;
  RobSymbol s{};
  while (e->RemNext(1, &s, nullptr) == S_OK) {
    out.push_back(Ascii(s.name) + "|" + Ascii(s.symbolURL));
    _RobCopyRobSymbol::Release(s);
  }
  return out;
}

TEST(SymbolEnum, SortsByNameThenUrlByCharacterCodesInEveryMode) {
  for (int mode : {0, 1, -1, 7, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(mode);
    auto e = Build({Symbol(L"b", L"U2"), Symbol(L"a", L"U9"), Symbol(L"B", L"U1"), Symbol(L"a", L"U10"),
                    Symbol(L"ab", L"U0"), Symbol(L"_x", L"U3"), Symbol(L"a", L"U1")});
    EXPECT_EQ(S_OK, e->Sort(mode));
    // "B" (66) < "_" (95) < "a" (97); "a" before "ab"; among the "a", "U1" < "U10" < "U9".
    const std::vector<std::string> sorted = {"B|U1", "_x|U3", "a|U1", "a|U10", "a|U9", "ab|U0", "b|U2"};
    EXPECT_EQ(sorted, ReadAll(e.get()));
  }
}

TEST(SymbolEnum, SortKeepsTheCursorAndHandlesMissingNames) {
  std::vector<RobSymbol> symbols = {Symbol(L"c", L"U"), Symbol(L"b", L"U"), Symbol(L"a", L"U"), RobSymbol{}};
  auto e = Build(symbols);
  ASSERT_EQ(S_OK, e->Skip(1));
  EXPECT_EQ(S_OK, e->Sort(0));
  // A record without name or URL sorts first; the cursor still stands at place 2.
  EXPECT_EQ((std::vector<std::string>{"a|U", "b|U", "c|U"}), ReadAll(e.get()));
  EXPECT_EQ(S_OK, e->Reset());
  EXPECT_EQ((std::vector<std::string>{"<null>|<null>", "a|U", "b|U", "c|U"}), ReadAll(e.get()));
}

TEST(SymbolEnum, SortOfAnOrderedListChangesNothing) {
  auto e = Build({Symbol(L"a", L"U"), Symbol(L"b", L"U"), Symbol(L"c", L"U"), Symbol(L"d", L"U")});
  EXPECT_EQ(S_OK, e->Sort(3));
  EXPECT_EQ((std::vector<std::string>{"a|U", "b|U", "c|U", "d|U"}), ReadAll(e.get()));
}

TEST(SymbolEnum, DeepCopiesOutliveTheEnumerator) {
  auto e = Build({Symbol(L"m1", L"U1", L"F1.mod"), Symbol(L"m2", L"U2", L"F2.mod"), Symbol(L"m3", L"U3", L"F3")});
  RobSymbol two[2]{};
  ULONG fetched = 0;
  ASSERT_EQ(S_OK, e->RemNext(2, two, &fetched));
  ASSERT_EQ(2u, fetched);
  _RobCopyRobSymbol::Release(two[0]);
  // Releasing a copy did not disturb the enumerator's records.
  RobSymbol third{};
  ASSERT_EQ(S_OK, e->RemNext(1, &third, nullptr));
  EXPECT_EQ("F3", Ascii(third.props.pProps->Module.filnam));
  e.Reset();  // the enumerator and its records are gone
  EXPECT_EQ("m2", Ascii(two[1].name));
  EXPECT_EQ("F2.mod", Ascii(two[1].props.pProps->Module.filnam));
  EXPECT_EQ(9u, two[1].props.pProps->Module.change_count);
  EXPECT_EQ("U3", Ascii(third.symbolURL));
  _RobCopyRobSymbol::Release(two[1]);
  _RobCopyRobSymbol::Release(third);
}

TEST(SymbolEnum, CloneHasCopiesOfItsOwn) {
  auto e = Build({Symbol(L"a", L"U1", L"F1"), Symbol(L"b", L"U2", L"F2")});
  ASSERT_EQ(S_OK, e->Skip(1));
  ComPtr<IEnumRobSymbol> clone;
  ASSERT_EQ(S_OK, e->Clone(clone.out()));
  ComPtr<IRobEnumInternal> mine, its;
  ASSERT_EQ(S_OK, e.As(mine));
  ASSERT_EQ(S_OK, clone.As(its));
  void* a = nullptr;
  void* b = nullptr;
  mine->GetItemArray(nullptr, &a);
  its->GetItemArray(nullptr, &b);
  auto* source = static_cast<RobSymbol*>(a);
  auto* copies = static_cast<RobSymbol*>(b);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(source[i].name, copies[i].name);
    EXPECT_NE(source[i].props.pProps, copies[i].props.pProps);
    EXPECT_NE(source[i].props.pProps->Module.filnam, copies[i].props.pProps->Module.filnam);
  }
  e.Reset();
  mine.Reset();
  EXPECT_EQ((std::vector<std::string>{"b|U2"}), ReadAll(clone.get()));
}

TEST(SymbolEnum, FilterKeepsEveryRecord) {
  auto e = Build({Symbol(L"a", L"U"), Symbol(L"b", L"U"), Symbol(L"c", L"U"), Symbol(L"d", L"U")});
  const std::vector<std::string> all = {"a|U", "b|U", "c|U", "d|U"};
  EXPECT_EQ(S_OK, e->Filter(5));
  std::vector<RobSymbol> ten(10);
  ULONG fetched = 0;
  EXPECT_EQ(S_FALSE, e->RemNext(10, ten.data(), &fetched));
  EXPECT_EQ(4u, fetched);
  for (ULONG i = 0; i < fetched; ++i) _RobCopyRobSymbol::Release(ten[i]);
  EXPECT_EQ(S_OK, e->UnFilter());
  EXPECT_EQ(S_OK, e->Reset());
  EXPECT_EQ(all, ReadAll(e.get()));
  EXPECT_TRUE(_RobFilterRobSymbol::Passes(5, RobSymbol{}));
}

}  // namespace
}  // namespace rob::symbols::test
