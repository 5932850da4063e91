// What the enumerator does when a record cannot be copied: RemNext, Clone and
// copy-mode initialisation free everything they made and report E_OUTOFMEMORY.
#include <gtest/gtest.h>

#include <set>

#include "EnumTestSupport.h"
#include "rob/ModuleLock.h"

namespace rob::test {
namespace {

// The record's own copy policy, failing at the copy numbered failAt (0 first) as a
// failed allocation does: nothing duplicated, the destination's strings null. It
// also keeps the first string of every copy it made until that copy is released,
// so a test sees what was not freed on every lane.
template <class Traits>
struct FailingCopy {
  using Real = typename Traits::Enum::CopyPolicy;
  using Record = typename Traits::Record;
  static inline int failAt = -1;  // -1: never
  // Counts calls to Copy since the last Arm, the failing one included.
  static inline int copies = 0;
  // Keyed by the address of the first string, which is distinct for each copy while that copy is
  // alive.
  static inline std::set<BSTR> live;

  // Restarts the numbering but keeps live, since copies made earlier still have to be accounted
  // for.
  static void Arm(int at) {
    failAt = at;
    copies = 0;
  }
  static HRESULT Copy(Record& dest, const Record& src) {
    // The count is compared before it goes up. With failAt 1 the first call sees 0 and succeeds,
    // the second sees 1 and fails, and later calls succeed again. It starts at 0, so -1 does not
    // match.
    if (copies++ == failAt) {
      // As a failed allocation leaves it: the plain members copied, nothing owned.
      if (SUCCEEDED(Real::Copy(dest, src))) Real::Release(dest);
      return E_OUTOFMEMORY;
    }
    const HRESULT hr = Real::Copy(dest, src);
    if (SUCCEEDED(hr)) live.insert(dest.*Traits::Strings()[0]);
    return hr;
  }
  static void Release(Record& record) {
    // The entry has to go first, because Real::Release frees the string whose address is the key.
    // Erasing an address that was not recorded, such as that of a source record, does nothing.
    live.erase(record.*Traits::Strings()[0]);
    Real::Release(record);
  }
};

// An enumerator whose copies go through FailingCopy, so a test can choose which copy fails.
template <class Traits>
using FailingEnum = RobEnum<typename Traits::Enum::Interface, RobIidPtr<typename Traits::Enum::Interface>,
                            typename Traits::Record, FailingCopy<Traits>, _RobCmp<typename Traits::Record>,
                            _RobFilter<typename Traits::Record>>;

template <class Traits>
class EnumCopyFailure : public ::testing::Test {
 protected:
  using Policy = FailingCopy<Traits>;
  using Enum = FailingEnum<Traits>;
  using Record = typename Traits::Record;
  // Policy is passed on so that the records read are released through it. Releasing them through
  // the real policy would free the strings but leave their entries in live, and TearDown would
  // report a leak.
  template <class I>
  static std::vector<std::string> Rest(I* e) { return ReadRest<Traits, Policy>(e); }
  template <class I>
  static Fetched NextOne(I* e) { return Next<Traits, Policy>(e, 1); }

  // The policy's state is static and outlives a test, so a failure armed or a copy left by one
  // test must not carry over into the next.
  void SetUp() override {
    Policy::Arm(-1);
    Policy::live.clear();
  }
  // Runs after the test body's locals are destroyed, so copies held by its enumerators should be
  // gone too.
  void TearDown() override { EXPECT_TRUE(Policy::live.empty()) << Policy::live.size() << " copies not freed"; }
};
TYPED_TEST_SUITE(EnumCopyFailure, AllInstances, InstanceName);

TYPED_TEST(EnumCopyFailure, RemNextFreesWhatItWroteAndFetchesNothing) {
  for (int failAt : {0, 1, 3}) {
    SCOPED_TRACE(failAt);
    auto e = MakeEnum<TypeParam, typename TestFixture::Enum>(5);
    // Armed only after the enumerator is built, so that copy 0 is the first one RemNext makes.
    TestFixture::Policy::Arm(failAt);
    typename TestFixture::Record slots[4]{};
    ULONG fetched = 99;
    EXPECT_EQ(E_OUTOFMEMORY, e->RemNext(4, slots, &fetched));
    EXPECT_EQ(0u, fetched);
    EXPECT_TRUE(TestFixture::Policy::live.empty());
    // The strings must be null and not merely freed: a caller that releases its slots after the
    // error would otherwise free them twice.
    for (const auto& slot : slots) {
      for (auto member : TypeParam::Strings()) EXPECT_EQ(nullptr, slot.*member);
    }
    // The cursor stays behind the copies that succeeded.
    TestFixture::Policy::Arm(-1);
    // With failAt 3, records 1 to 3 were copied and freed again, and reading goes on at record 4.
    // A caller that wants the first three must call Reset.
    EXPECT_EQ(DescribeKeys<TypeParam>(Keys(failAt + 1, 5)), TestFixture::Rest(e.get()));
  }
}

TYPED_TEST(EnumCopyFailure, RemNextOfOneWithoutFetchedCountFails) {
  auto e = MakeEnum<TypeParam, typename TestFixture::Enum>(2);
  TestFixture::Policy::Arm(0);
  typename TestFixture::Record slot{};
  // Without a fetched count the HRESULT is the only sign of the failure.
  EXPECT_EQ(E_OUTOFMEMORY, e->RemNext(1, &slot, nullptr));
  EXPECT_EQ(nullptr, slot.*TypeParam::Strings()[0]);
}

TYPED_TEST(EnumCopyFailure, CloneFailsWithNoCloneAndNothingLeft) {
  // These are the first, middle and last of five copies. Number 4 is reached although one record
  // has been read, because a clone copies the whole array and not just the rest.
  for (int failAt : {0, 2, 4}) {
    SCOPED_TRACE(failAt);
    auto e = MakeEnum<TypeParam, typename TestFixture::Enum>(5);
    ASSERT_EQ(1u, TestFixture::NextOne(e.get()).count);
    // Taken while the source is already alive, so a difference afterwards can only come from a
    // leftover clone.
    const long long locks = module::LockCount();
    TestFixture::Policy::Arm(failAt);
    auto* clone = reinterpret_cast<typename TestFixture::Enum::Interface*>(0x1234);
    EXPECT_EQ(E_OUTOFMEMORY, e->Clone(&clone));
    EXPECT_EQ(nullptr, clone);
    EXPECT_EQ(locks, module::LockCount());  // the half-made clone was destroyed
    EXPECT_TRUE(TestFixture::Policy::live.empty());
    // The source is untouched.
    TestFixture::Policy::Arm(-1);
    EXPECT_EQ(DescribeKeys<TypeParam>(Keys(2, 5)), TestFixture::Rest(e.get()));
  }
}

TYPED_TEST(EnumCopyFailure, CopyModeFailingMidwayHoldsNothing) {
  using Enum = typename TestFixture::Enum;
  auto source = MakeRecords<TypeParam, Enum>(Keys(1, 5));
  ComPtr<Enum> e;
  ASSERT_EQ(S_OK, Enum::Create(e));
  // The third copy fails, so the copies of records 1 and 2 already exist and have to be freed by
  // Init.
  TestFixture::Policy::Arm(2);
  EXPECT_EQ(E_OUTOFMEMORY, e->Init(source.begin(), source.end(), nullptr, RobEnumMode_Copy));
  EXPECT_TRUE(TestFixture::Policy::live.empty());

  typename TestFixture::Record slot{};
  EXPECT_EQ(E_FAIL, e->RemNext(1, &slot, nullptr));  // as if never initialised
  LONG count = -1;
  void* first = reinterpret_cast<void*>(0x1234);
  // Unlike RemNext, GetItemArray succeeds without an array and reports 0 records and a null
  // pointer.
  EXPECT_EQ(S_OK, e->GetItemArray(&count, &first));
  EXPECT_EQ(0, count);
  EXPECT_EQ(nullptr, first);

  // The enumerator is still usable.
  TestFixture::Policy::Arm(-1);
  // A retry is possible because the failed Init kept nothing, and because copy mode leaves the
  // source records with their array.
  ASSERT_EQ(S_OK, e->Init(source.begin(), source.end(), nullptr, RobEnumMode_Copy));
  ComPtr<typename Enum::Interface> handed;
  ASSERT_EQ(S_OK, e->QueryPublic(handed.out()));
  EXPECT_EQ(DescribeKeys<TypeParam>(Keys(1, 5)), TestFixture::Rest(handed.get()));
}

TYPED_TEST(EnumCopyFailure, CopyModeMakesRecordsOfItsOwn) {
  using Enum = typename TestFixture::Enum;
  ComPtr<typename Enum::Interface> handed;
  {
    auto source = MakeRecords<TypeParam, Enum>(Keys(1, 3));
    ComPtr<Enum> e;
    ASSERT_EQ(S_OK, Enum::Create(e));
    ASSERT_EQ(S_OK, e->Init(source.begin(), source.end(), nullptr, RobEnumMode_Copy));
    // Only records that went through Copy are listed, so 3 means that the enumerator made its own
    // and did not borrow the source's.
    EXPECT_EQ(3u, TestFixture::Policy::live.size());
    ASSERT_EQ(S_OK, e->QueryPublic(handed.out()));
  }  // the source records are gone
  EXPECT_EQ(DescribeKeys<TypeParam>(Keys(1, 3)), TestFixture::Rest(handed.get()));
  handed.Reset();
}

TEST(EnumInitialise, RefusesBadArgumentsAndASecondArray) {
  using Traits = TaskPanelTraits;
  using Enum = Traits::Enum;
  auto records = MakeRecords<Traits>(Keys(1, 2));
  RobTaskPanelItem* first = records.begin();
  RobTaskPanelItem* last = records.end();
  struct Case {
    const char* what;
    RobTaskPanelItem* first;
    RobTaskPanelItem* last;
    ULONG mode;
  };
  // The range must be two null pointers or two that run forwards. One null end has no length, and
  // swapped ends would give a negative one.
  const Case cases[] = {
      {"mode 0", first, last, 0},          {"mode 1", first, last, 1},
      {"mode 4", first, last, 4},          {"first only", first, nullptr, RobEnumMode_Copy},
      {"last only", nullptr, last, RobEnumMode_Copy}, {"backwards", last, first, RobEnumMode_Copy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComPtr<Enum> e;
    ASSERT_EQ(S_OK, Enum::Create(e));
    EXPECT_EQ(E_INVALIDARG, e->Init(c.first, c.last, nullptr, c.mode));
    RobTaskPanelItem slot{};
    // E_FAIL, not S_FALSE, shows that a refused Init did not leave the enumerator looking
    // initialised and empty.
    EXPECT_EQ(E_FAIL, e->RemNext(1, &slot, nullptr));
  }
  ComPtr<Enum> e;
  ASSERT_EQ(S_OK, Enum::Create(e));
  ASSERT_EQ(S_OK, e->Init(first, last, nullptr, RobEnumMode_Copy));
  // An initialised enumerator refuses even valid arguments, so its array cannot be replaced while
  // it is in use. Copy mode keeps records as the owner of the originals throughout.
  EXPECT_EQ(E_UNEXPECTED, e->Init(first, last, nullptr, RobEnumMode_Copy));
  // Taking over nothing gives an empty, initialised enumerator.
  ComPtr<Enum> empty;
  ASSERT_EQ(S_OK, Enum::Create(empty));
  ASSERT_EQ(S_OK, empty->Init(nullptr, nullptr, nullptr, RobEnumMode_TakeOver));
  RobTaskPanelItem slot{};
  EXPECT_EQ(S_FALSE, empty->RemNext(1, &slot, nullptr));
}

}  // namespace
}  // namespace rob::test
