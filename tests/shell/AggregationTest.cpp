// The aggregatable root, on the test classes: the inner unknown, delegation to
// the outer object, and the lifetime that the inner count governs.
#include <gtest/gtest.h>

#include "rob/ModuleLock.h"
#include "rob/owners.h"
#include "rob/com/CreateInstance.h"
#include "tests/shell/TestClasses.h"

namespace rob::shell::testing {
namespace {

// Creates a helper object inside an outer test object and watches two separate counts: the inner
// unknown's own, and the outer object's, on which the helper's other interfaces count. The fixture
// stores the inner unknown in the outer object, which needs it to answer queries for the helper's
// interfaces. Each test must hand back the references it takes, since TearDown releases only the
// inner unknown and then expects equal numbers of objects made and destroyed, an outer count of 1
// and an unlocked module.
class AggregationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestObjectControl::Reset();
    ASSERT_EQ(module::LockCount(), 0);
    ASSERT_EQ(CreateInstance<TestObjectNewer>(&outer, IidOf<IUnknown>(), reinterpret_cast<void**>(&outer.inner)),
              S_OK);
    ASSERT_NE(outer.inner, nullptr);
  }
  void TearDown() override {
    // The pointer is null when creation failed or when a test has already dropped the inner
    // reference itself. The release must come before the checks, as it ends the helper object.
    if (outer.inner) outer.inner->Release();
    EXPECT_EQ(TestObjectControl::destroyed.load(), TestObjectControl::constructed.load());
    EXPECT_EQ(outer.refs.load(), 1u) << "the aggregate left references on the outer object";
    EXPECT_EQ(module::LockCount(), 0);
  }

  TestOuter outer;
};

// The helper keeps an uncounted pointer to its outer object. A counted one would form a cycle, and
// neither object could ever reach zero.
TEST_F(AggregationTest, CreationDoesNotCountOnTheOuterObject) {
  EXPECT_EQ(outer.refs.load(), 1u);
  EXPECT_EQ(CountOf(outer.inner), 1u);
  EXPECT_EQ(module::LockCount(), 1);
}

TEST_F(AggregationTest, InnerUnknownAnswersIUnknownWithItself) {
  void* unknown = nullptr;
  ASSERT_EQ(outer.inner->QueryInterface(IidOf<IUnknown>(), &unknown), S_OK);
  EXPECT_EQ(unknown, outer.inner);
  EXPECT_EQ(outer.refs.load(), 1u);
  // Asking the inner unknown for IUnknown counts on the inner object, from 1 to 2, and leaves the
  // outer count alone.
  EXPECT_EQ(CountOf(outer.inner), 2u);
  static_cast<IUnknown*>(unknown)->Release();
}

TEST_F(AggregationTest, TableInterfacesCountOnTheOuterObject) {
  ITestAlpha* alpha = nullptr;
  ASSERT_EQ(outer.inner->QueryInterface(IidOf<ITestAlpha>(), reinterpret_cast<void**>(&alpha)), S_OK);
  // The query went in through the inner unknown, but the reference it returned is counted on the
  // outer object: 1 becomes 2, AddRef makes it 3, and the two releases bring it back to 1.
  EXPECT_EQ(outer.refs.load(), 2u);
  EXPECT_EQ(CountOf(outer.inner), 1u);
  alpha->AddRef();
  EXPECT_EQ(outer.refs.load(), 3u);
  alpha->Release();
  alpha->Release();
  EXPECT_EQ(outer.refs.load(), 1u);
  EXPECT_EQ(CountOf(outer.inner), 1u);
}

TEST_F(AggregationTest, TableInterfacesGiveTheOuterIdentity) {
  ITestBeta* beta = nullptr;
  ASSERT_EQ(outer.inner->QueryInterface(IidOf<ITestBeta>(), reinterpret_cast<void**>(&beta)), S_OK);
  void* identity = nullptr;
  ASSERT_EQ(beta->QueryInterface(IidOf<IUnknown>(), &identity), S_OK);
  // COM identity requires one IUnknown for the whole aggregate, so an interface of the helper must
  // lead to the outer object and not to the inner unknown.
  EXPECT_EQ(identity, static_cast<IUnknown*>(&outer));
  // The outer object reaches the other interfaces through the inner unknown.
  void* alpha2 = nullptr;
  ASSERT_EQ(beta->QueryInterface(IidOf<ITestAlpha2>(), &alpha2), S_OK);
  LONG value = 0;
  ASSERT_EQ(static_cast<ITestAlpha2*>(alpha2)->Alpha2(&value), S_OK);
  EXPECT_EQ(value, 2);
  static_cast<IUnknown*>(alpha2)->Release();
  static_cast<IUnknown*>(identity)->Release();
  beta->Release();
}

TEST_F(AggregationTest, FamilySharesOnePointerInsideTheAggregate) {
  void* alpha = nullptr;
  void* alpha2 = nullptr;
  ASSERT_EQ(outer.inner->QueryInterface(IidOf<ITestAlpha>(), &alpha), S_OK);
  ASSERT_EQ(outer.inner->QueryInterface(IidOf<ITestAlpha2>(), &alpha2), S_OK);
  // Both interfaces are served by one pointer, so a query for either gives the same address,
  // distinct from that of the inner unknown.
  EXPECT_EQ(alpha, alpha2);
  EXPECT_NE(alpha, static_cast<void*>(outer.inner));
  static_cast<IUnknown*>(alpha)->Release();
  static_cast<IUnknown*>(alpha2)->Release();
}

TEST_F(AggregationTest, UnlistedInterfacesAreRefused) {
  for (const IID* iid : {&IidOf<ITestHidden>(), &IidOf<IClassFactory>()}) {
    // The non-null start value proves that a refused query clears the out pointer; a null start
    // would hide a missing write.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(outer.inner->QueryInterface(*iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(outer.inner->QueryInterface(IidOf<ITestAlpha>(), nullptr), E_POINTER);
  EXPECT_EQ(outer.refs.load(), 1u);
}

TEST_F(AggregationTest, InnerCountGovernsTheLifetime) {
  ITestAlpha* alpha = nullptr;
  ASSERT_EQ(outer.inner->QueryInterface(IidOf<ITestAlpha>(), reinterpret_cast<void**>(&alpha)), S_OK);
  // The interface's reference belongs to the outer object, so dropping the inner
  // unknown's last reference ends the helper object.
  outer.inner->Release();
  // Cleared so that TearDown does not release the destroyed object a second time.
  outer.inner = nullptr;
  EXPECT_EQ(TestObjectControl::destroyed.load(), 1);
  EXPECT_EQ(module::LockCount(), 0);
  // alpha now points into a destroyed object, so its Release cannot be called; the count is
  // lowered directly from 2 to 1, which TearDown expects.
  outer.refs -= 1;  // the reference the interface held on the outer object
}

// Only IUnknown may be requested when aggregating, because the caller needs the inner unknown to
// control the helper. The refusal comes before construction, hence the constructed count of 0.
TEST(AggregationCreation, OuterWithAnyOtherInterfaceIsRefused) {
  TestObjectControl::Reset();
  TestOuter outer;
  for (const IID* iid : {&IidOf<ITestAlpha>(), &IidOf<ITestBeta>(), &IidOf<ITestAlpha2>()}) {
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(CreateInstance<TestObjectNewer>(&outer, *iid, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(TestObjectControl::constructed.load(), 0);
  EXPECT_EQ(outer.refs.load(), 1u);
  EXPECT_EQ(module::LockCount(), 0);
}

TEST(AggregationCreation, FailedFinalConstructionDestroysTheAggregate) {
  TestObjectControl::Reset();
  TestObjectControl::finalConstructResult = E_OUTOFMEMORY;
  TestOuter outer;
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(CreateInstance<TestObject>(&outer, IidOf<IUnknown>(), &out), E_OUTOFMEMORY);
  EXPECT_EQ(out, nullptr);
  // Here the object was built before the failure, so it must also be destroyed, and neither the
  // outer count nor the module lock may keep a trace of it.
  EXPECT_EQ(TestObjectControl::constructed.load(), 1);
  EXPECT_EQ(TestObjectControl::destroyed.load(), 1);
  EXPECT_EQ(outer.refs.load(), 1u);
  EXPECT_EQ(module::LockCount(), 0);
  // The forced result is static and would otherwise make creations in later tests fail.
  TestObjectControl::Reset();
}

}  // namespace
}  // namespace rob::shell::testing
