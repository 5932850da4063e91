// The template over the symbol record and interface with stand-in policies: a copy
// of the two names only (records here have no property block) and a comparison
// that finds every pair out of order. The symbol enumerator's own policies are
// tested with the symbols (tests/symbols) and in the typed suites here.
#include <gtest/gtest.h>

#include "EnumTestSupport.h"

namespace rob::test {
namespace {

static_assert(RobEnumRecord<RobSymbol>);

struct NamesOnlyCopy : RobStringRecordCopy<RobSymbol, &RobSymbol::symbolURL, &RobSymbol::name> {};

// What the symbol ordering's comparison does today: every pair out of order.
struct EveryPairOutOfOrder {
  static bool OutOfOrder(int, const RobSymbol&, const RobSymbol&) { return true; }
};

using SymbolEnum = RobEnum<IEnumRobSymbol, RobIidPtr<IEnumRobSymbol>, RobSymbol, NamesOnlyCopy, EveryPairOutOfOrder,
                           _RobFilter<RobSymbol>, RobMultiThreadModel>;

struct SymbolTraits {
  using Enum = SymbolEnum;
  using Record = RobSymbol;
  static Record Make(int key) {
    Record r{};
    r.symbolURL = MakeBstr("U" + std::to_string(key)).Detach();
    r.name = MakeBstr("N" + std::to_string(key)).Detach();
    r.props.Type = static_cast<RobSymbolType>(key % 3);
    r.props.named = key % 2;
    return r;
  }
  static std::vector<BSTR Record::*> Strings() { return {&Record::symbolURL, &Record::name}; }
  static std::string Plain(const Record& r) {
    return std::to_string(static_cast<int>(r.props.Type)) + "," + std::to_string(r.props.named);
  }
};

TEST(EnumSymbolShape, ReadsClonesAndSortsSymbols) {
  auto e = MakeEnum<SymbolTraits>(3);
  ASSERT_TRUE(e);
  ASSERT_EQ(S_OK, e->Sort(0));
  // Three records a, b, c come out as b, a, c.
  EXPECT_EQ(DescribeKeys<SymbolTraits>({2, 1, 3}), ReadRest<SymbolTraits>(e.get()));
  ComPtr<IEnumRobSymbol> clone;
  ASSERT_EQ(S_OK, e->Reset());
  ASSERT_EQ(S_OK, e->Skip(1));
  ASSERT_EQ(S_OK, e->Clone(clone.out()));
  EXPECT_EQ(DescribeKeys<SymbolTraits>({1, 3}), ReadRest<SymbolTraits>(clone.get()));
  ComPtr<IRobEnumInternal> internal;
  EXPECT_EQ(S_OK, clone.As(internal));
}

}  // namespace
}  // namespace rob::test
