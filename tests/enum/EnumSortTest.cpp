// Sort: Batcher's merge-exchange network over the records, with test orderings.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "EnumTestSupport.h"
#include "enum/RobMergeExchange.h"

namespace rob::test {
namespace {

// Finds every pair out of order, so Sort exchanges every pair the network visits.
template <class T>
struct EveryPairOutOfOrder {
  static bool OutOfOrder(int, const T&, const T&) { return true; }
};

// Orders by key, ascending for mode 0 and descending for any other mode.
template <class Traits>
struct ByKey {
  static bool OutOfOrder(int mode, const typename Traits::Record& a, const typename Traits::Record& b) {
    return mode == 0 ? Traits::Key(a) > Traits::Key(b) : Traits::Key(a) < Traits::Key(b);
  }
};

template <class Traits, template <class> class Compare>
using SortedEnum = RobEnum<typename Traits::Enum::Interface, RobIidPtr<typename Traits::Enum::Interface>,
                           typename Traits::Record, typename Traits::Enum::CopyPolicy,
                           Compare<typename Traits::Record>, _RobFilter<typename Traits::Record>>;

template <class Traits>
struct ByKeyOf {
  template <class T>
  using type = ByKey<Traits>;
};

template <class Traits>
class EnumSort : public ::testing::Test {};
TYPED_TEST_SUITE(EnumSort, AllInstances, InstanceName);

struct ExchangeCase {
  int count;
  std::vector<int> after;  // the keys 1..count after one Sort
};

// The exchange network for n records (Knuth's p, q, r, d; pairs (i, i+d) with
// i AND p = r), every pair out of order:
//   n=2: p=1: d=1 r=0: (0,1)                         1 2   -> 2 1
//   n=3: p=2: d=2 r=0: (0,2)                         1 2 3 -> 3 2 1
//        p=1: d=1 r=0: (0,1)                               -> 2 3 1
//             d=1 r=1: (1,2)                               -> 2 1 3
//   n=4: p=2: d=2 r=0: (0,2) (1,3)                   1 2 3 4 -> 3 4 1 2
//        p=1: d=1 r=0: (0,1) (2,3)                           -> 4 3 2 1
//             d=1 r=1: (1,2)                                 -> 4 2 3 1
//   n=5: p=4: d=4 r=0: (0,4)                         1 2 3 4 5 -> 5 2 3 4 1
//        p=2: d=2 r=0: (0,2) (1,3)                             -> 3 4 5 2 1
//             d=2 r=2: (2,4)                                   -> 3 4 1 2 5
//        p=1: d=1 r=0: (0,1) (2,3)                             -> 4 3 2 1 5
//             d=3 r=1: (1,4)                                   -> 4 5 2 1 3
//             d=1 r=1: (1,2) (3,4)                             -> 4 2 5 3 1
const ExchangeCase kExchangeCases[] = {
    {0, {}}, {1, {1}}, {2, {2, 1}}, {3, {2, 1, 3}}, {4, {4, 2, 3, 1}}, {5, {4, 2, 5, 3, 1}},
};

TYPED_TEST(EnumSort, ExchangesEveryVisitedPairByteForByte) {
  using Enum = SortedEnum<TypeParam, EveryPairOutOfOrder>;
  using Record = typename TypeParam::Record;
  for (const ExchangeCase& c : kExchangeCases) {
    SCOPED_TRACE(c.count);
    auto e = MakeEnum<TypeParam, Enum>(c.count);
    void* first = nullptr;
    ASSERT_EQ(S_OK, InternalOf(e)->GetItemArray(nullptr, &first));
    auto* records = static_cast<Record*>(first);
    std::vector<BSTR> stringsBefore;
    for (int i = 0; i < c.count; ++i) stringsBefore.push_back(records[i].*TypeParam::Strings()[0]);

    EXPECT_EQ(S_OK, e->Sort(0));
    EXPECT_EQ(DescribeKeys<TypeParam>(c.after), ReadRest<TypeParam>(e.get()));
    // The records moved whole: the same strings, at their new places, none duplicated.
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(stringsBefore[c.after[i] - 1], records[i].*TypeParam::Strings()[0]);
    }
  }
}

TYPED_TEST(EnumSort, LeavesTheCursorWhereItWas) {
  using Enum = SortedEnum<TypeParam, EveryPairOutOfOrder>;
  auto e = MakeEnum<TypeParam, Enum>(4);
  ASSERT_EQ(1u, Next<TypeParam>(e.get(), 1).count);
  EXPECT_EQ(S_OK, e->Sort(5));
  // 4 2 3 1 after the sort; the cursor still points at the second place.
  EXPECT_EQ(DescribeKeys<TypeParam>({2, 3, 1}), ReadRest<TypeParam>(e.get()));
}

TYPED_TEST(EnumSort, AnOrderingSortsRandomInputsOfEveryLength) {
  using Enum = SortedEnum<TypeParam, ByKeyOf<TypeParam>::template type>;
  std::mt19937 random(20240611);
  for (int n = 1; n <= 20; ++n) {
    for (int trial = 0; trial < 8; ++trial) {
      std::vector<int> keys(n);
      std::uniform_int_distribution<int> pick(0, trial % 2 ? n / 2 : 1000);  // with and without repeats
      for (int& k : keys) k = pick(random);
      for (int mode : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "n " << n << " trial " << trial << " mode " << mode);
        auto e = MakeEnum<TypeParam, Enum>(keys);
        EXPECT_EQ(S_OK, e->Sort(mode));
        std::vector<int> sorted = keys;
        if (mode == 0) {
          std::sort(sorted.begin(), sorted.end());
        } else {
          std::sort(sorted.rbegin(), sorted.rend());
        }
        EXPECT_EQ(DescribeKeys<TypeParam>(sorted), ReadRest<TypeParam>(e.get()));
      }
    }
  }
}

// The zero-one principle: a comparison network sorts every input if and only if it
// sorts every input of zeros and ones, so this checks the network for n up to 16.
TEST(MergeExchange, SortsEveryZeroOneInputUpToSixteen) {
  for (std::size_t n = 0; n <= 16; ++n) {
    for (unsigned bits = 0; bits < (1u << n); ++bits) {
      std::vector<int> v(n);
      for (std::size_t i = 0; i < n; ++i) v[i] = (bits >> i) & 1;
      RobMergeExchange(
          n, [&](std::size_t i, std::size_t j) { return v[i] > v[j]; },
          [&](std::size_t i, std::size_t j) { std::swap(v[i], v[j]); });
      ASSERT_TRUE(std::is_sorted(v.begin(), v.end())) << "n " << n << " input " << bits;
    }
  }
}

TEST(MergeExchange, VisitsOnlyPairsInIncreasingIndexOrder) {
  for (std::size_t n = 0; n <= 40; ++n) {
    std::size_t visits = 0;
    RobMergeExchange(
        n,
        [&](std::size_t i, std::size_t j) {
          EXPECT_LT(i, j);
          EXPECT_LT(j, n);
          ++visits;
          return false;
        },
        [&](std::size_t, std::size_t) { ADD_FAILURE() << "nothing was out of order"; });
    if (n < 2) {
      EXPECT_EQ(0u, visits);
    }
  }
}

}  // namespace
}  // namespace rob::test
