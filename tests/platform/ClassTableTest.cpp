// The class table: registering a class object makes the class available to
// CoGetClassObject and CoCreateInstance in this process until it is revoked.
#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include "TestApartment.h"
#include "TestObjects.h"
#include "rob/guid.h"
#include "rob/owners.h"
#include "rob/platform.h"

namespace rob::test {
namespace {

// Exercises the process-wide class table by registering factories that live on the test's stack
// and watching their reference and object counts. Most tests register through a guard whose
// destructor revokes the entry, so a failed assertion cannot leave the class behind for the next
// test, which uses the same identity. The counts show who holds what: a factory starts at 1, the
// table adds one, and a caller that obtains the factory adds another. The last test runs
// registration, creation and revocation on several threads at once, each with its own class.
constexpr CLSID kTestClass = rob::MakeGuid("3f2b6c1d-9a4e-4b7f-8c2d-1e5a7b9c0d31");

// Registers a factory for the test and revokes it at the end, whatever happens.
class Registered {
 public:
  Registered(REFCLSID clsid, IUnknown* object, DWORD context) {
    // A constructor cannot return the result, so it is kept for Result(), which tests check before
    // they rely on the entry.
    hr_ = CoRegisterClassObject(clsid, object, context, REGCLS_MULTIPLEUSE, &cookie_);
  }
  // A copy would carry the same cookie, and both destructors would try to revoke it.
  Registered(const Registered&) = delete;
  Registered& operator=(const Registered&) = delete;
  ~Registered() { Revoke(); }
  HRESULT Result() const { return hr_; }
  DWORD Cookie() const { return cookie_; }
  HRESULT Revoke() {
    // Zero means that there is nothing to revoke, either because registration gave no cookie or
    // because Revoke has already run.
    if (!cookie_) return S_OK;
    // The cookie is cleared before the call, so the destructor does nothing after an explicit
    // Revoke. Revoking the same cookie twice would be refused with E_INVALIDARG.
    return CoRevokeClassObject(std::exchange(cookie_, 0));
  }

 private:
  HRESULT hr_;
  DWORD cookie_ = 0;
};

TEST(ClassTableTest, UnknownClassIsNotRegistered) {
  ComPtr<IUnknown> object;
  EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_ALL, IID_IUnknown, object.out_void()), REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(object);
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(CoGetClassObject(kTestClass, CLSCTX_ALL, nullptr, IID_IClassFactory, factory.out_void()),
            REGDB_E_CLASSNOTREG);
}

TEST(ClassTableTest, RegisterCreateRevoke) {
  TestFactory factory;
  // Declared after the factory and so destroyed before it: the table gives up its reference while
  // the factory still exists. The other tests keep the same order.
  Registered registered(kTestClass, &factory, CLSCTX_INPROC_SERVER);
  ASSERT_EQ(registered.Result(), S_OK);
  EXPECT_NE(registered.Cookie(), 0u);
  EXPECT_EQ(factory.References(), 2) << "the table holds a reference";

  ComPtr<IUnknown> object;
  ASSERT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.out_void()), S_OK);
  ASSERT_TRUE(object);
  EXPECT_EQ(factory.LiveObjects(), 1);
  EXPECT_EQ(factory.References(), 2) << "CoCreateInstance gives its factory reference back";
  // The object is released before the class is revoked, so the factory's count below reflects the
  // table's reference alone.
  object.Reset();
  EXPECT_EQ(factory.LiveObjects(), 0);

  ASSERT_EQ(registered.Revoke(), S_OK);
  EXPECT_EQ(factory.References(), 1) << "revoking releases the table's reference";
  EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.out_void()),
            REGDB_E_CLASSNOTREG);
}

TEST(ClassTableTest, RevokingAgainIsRefused) {
  TestFactory factory;
  DWORD cookie = 0;
  // Registers without the guard, because the guard forgets its cookie after the first revocation
  // and would never pass it on a second time.
  ASSERT_EQ(CoRegisterClassObject(kTestClass, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
  EXPECT_EQ(factory.References(), 1);
}

TEST(ClassTableTest, RegisterRefusesMissingArguments) {
  TestFactory factory;
  DWORD cookie = 0;
  EXPECT_EQ(CoRegisterClassObject(kTestClass, nullptr, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            E_INVALIDARG);
  EXPECT_EQ(factory.References(), 1);
}

TEST(ClassTableTest, GetClassObjectHandsOutTheRegisteredObject) {
  TestFactory factory;
  Registered registered(kTestClass, &factory, CLSCTX_INPROC_SERVER);
  ASSERT_EQ(registered.Result(), S_OK);
  ComPtr<IClassFactory> found;
  ASSERT_EQ(CoGetClassObject(kTestClass, CLSCTX_ALL, nullptr, IID_IClassFactory, found.out_void()), S_OK);
  EXPECT_EQ(found.get(), static_cast<IClassFactory*>(&factory));
  // One reference is the factory's own, one belongs to the table and one to found.
  EXPECT_EQ(factory.References(), 3);
}

TEST(ClassTableTest, InterfacesTheClassLacksAreRefused) {
  TestFactory factory;
  Registered registered(kTestClass, &factory, CLSCTX_INPROC_SERVER);
  // The pointer starts out non-null, so finding null afterwards proves that the failing call
  // cleared it.
  void* p = &factory;
  EXPECT_EQ(CoGetClassObject(kTestClass, CLSCTX_ALL, nullptr, kUnansweredIid, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  p = &factory;
  EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_ALL, kUnansweredIid, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  // A refused interface must leave nothing alive, whether or not the factory had already built an
  // object when the query failed.
  EXPECT_EQ(factory.LiveObjects(), 0);
  EXPECT_EQ(factory.References(), 2);
}

TEST(ClassTableTest, MissingOutPointerIsRefused) {
  TestFactory factory;
  Registered registered(kTestClass, &factory, CLSCTX_INPROC_SERVER);
  // The two functions report a missing out pointer with different codes, E_POINTER here and
  // E_INVALIDARG for CoGetClassObject, and callers may tell them apart.
  EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr), E_POINTER);
  EXPECT_EQ(CoGetClassObject(kTestClass, CLSCTX_ALL, nullptr, IID_IUnknown, nullptr), E_INVALIDARG);
  EXPECT_EQ(factory.LiveObjects(), 0);
}

TEST(ClassTableTest, OuterObjectReachesTheFactory) {
  TestFactory factory;
  Registered registered(kTestClass, &factory, CLSCTX_INPROC_SERVER);
  CountingUnknown outer;
  ComPtr<IUnknown> inner;
  ASSERT_EQ(CoCreateInstance(kTestClass, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown, inner.out_void()), S_OK);
  // The downcast holds because the class was registered in this process with TestFactory, so the
  // pointer refers directly to the object that the factory made.
  EXPECT_EQ(static_cast<TestObject*>(inner.get())->Outer(), &outer);
  void* p = nullptr;
  // An outer object may ask a new inner object for IUnknown alone, since it needs the inner
  // object's own identity to control it. Any other interface is refused when an outer object is
  // given.
  EXPECT_EQ(CoCreateInstance(kTestClass, &outer, CLSCTX_INPROC_SERVER, IID_IClassFactory, &p),
            CLASS_E_NOAGGREGATION);
}

// A class object registered for any context serves in-process requests; an
// in-process registration does not serve a request for a local server only.
struct ContextCase {
  DWORD registeredFor;
  // Contexts are bit masks. CLSCTX_ALL includes the in-process bit and so finds an in-process
  // registration, while CLSCTX_LOCAL_SERVER by itself does not.
  DWORD requested;
  HRESULT expected;
};

class ClassContextTest : public ::testing::TestWithParam<ContextCase> {};

TEST_P(ClassContextTest, DecidesWhichRegistrationServes) {
  TestFactory factory;
  Registered registered(kTestClass, &factory, GetParam().registeredFor);
  ASSERT_EQ(registered.Result(), S_OK);
  ComPtr<IUnknown> object;
  EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, GetParam().requested, IID_IUnknown, object.out_void()),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Contexts, ClassContextTest,
    ::testing::Values(ContextCase{CLSCTX_INPROC_SERVER, CLSCTX_INPROC_SERVER, S_OK},
                      ContextCase{CLSCTX_INPROC_SERVER, CLSCTX_ALL, S_OK},
                      ContextCase{CLSCTX_INPROC_SERVER, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
                      ContextCase{CLSCTX_LOCAL_SERVER, CLSCTX_INPROC_SERVER, S_OK},
                      ContextCase{CLSCTX_LOCAL_SERVER, CLSCTX_LOCAL_SERVER, S_OK}));

TEST(ClassTableTest, ThreadsRegisterAndCreateAtOnce) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 40;
  // Both vectors get their full size before any thread starts and never grow, so references into
  // them stay valid. Each thread touches its own index alone, which is why the failure counts need
  // no lock.
  std::vector<TestFactory> factories(kThreads);
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ThreadApartment apartment;
      CLSID clsid = kTestClass;
      // Thread 0 uses a Data1 of 0x3F2B6C1E, thread 1 uses 0x3F2B6C1F, and so on. With a shared
      // class a thread could be served by another thread's factory, and the counts would no longer
      // belong to one thread.
      clsid.Data1 += static_cast<uint32_t>(t + 1);  // one class per thread
      for (int round = 0; round < kRounds; ++round) {
        DWORD cookie = 0;
        if (CoRegisterClassObject(clsid, &factories[t], CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie) != S_OK) {
          ++failures[t];
          // Without a registration there is nothing to create from or revoke, so the round ends
          // after one recorded failure.
          continue;
        }
        ComPtr<IUnknown> object;
        if (CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.out_void()) != S_OK)
          ++failures[t];
        object.Reset();
        if (CoRevokeClassObject(cookie) != S_OK) ++failures[t];
      }
    });
  }
  // Joining comes first because the checks below read what the threads wrote.
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failures[t], 0) << "thread " << t;
    // After 40 rounds only the factory's own reference may remain; an unbalanced count in the
    // table would show up here.
    EXPECT_EQ(factories[t].References(), 1) << "thread " << t;
    EXPECT_EQ(factories[t].LiveObjects(), 0) << "thread " << t;
  }
}

}  // namespace
}  // namespace rob::test
