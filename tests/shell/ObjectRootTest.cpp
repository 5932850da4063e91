// The plain object root and object creation, on the test classes.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "rob/ModuleLock.h"
#include "rob/owners.h"
#include "rob/com/CreateInstance.h"
#include "tests/shell/TestClasses.h"

namespace rob::shell::testing {
namespace {

// Starts each test with fresh counters and no module lock, then checks that as many objects were
// destroyed as constructed and that no lock remains. Tests hold their objects in locals, which are
// gone before TearDown runs.
class ObjectRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestObjectControl::Reset();
    ASSERT_EQ(module::LockCount(), 0);
  }
  void TearDown() override {
    EXPECT_EQ(TestObjectControl::constructed.load(), TestObjectControl::destroyed.load()) << "an object leaked";
    EXPECT_EQ(module::LockCount(), 0);
  }

  // Asks for IUnknown without an outer object; a test names another class when it needs one, as in
  // Create<TestObjectNewer>().
  template <class T = TestObject>
  ComPtr<IUnknown> Create() {
    ComPtr<IUnknown> object;
    EXPECT_EQ(CreateInstance<T>(nullptr, IidOf<IUnknown>(), object.out_void()), S_OK);
    return object;
  }
};

TEST_F(ObjectRootTest, CreatedObjectHasOneReferenceAndOneModuleLock) {
  ComPtr<IUnknown> object = Create();
  ASSERT_TRUE(object);
  EXPECT_EQ(CountOf(object.get()), 1u);
  // The object itself holds the lock, so it appears with creation and goes with the last
  // reference.
  EXPECT_EQ(module::LockCount(), 1);
  EXPECT_EQ(TestObjectControl::constructed.load(), 1);
  object.Reset();
  EXPECT_EQ(TestObjectControl::destroyed.load(), 1);
  EXPECT_EQ(module::LockCount(), 0);
}

TEST_F(ObjectRootTest, IdentityIsTheFirstRowAndTheFamilyShares) {
  ComPtr<IUnknown> object = Create<TestObjectNewer>();
  // Kept as untyped pointers so that the comparisons see the exact addresses returned, with no
  // conversion between interface types.
  void* unknown = nullptr;
  void* alpha = nullptr;
  void* alpha2 = nullptr;
  ASSERT_EQ(object->QueryInterface(IidOf<IUnknown>(), &unknown), S_OK);
  ASSERT_EQ(object->QueryInterface(IidOf<ITestAlpha>(), &alpha), S_OK);
  ASSERT_EQ(object->QueryInterface(IidOf<ITestAlpha2>(), &alpha2), S_OK);
  EXPECT_EQ(unknown, alpha);
  // The newer interface extends the older one, so one pointer serves both, and calling Alpha2
  // through it must work.
  EXPECT_EQ(alpha, alpha2);
  EXPECT_EQ(unknown, object.get());
  LONG value = 0;
  ASSERT_EQ(static_cast<ITestAlpha2*>(alpha2)->Alpha2(&value), S_OK);
  EXPECT_EQ(value, 2);
  static_cast<IUnknown*>(unknown)->Release();
  static_cast<IUnknown*>(alpha)->Release();
  static_cast<IUnknown*>(alpha2)->Release();
  // Three queries added three references and three releases removed them, leaving the one held by
  // object.
  EXPECT_EQ(CountOf(object.get()), 1u);
}

struct QueryCase {
  const char* name;
  const IID* iid;
  bool olderAnswers;
  bool newerAnswers;
};

// Combines the leak checks of the fixture with one table row per test.
class QueryTableTest : public ObjectRootTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(QueryTableTest, AnswersExactlyTheTable) {
  const QueryCase& c = GetParam();
  // The same query goes to both classes, so a row such as ITestAlpha2 shows the older one refusing
  // and the newer one answering.
  for (bool newer : {false, true}) {
    ComPtr<IUnknown> object = newer ? Create<TestObjectNewer>() : Create<TestObject>();
    void* out = reinterpret_cast<void*>(0x1);  // must be overwritten either way
    const HRESULT hr = object->QueryInterface(*c.iid, &out);
    const bool expected = newer ? c.newerAnswers : c.olderAnswers;
    if (expected) {
      EXPECT_EQ(hr, S_OK) << c.name << (newer ? " (newer)" : " (older)");
      ASSERT_NE(out, nullptr);
      // A successful query hands over a reference, which must be released before the count is
      // checked below.
      static_cast<IUnknown*>(out)->Release();
    } else {
      EXPECT_EQ(hr, E_NOINTERFACE) << c.name << (newer ? " (newer)" : " (older)");
      EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(CountOf(object.get()), 1u) << "a query left a reference behind";
  }
}

// Belongs to no interface used here, so both classes must refuse it. It is a named constant
// because the rows store its address.
const IID kUnknownIdentity = rob::MakeGuid("a51147a8-8bcf-4fd1-967e-e2f96f127f5f");

// Tests are named by row number, since names such as "unknown identity" contain characters a test
// name may not have.
INSTANTIATE_TEST_SUITE_P(Rows, QueryTableTest,
                         ::testing::Values(QueryCase{"IUnknown", &IidOf<IUnknown>(), true, true},
                                           QueryCase{"ITestAlpha", &IidOf<ITestAlpha>(), true, true},
                                           QueryCase{"ITestBeta", &IidOf<ITestBeta>(), true, true},
                                           QueryCase{"ITestAlpha2", &IidOf<ITestAlpha2>(), false, true},
                                           QueryCase{"ITestHidden (implemented, not listed)",
                                                     &IidOf<ITestHidden>(), false, false},
                                           QueryCase{"IClassFactory", &IidOf<IClassFactory>(), false, false},
                                           QueryCase{"unknown identity", &kUnknownIdentity, false, false}),
                         [](const auto& info) { return "row" + std::to_string(info.index); });

TEST_F(ObjectRootTest, QueryWithNullOutPointerFails) {
  ComPtr<IUnknown> object = Create();
  EXPECT_EQ(object->QueryInterface(IidOf<ITestAlpha>(), nullptr), E_POINTER);
  EXPECT_EQ(CountOf(object.get()), 1u);
}

TEST_F(ObjectRootTest, CreationWithNullOutPointerFails) {
  EXPECT_EQ(CreateInstance<TestObject>(nullptr, IidOf<IUnknown>(), nullptr), E_POINTER);
  // The null out pointer is refused before construction begins, so there is no object to clean up.
  EXPECT_EQ(TestObjectControl::constructed.load(), 0);
}

TEST_F(ObjectRootTest, CreationReturnsTheRequestedInterface) {
  ComPtr<ITestBeta> beta;
  ASSERT_EQ(CreateInstance<TestObject>(nullptr, IidOf<ITestBeta>(), beta.out_void()), S_OK);
  LONG value = 0;
  ASSERT_EQ(beta->Beta(&value), S_OK);
  EXPECT_EQ(value, 3);
  // The caller ends up with one reference, so creation must not keep the one it worked with.
  EXPECT_EQ(CountOf(beta.get()), 1u);
}

// Each failing step leaves a null out pointer, no object and no module lock.
struct CreationFailure {
  const char* name;
  bool failAllocation;
  HRESULT finalConstruct;
  const IID* asked;
  HRESULT expected;
  // Objects expected to be both constructed and destroyed: 0 when the allocation fails, 1 when a
  // later step does.
  int constructed;
};

class CreationFailureTest : public ObjectRootTest, public ::testing::WithParamInterface<CreationFailure> {};

TEST_P(CreationFailureTest, DestroysTheObjectAndReturnsTheFailure) {
  const CreationFailure& c = GetParam();
  // These switches are shared by all test objects and stay set until the next SetUp resets them.
  TestObjectControl::failAllocation = c.failAllocation;
  TestObjectControl::finalConstructResult = c.finalConstruct;
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(CreateInstance<TestObject>(nullptr, *c.asked, &out), c.expected) << c.name;
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(TestObjectControl::constructed.load(), c.constructed);
  // Equal to the constructed count, which shows that an object abandoned halfway is destroyed
  // before the call returns.
  EXPECT_EQ(TestObjectControl::destroyed.load(), c.constructed);
  EXPECT_EQ(module::LockCount(), 0);
}

// The rows follow the order of creation: allocation, final construction, then the query for the
// requested interface. An interface that is implemented but not listed fails in the same way as an
// unknown one.
INSTANTIATE_TEST_SUITE_P(
    Steps, CreationFailureTest,
    ::testing::Values(CreationFailure{"allocation", true, S_OK, &IidOf<IUnknown>(), E_OUTOFMEMORY, 0},
                      CreationFailure{"final construction", false, E_OUTOFMEMORY, &IidOf<IUnknown>(),
                                      E_OUTOFMEMORY, 1},
                      CreationFailure{"final construction, other code", false, E_FAIL, &IidOf<ITestBeta>(), E_FAIL,
                                      1},
                      CreationFailure{"interface not answered", false, S_OK, &IidOf<ITestAlpha2>(), E_NOINTERFACE,
                                      1},
                      CreationFailure{"interface implemented but not listed", false, S_OK, &IidOf<ITestHidden>(),
                                      E_NOINTERFACE, 1}),
    [](const auto& info) { return "step" + std::to_string(info.index); });

// References taken and dropped from many threads at once: the object goes
// exactly once, when the last one is gone.
TEST_F(ObjectRootTest, ReferenceCountIsAtomic) {
  ComPtr<IUnknown> object = Create();
  constexpr int kThreads = 8;
  constexpr int kRounds = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Threads borrow a plain pointer; the reference held by object keeps the target alive until
    // they are joined.
    threads.emplace_back([p = object.get()] {
      for (int i = 0; i < kRounds; ++i) {
        ITestBeta* beta = nullptr;
        // Each round takes and drops two references, one by query and one directly. Over 8 threads
        // of 20000 rounds that makes 320000 of each, and a single lost update would show in the
        // final count.
        if (p->QueryInterface(IidOf<ITestBeta>(), reinterpret_cast<void**>(&beta)) == S_OK) beta->Release();
        p->AddRef();
        p->Release();
      }
    });
  }
  // All threads must finish before the count is read, or references still in flight would be
  // included.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(CountOf(object.get()), 1u);
  EXPECT_EQ(TestObjectControl::destroyed.load(), 0);
  object.Reset();
  EXPECT_EQ(TestObjectControl::destroyed.load(), 1);
}

}  // namespace
}  // namespace rob::shell::testing
