// Lifetime of an enumerator: reference counts, the owner a clone keeps alive, the
// module lock, and the object root's critical section.
#include <gtest/gtest.h>

#include "EnumTestSupport.h"
#include "rob/ModuleLock.h"

namespace rob::test {
namespace {

template <class Traits>
class EnumLifetime : public ::testing::Test {
 protected:
  using Interface = typename Traits::Enum::Interface;
};
TYPED_TEST_SUITE(EnumLifetime, AllInstances, InstanceName);

TYPED_TEST(EnumLifetime, HandedOutWithOneReference) {
  auto e = MakeEnum<TypeParam>(2);
  EXPECT_EQ(2u, e->AddRef());
  EXPECT_EQ(1u, e->Release());
}

TYPED_TEST(EnumLifetime, EachLiveEnumeratorHoldsOneModuleLock) {
  const long long before = module::LockCount();
  {
    auto a = MakeEnum<TypeParam>(3);
    EXPECT_EQ(before + 1, module::LockCount());
    auto b = MakeEnum<TypeParam>(0);
    EXPECT_EQ(before + 2, module::LockCount());
    ComPtr<typename TestFixture::Interface> clone;
    ASSERT_EQ(S_OK, a->Clone(clone.out()));
    EXPECT_EQ(before + 3, module::LockCount());
    // More references to one enumerator are still one lock.
    ComPtr<typename TestFixture::Interface> again(a.get());
    EXPECT_EQ(before + 3, module::LockCount());
    a.Reset();
    EXPECT_EQ(before + 3, module::LockCount());
    again.Reset();
    EXPECT_EQ(before + 2, module::LockCount());
  }
  EXPECT_EQ(before, module::LockCount());
}

TYPED_TEST(EnumLifetime, CloneOfABuiltEnumeratorKeepsNoReferenceToIt) {
  // Built enumerators took their array over: the clone copies and needs no owner.
  auto source = MakeEnum<TypeParam>(3);
  ComPtr<typename TestFixture::Interface> clone;
  ASSERT_EQ(S_OK, source->Clone(clone.out()));
  EXPECT_EQ(2u, source->AddRef());
  EXPECT_EQ(1u, source->Release());
  EXPECT_EQ(2u, clone->AddRef());
  EXPECT_EQ(1u, clone->Release());
}

TYPED_TEST(EnumLifetime, CloneOfACloneKeepsItsSourceAlive) {
  // A clone's records are its own copies, so a clone made from it holds it.
  auto source = MakeEnum<TypeParam>(3);
  ComPtr<typename TestFixture::Interface> first;
  ASSERT_EQ(S_OK, source->Clone(first.out()));
  ComPtr<typename TestFixture::Interface> second;
  ASSERT_EQ(S_OK, first->Clone(second.out()));
  EXPECT_EQ(3u, first->AddRef());  // ours, the second clone's, this one
  EXPECT_EQ(2u, first->Release());

  const long long live = module::LockCount();
  first.Reset();  // still alive through the second clone
  EXPECT_EQ(live, module::LockCount());
  EXPECT_EQ(DescribeKeys<TypeParam>(Keys(1, 3)), ReadRest<TypeParam>(second.get()));
  second.Reset();  // takes the first clone with it
  EXPECT_EQ(live - 2, module::LockCount());
}

TYPED_TEST(EnumLifetime, InitialiseKeepsTheOwnerAliveAndReleasesIt) {
  using Enum = typename TypeParam::Enum;
  auto owner = MakeEnum<TypeParam>(1);
  auto records = MakeRecords<TypeParam>(Keys(1, 2));
  {
    ComPtr<Enum> e;
    ASSERT_EQ(S_OK, Enum::Create(e));
    ASSERT_EQ(S_OK, e->Init(records.begin(), records.end(), owner.get(), RobEnumMode_Copy));
    EXPECT_EQ(3u, owner->AddRef());
    EXPECT_EQ(2u, owner->Release());
  }
  EXPECT_EQ(2u, owner->AddRef());
  EXPECT_EQ(1u, owner->Release());
}

// A critical section that counts what is done with it.
struct CountingCritSec {
  static inline int created = 0;
  static inline int deleted = 0;
  static inline int entered = 0;
  CountingCritSec() { ++created; }
  ~CountingCritSec() { ++deleted; }
  void Enter() { ++entered; }
  void Leave() {}
};

struct CountingThreadModel : RobMultiThreadModel {
  using CriticalSection = CountingCritSec;
};

TEST(EnumObjectRoot, CriticalSectionLivesWithTheObjectAndIsNeverEntered) {
  using Traits = TaskPanelTraits;
  using Enum = RobEnum<IRobEnumTaskPanel, RobIidPtr<IRobEnumTaskPanel>, RobTaskPanelItem, _RobCopyRobTaskPanel,
                       _RobCmp<RobTaskPanelItem>, _RobFilter<RobTaskPanelItem>, CountingThreadModel>;
  CountingCritSec::created = CountingCritSec::deleted = CountingCritSec::entered = 0;
  {
    auto e = MakeEnum<Traits, Enum>(4);
    EXPECT_EQ(1, CountingCritSec::created);
    EXPECT_EQ(0, CountingCritSec::deleted);
    ComPtr<IRobEnumTaskPanel> clone;
    ASSERT_EQ(S_OK, e->Clone(clone.out()));
    EXPECT_EQ(2, CountingCritSec::created);
    ReadRest<Traits>(e.get());
    e->Skip(1);
    e->Reset();
    e->Sort(1);
    e->Filter(1);
    e->UnFilter();
    InternalOf(e)->GetItemArray(nullptr, nullptr);
    clone.Reset();
    EXPECT_EQ(1, CountingCritSec::deleted);
  }
  EXPECT_EQ(2, CountingCritSec::deleted);
  EXPECT_EQ(0, CountingCritSec::entered);
}

}  // namespace
}  // namespace rob::test
