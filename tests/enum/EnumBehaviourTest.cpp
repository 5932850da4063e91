// What every enumerator does, whatever its record: paging, skipping, reset, clone,
// the generic sort and filter, GetItemArray and QueryInterface.
#include <gtest/gtest.h>

#include <climits>

#include "EnumTestSupport.h"

namespace rob::test {
namespace {

// Fixture for the typed tests: each body runs once for each traits type in AllInstances, with
// TypeParam naming the enumerator, its record and its string members. Records are made from number
// keys and compared as descriptions, so one expectation serves different record types.
template <class Traits>
class EnumBehaviour : public ::testing::Test {
 protected:
  using Enum = typename Traits::Enum;
  using Interface = typename Enum::Interface;
  using Record = typename Traits::Record;

  // Both ends are included: Expect(4, 5) describes two records and Expect(3, 3) one.
  static std::vector<std::string> Expect(int from, int to) { return DescribeKeys<Traits>(Keys(from, to)); }
};
TYPED_TEST_SUITE(EnumBehaviour, AllInstances, InstanceName);

TYPED_TEST(EnumBehaviour, EmptyEnumeratorIsValidAndEmpty) {
  auto e = MakeEnum<TypeParam>(0);
  ASSERT_TRUE(e);
  Fetched f = Next<TypeParam>(e.get(), 1);
  EXPECT_EQ(S_FALSE, f.hr);
  EXPECT_EQ(0u, f.count);
  // Skip reports whether it could move the full distance. With no records one step is too many,
  // but zero steps still succeed.
  EXPECT_EQ(S_FALSE, e->Skip(1));
  EXPECT_EQ(S_OK, e->Skip(0));
  EXPECT_EQ(S_OK, e->Sort(3));

  ComPtr<typename TestFixture::Interface> clone;
  ASSERT_EQ(S_OK, e->Clone(clone.out()));
  ASSERT_TRUE(clone);
  EXPECT_EQ(S_FALSE, Next<TypeParam>(clone.get(), 1).hr);
  LONG count = -1;
  EXPECT_EQ(S_OK, InternalOf(clone)->GetItemArray(&count, nullptr));
  EXPECT_EQ(0, count);
}

TYPED_TEST(EnumBehaviour, NeverInitialisedAnswersFail) {
  ComPtr<typename TestFixture::Enum> raw;
  // Create alone gives an object without an array. RemNext must then answer E_FAIL, which a caller
  // can tell from the S_FALSE of an initialised enumerator that has run out.
  ASSERT_EQ(S_OK, TestFixture::Enum::Create(raw));
  typename TestFixture::Record slot{};
  ULONG fetched = 7;
  EXPECT_EQ(E_FAIL, raw->RemNext(1, &slot, &fetched));
  EXPECT_EQ(E_FAIL, raw->RemNext(1, &slot, nullptr));
  // The pointer checks come first.
  EXPECT_EQ(E_POINTER, raw->RemNext(2, &slot, nullptr));
  EXPECT_EQ(E_POINTER, raw->RemNext(1, nullptr, &fetched));
}

// One RemNext call: array and fetched say whether the real pointer or null is passed for that
// argument.
struct PointerCase {
  ULONG count;
  bool array;
  bool fetched;
  HRESULT expected;
};

TYPED_TEST(EnumBehaviour, RemNextPointerRules) {
  const PointerCase cases[] = {
      {1, true, false, S_OK},       // one record needs no fetched count
      {2, true, false, E_POINTER},  // more than one does
      {0, true, false, E_POINTER},
      {1, false, true, E_POINTER},  // no array
      {0, false, true, E_POINTER},
      {0, true, true, S_OK},        // nothing asked, nothing fetched
  };
  for (const PointerCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "count " << c.count << " array " << c.array << " fetched " << c.fetched);
    auto e = MakeEnum<TypeParam>(5);
    typename TestFixture::Record slots[2]{};
    // The starting 99 matches no expected count, so the check below proves that RemNext wrote the
    // value. This matters most for count 0, where fetched must change from 99 to 0.
    ULONG fetched = 99;
    EXPECT_EQ(c.expected, e->RemNext(c.count, c.array ? slots : nullptr, c.fetched ? &fetched : nullptr));
    if (c.fetched && c.expected == S_OK) {
      EXPECT_EQ(c.count, fetched);
    }
    // Only a successful call fills slots. For {1, true, false} read is 1, and records 2 to 5 must
    // remain; for a refused call read is 0, and all five must remain.
    const int read = c.expected == S_OK ? static_cast<int>(c.count) : 0;
    for (int i = 0; i < read; ++i) {
      EXPECT_EQ(DescribeKey<TypeParam>(i + 1), Describe<TypeParam>(slots[i]));
      // The caller owns the strings of a fetched record and has to release them through the copy
      // policy, or they leak.
      TypeParam::Enum::CopyPolicy::Release(slots[i]);
    }
    // A refused call leaves the cursor where it was.
    EXPECT_EQ(TestFixture::Expect(read + 1, 5), ReadRest<TypeParam>(e.get()));
  }
}

// S_OK means the full count was delivered. Asking for 3 of 5 twice gives 3 with S_OK, then 2 with
// S_FALSE, so a reader must look at the count before taking S_FALSE to mean that nothing came.
TYPED_TEST(EnumBehaviour, PagesThroughFiveRecords) {
  auto e = MakeEnum<TypeParam>(5);
  Fetched first = Next<TypeParam>(e.get(), 3);
  EXPECT_EQ(S_OK, first.hr);
  EXPECT_EQ(3u, first.count);
  EXPECT_EQ(TestFixture::Expect(1, 3), first.records);

  Fetched second = Next<TypeParam>(e.get(), 3);
  EXPECT_EQ(S_FALSE, second.hr);
  EXPECT_EQ(2u, second.count);
  EXPECT_EQ(TestFixture::Expect(4, 5), second.records);

  Fetched third = Next<TypeParam>(e.get(), 3);
  EXPECT_EQ(S_FALSE, third.hr);
  EXPECT_EQ(0u, third.count);
}

TYPED_TEST(EnumBehaviour, SkipMovesTheCursor) {
  constexpr ULONG kAllOfThem = 0xFFFFFFFFu;  // the largest count a caller can ask for
  struct SkipCase {
    ULONG first, second;
    HRESULT firstHr, secondHr;
    int nextKey;  // 0: nothing left
  };
  // A skip past the end answers S_FALSE and leaves the cursor at the end: after 4 of 5, skipping 2
  // finds only one record, and nothing is left to read. The pair 1 then 0xFFFFFFFF guards the
  // arithmetic, because that sum wraps to 0 in 32 bits and would put the cursor back at the start.
  const SkipCase cases[] = {
      {2, 0, S_OK, S_OK, 3},    {0, 0, S_OK, S_OK, 1},       {5, 0, S_OK, S_OK, 0},
      {10, 0, S_FALSE, S_OK, 0}, {4, 2, S_OK, S_FALSE, 0},   {3, 1, S_OK, S_OK, 5},
      {kAllOfThem, 1, S_FALSE, S_FALSE, 0}, {1, kAllOfThem, S_OK, S_FALSE, 0},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "skip " << c.first << " then " << c.second);
    auto e = MakeEnum<TypeParam>(5);
    EXPECT_EQ(c.firstHr, e->Skip(c.first));
    EXPECT_EQ(c.secondHr, e->Skip(c.second));
    Fetched f = Next<TypeParam>(e.get(), 1);
    if (c.nextKey == 0) {
      EXPECT_EQ(S_FALSE, f.hr);
      EXPECT_EQ(0u, f.count);
    } else {
      EXPECT_EQ(S_OK, f.hr);
      EXPECT_EQ(TestFixture::Expect(c.nextKey, c.nextKey), f.records);
    }
  }
}

TYPED_TEST(EnumBehaviour, ResetAfterTheEndStartsAgain) {
  auto e = MakeEnum<TypeParam>(5);
  EXPECT_EQ(TestFixture::Expect(1, 5), ReadRest<TypeParam>(e.get()));
  EXPECT_EQ(S_OK, e->Reset());
  EXPECT_EQ(TestFixture::Expect(1, 5), ReadRest<TypeParam>(e.get()));
}

TYPED_TEST(EnumBehaviour, CloneKeepsThePositionAndIsIndependent) {
  auto source = MakeEnum<TypeParam>(5);
  // Moves the source off the start, so a clone that began at the first record would be noticed.
  ASSERT_EQ(2u, Next<TypeParam>(source.get(), 2).count);

  ComPtr<typename TestFixture::Interface> clone;
  ASSERT_EQ(S_OK, source->Clone(clone.out()));
  ASSERT_TRUE(clone);
  EXPECT_EQ(TestFixture::Expect(3, 4), Next<TypeParam>(clone.get(), 2).records);
  // Reading the clone did not move the source.
  EXPECT_EQ(TestFixture::Expect(3, 3), Next<TypeParam>(source.get(), 1).records);

  // The clone has records of its own: it outlives the source.
  source.Reset();
  EXPECT_EQ(TestFixture::Expect(5, 5), ReadRest<TypeParam>(clone.get()));
  // The arrow reaches the enumerator's own Reset, which rewinds the cursor; the dot call on source
  // above dropped the smart pointer's reference. Rewinding to record 1 shows that the clone copied
  // all five records and not just those after the cursor.
  EXPECT_EQ(S_OK, clone->Reset());
  EXPECT_EQ(TestFixture::Expect(1, 5), ReadRest<TypeParam>(clone.get()));
}

TYPED_TEST(EnumBehaviour, CloneNeedsAnOutPointer) {
  auto e = MakeEnum<TypeParam>(2);
  EXPECT_EQ(E_POINTER, e->Clone(nullptr));
}

TYPED_TEST(EnumBehaviour, CloneStartsUnfilteredAndReadsEverything) {
  auto e = MakeEnum<TypeParam>(3);
  EXPECT_EQ(S_OK, e->Filter(7));
  ComPtr<typename TestFixture::Interface> clone;
  ASSERT_EQ(S_OK, e->Clone(clone.out()));
  EXPECT_EQ(TestFixture::Expect(1, 3), ReadRest<TypeParam>(clone.get()));
}

TYPED_TEST(EnumBehaviour, RecordsHandedOutAreDeepCopies) {
  auto e = MakeEnum<TypeParam>(3);
  void* first = nullptr;
  // The pointer received is the enumerator's own array, lent and not copied, so nothing here may
  // free it.
  ASSERT_EQ(S_OK, InternalOf(e)->GetItemArray(nullptr, &first));
  auto* held = static_cast<typename TestFixture::Record*>(first);

  typename TestFixture::Record slot{};
  ASSERT_EQ(S_OK, e->RemNext(1, &slot, nullptr));
  // The string pointers are compared, not their text. Equal pointers would mean one string with
  // two owners, freed once by the caller and again by the enumerator.
  for (auto member : TypeParam::Strings()) EXPECT_NE(held[0].*member, slot.*member);
  TypeParam::Enum::CopyPolicy::Release(slot);
  // Freeing the copy left the enumerator's record intact.
  EXPECT_EQ(S_OK, e->Reset());
  EXPECT_EQ(TestFixture::Expect(1, 3), ReadRest<TypeParam>(e.get()));
}

TYPED_TEST(EnumBehaviour, GetItemArrayCountsAllRecordsWhereverTheCursorIs) {
  auto records = MakeRecords<TypeParam>(Keys(1, 5));
  // The address has to be noted before the build, because a successful build takes the records
  // over and leaves this array empty.
  auto* array = records.data();
  ComPtr<typename TestFixture::Interface> e;
  ASSERT_TRUE(RobEnumBuild<typename TestFixture::Enum>(records, e.out()).Succeeded());
  ASSERT_EQ(TestFixture::Expect(1, 5), ReadRest<TypeParam>(e.get()));

  auto internal = InternalOf(e);
  LONG count = -1;
  void* first = nullptr;
  EXPECT_EQ(S_OK, internal->GetItemArray(&count, &first));
  EXPECT_EQ(5, count);
  EXPECT_EQ(static_cast<void*>(array), first);  // the array handed over, not a copy
  // Set back to -1 so that the next call has to write the count itself; a leftover 5 would pass
  // unnoticed. Either out pointer may be null, and then only the other value is delivered.
  count = -1;
  EXPECT_EQ(S_OK, internal->GetItemArray(&count, nullptr));
  EXPECT_EQ(5, count);
  first = nullptr;
  EXPECT_EQ(S_OK, internal->GetItemArray(nullptr, &first));
  EXPECT_EQ(static_cast<void*>(array), first);
  EXPECT_EQ(S_OK, internal->GetItemArray(nullptr, nullptr));
}

TYPED_TEST(EnumBehaviour, FilterIsRecordedButReadsEverything) {
  for (int mode : {7, 0, -1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(mode);
    auto e = MakeEnum<TypeParam>(5);
    EXPECT_EQ(S_OK, e->UnFilter());  // also with no filter set
    EXPECT_EQ(S_OK, e->Filter(mode));
    // Asking for 10 of 5 reads everything in one call, which is why the result is S_FALSE although
    // all five records arrive.
    Fetched f = Next<TypeParam>(e.get(), 10);
    EXPECT_EQ(S_FALSE, f.hr);
    EXPECT_EQ(TestFixture::Expect(1, 5), f.records);
    EXPECT_EQ(S_OK, e->UnFilter());
    // The read above left the cursor at the end, so the rewind is needed before the records can be
    // compared again.
    EXPECT_EQ(S_OK, e->Reset());
    EXPECT_EQ(TestFixture::Expect(1, 5), ReadRest<TypeParam>(e.get()));
  }
}

TYPED_TEST(EnumBehaviour, GenericSortKeepsOrderAndCursor) {
  for (int mode : {0, 1, -1, 7, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(mode);
    auto e = MakeEnum<TypeParam>(5);
    // Two records are read first so that a sort which rewound or moved the cursor would change the
    // rest: it must still be 3 to 5. The Reset afterwards lets the whole order be checked.
    ASSERT_EQ(2u, Next<TypeParam>(e.get(), 2).count);
    EXPECT_EQ(S_OK, e->Sort(mode));
    EXPECT_EQ(TestFixture::Expect(3, 5), ReadRest<TypeParam>(e.get()));
    EXPECT_EQ(S_OK, e->Reset());
    EXPECT_EQ(TestFixture::Expect(1, 5), ReadRest<TypeParam>(e.get()));
  }
}

TYPED_TEST(EnumBehaviour, QueryInterfaceAnswersItsThreeIdentities) {
  auto e = MakeEnum<TypeParam>(1);
  const IID& own = TestFixture::Enum::InterfaceId();

  void* unknown = nullptr;
  ASSERT_EQ(S_OK, e->QueryInterface(IidOf<IUnknown>(), &unknown));
  EXPECT_EQ(static_cast<IUnknown*>(e.get()), unknown);
  // A successful QueryInterface hands out a reference, and each one is released here so that e
  // stays the only holder.
  static_cast<IUnknown*>(unknown)->Release();

  void* same = nullptr;
  ASSERT_EQ(S_OK, e->QueryInterface(own, &same));
  EXPECT_EQ(static_cast<void*>(e.get()), same);
  static_cast<IUnknown*>(same)->Release();

  auto internal = InternalOf(e);
  ASSERT_TRUE(internal);
  // One identity: IUnknown from either interface is the same pointer.
  void* unknownFromInternal = nullptr;
  ASSERT_EQ(S_OK, internal->QueryInterface(IidOf<IUnknown>(), &unknownFromInternal));
  // By now unknown is only an address, since its reference was released above. The comparison
  // still holds because e keeps the object alive.
  EXPECT_EQ(unknown, unknownFromInternal);
  static_cast<IUnknown*>(unknownFromInternal)->Release();
}

TYPED_TEST(EnumBehaviour, QueryInterfaceRefusesOtherIdentities) {
  auto e = MakeEnum<TypeParam>(1);
  // One list serves all the instances: the loop passes over the entry that is the tested
  // enumerator's own interface.
  const IID others[] = {IidOf<IClassFactory>(), IidOf<IRobEnumTaskPanel>(),
                        IidOf<IRobEnumKelvoExecStateChange>(), IidOf<IEnumRobModulePos>(),
                        IidOf<IEnumRobSymbol>()};
  for (const IID& iid : others) {
    if (iid == TestFixture::Enum::InterfaceId()) continue;
    // Starting from a junk pointer shows that a refusal writes null, so a caller that ignores the
    // result does not go on to use a stale pointer.
    void* out = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(E_NOINTERFACE, e->QueryInterface(iid, &out));
    EXPECT_EQ(nullptr, out);
  }
  EXPECT_EQ(E_POINTER, e->QueryInterface(IidOf<IUnknown>(), nullptr));
  // Refusals took no reference.
  EXPECT_EQ(2u, e->AddRef());
  EXPECT_EQ(1u, e->Release());
}

}  // namespace
}  // namespace rob::test
