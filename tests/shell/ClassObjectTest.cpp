// Class objects on the test classes: the module-lock rule of the cached class
// object, LockServer, and the cache that makes each class object once.
#include <gtest/gtest.h>

#include <array>
#include <type_traits>
#include <thread>
#include <vector>

#include "rob/ModuleLock.h"
#include "rob/NeverDestroyed.h"
#include "rob/owners.h"
#include "rob/com/ClassFactory.h"
#include "rob/com/ClassObjectCache.h"
#include "tests/shell/TestClasses.h"

namespace rob::shell::testing {
namespace {

constexpr CLSID kTestClass = rob::MakeGuid("c4d155db-e746-46f1-b949-10282ae8b813");
constexpr CLSID kNewerTestClass = rob::MakeGuid("0b5a7a4e-4a44-4d4b-9a0e-5f7a4b0d3c21");
constexpr CLSID kOtherClass = rob::MakeGuid("a51147a8-8bcf-4fd1-967e-e2f96f127f5f");

std::atomic<int> madeClassObjects{0};
template <class T>
HRESULT CountedMake(IClassFactory** out) noexcept {
  ++madeClassObjects;
  return ClassFactory<T>::Make(out);
}
HRESULT FailingMake(IClassFactory** out) noexcept {
  *out = nullptr;
  return E_OUTOFMEMORY;
}

// A class object that counts its destruction.
std::atomic<int> destroyedClassObjects{0};
class CountingClassFactory : public ClassFactory<TestObject> {
 protected:
  ~CountingClassFactory() { ++destroyedClassObjects; }
};
HRESULT CountingMake(IClassFactory** out) noexcept {
  ++madeClassObjects;
  *out = new (std::nothrow) CachedObject<CountingClassFactory>;
  return *out ? S_OK : E_OUTOFMEMORY;
}

constexpr CLSID kBrokenClass = rob::MakeGuid("5e0b7d2c-91aa-4c49-8d0b-1c2f3e4d5a6b");
constexpr CLSID kCountingClass = rob::MakeGuid("9d1c6e02-3f5b-4b8e-a7c4-2e6f0d9b1a37");
const std::array<ClassEntry, 4> kTestClasses{{
    {&kTestClass, &CountedMake<TestObject>},
    {&kNewerTestClass, &CountedMake<TestObjectNewer>},
    {&kBrokenClass, &FailingMake},
    {&kCountingClass, &CountingMake},
}};

class ClassObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestObjectControl::Reset();
    madeClassObjects = 0;
    destroyedClassObjects = 0;
    ASSERT_EQ(module::LockCount(), 0);
  }
  void TearDown() override {
    cache.ReleaseAll();
    EXPECT_EQ(module::LockCount(), 0);
  }

  ComPtr<IClassFactory> Get(const CLSID& clsid) {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(cache.Get(clsid, IidOf<IClassFactory>(), factory.out_void()), S_OK);
    return factory;
  }

  ClassObjectCache<4> cache{std::span<const ClassEntry, 4>(kTestClasses)};
};

TEST_F(ClassObjectTest, SameClassObjectEveryTime) {
  ComPtr<IClassFactory> first = Get(kTestClass);
  ComPtr<IClassFactory> second = Get(kTestClass);
  ComPtr<IUnknown> asUnknown;
  ASSERT_EQ(cache.Get(kTestClass, IidOf<IUnknown>(), asUnknown.out_void()), S_OK);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(static_cast<IUnknown*>(first.get()), asUnknown.get());
  EXPECT_EQ(madeClassObjects.load(), 1);
  EXPECT_NE(Get(kNewerTestClass).get(), first.get());
}

TEST_F(ClassObjectTest, UnknownClassAndNullOutPointer) {
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(cache.Get(kOtherClass, IidOf<IClassFactory>(), &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(cache.Get(kTestClass, IidOf<IClassFactory>(), nullptr), E_POINTER);
  EXPECT_EQ(madeClassObjects.load(), 0);
}

TEST_F(ClassObjectTest, ClassObjectThatCannotBeMade) {
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(cache.Get(kBrokenClass, IidOf<IClassFactory>(), &out), E_OUTOFMEMORY);
  EXPECT_EQ(out, nullptr);
}

TEST_F(ClassObjectTest, ClassObjectAnswersOnlyItsInterfaces) {
  ComPtr<IClassFactory> factory = Get(kTestClass);
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(factory->QueryInterface(IidOf<ITestAlpha>(), &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(cache.Get(kTestClass, IidOf<ITestAlpha>(), &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

// The cache's own reference does not lock the module; the first client
// reference does, and the module is free again when only the cache holds it.
TEST_F(ClassObjectTest, ClientReferencesLockTheModule) {
  ComPtr<IClassFactory> factory = Get(kTestClass);
  EXPECT_EQ(module::LockCount(), 1);
  ComPtr<IClassFactory> another = factory;
  EXPECT_EQ(module::LockCount(), 1);
  factory.Reset();
  EXPECT_EQ(module::LockCount(), 1);
  another.Reset();
  EXPECT_EQ(module::LockCount(), 0);
}

TEST_F(ClassObjectTest, LockServerCountsAndIgnoresUnmatchedUnlocks) {
  ComPtr<IClassFactory> factory = Get(kTestClass);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  factory.Reset();
  EXPECT_EQ(module::LockCount(), 2);
  factory = Get(kTestClass);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(module::LockCount(), 1);  // the client reference alone
  // One unlock too many: a live object's lock must not be taken away.
  ComPtr<IUnknown> object;
  ASSERT_EQ(factory->CreateInstance(nullptr, IidOf<IUnknown>(), object.out_void()), S_OK);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(module::LockCount(), 2);
  object.Reset();
  factory.Reset();
  EXPECT_EQ(module::LockCount(), 0);
}

// DllCanUnloadNow: while anything holds the module the cache keeps its class
// objects; once nothing does, it releases them (the module may go) and a later
// request makes a new one.
TEST_F(ClassObjectTest, CanUnloadNowReleasesTheCachedClassObjectsOnlyWhenUnused) {
  const auto unused = []() noexcept { return module::LockCount() == 0; };
  ComPtr<IClassFactory> factory = Get(kCountingClass);
  EXPECT_EQ(cache.CanUnloadNow(unused), S_FALSE);
  EXPECT_EQ(destroyedClassObjects.load(), 0);
  factory.Reset();
  EXPECT_EQ(destroyedClassObjects.load(), 0) << "the cache still holds it";
  EXPECT_EQ(cache.CanUnloadNow(unused), S_OK);
  EXPECT_EQ(destroyedClassObjects.load(), 1);
  EXPECT_EQ(cache.CanUnloadNow(unused), S_OK);  // nothing left to release
  factory = Get(kCountingClass);
  EXPECT_EQ(madeClassObjects.load(), 2);
  factory.Reset();
  cache.ReleaseAll();
  EXPECT_EQ(destroyedClassObjects.load(), 2);
}

// What a module keeps for its life sits in storage whose destructor is trivial:
// the C runtime's shutdown runs nothing of it at process exit (no lock taken, no
// object released).
struct DestructionProbe {
  static inline int destroyed = 0;
  ~DestructionProbe() { ++destroyed; }
};
static_assert(std::is_trivially_destructible_v<NeverDestroyed<ClassObjectCache<4>>>);
static_assert(!std::is_trivially_destructible_v<ClassObjectCache<4>>);

TEST(NeverDestroyedStorage, RunsNoDestructor) {
  DestructionProbe::destroyed = 0;
  { NeverDestroyed<DestructionProbe> probe; }
  EXPECT_EQ(DestructionProbe::destroyed, 0);
  { DestructionProbe plain; }
  EXPECT_EQ(DestructionProbe::destroyed, 1);
}

TEST_F(ClassObjectTest, CreateInstanceMakesObjectsOfItsClass) {
  ComPtr<IClassFactory> older = Get(kTestClass);
  ComPtr<IClassFactory> newer = Get(kNewerTestClass);
  ComPtr<IUnknown> a;
  ComPtr<IUnknown> b;
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(older->CreateInstance(nullptr, IidOf<ITestAlpha2>(), &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  ASSERT_EQ(newer->CreateInstance(nullptr, IidOf<ITestAlpha2>(), b.out_void()), S_OK);
  EXPECT_EQ(older->CreateInstance(nullptr, IidOf<ITestAlpha>(), nullptr), E_POINTER);
  TestOuter outer;
  EXPECT_EQ(older->CreateInstance(&outer, IidOf<ITestAlpha>(), a.out_void()), CLASS_E_NOAGGREGATION);
  ASSERT_EQ(older->CreateInstance(&outer, IidOf<IUnknown>(), a.out_void()), S_OK);
  a.Reset();
  b.Reset();
  EXPECT_EQ(TestObjectControl::constructed.load(), TestObjectControl::destroyed.load());
}

// Many threads asking at once for a class object that does not exist yet all
// get the one class object.
TEST_F(ClassObjectTest, ConcurrentFirstRequestsShareOneClassObject) {
  constexpr int kThreads = 8;
  std::array<IClassFactory*, kThreads> seen{};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      cache.Get(kNewerTestClass, IidOf<IClassFactory>(), reinterpret_cast<void**>(&seen[t]));
    });
  }
  go = true;
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(madeClassObjects.load(), 1);
  for (IClassFactory* f : seen) {
    EXPECT_EQ(f, seen[0]);
    if (f) f->Release();
  }
}

// Client references taken and dropped on many threads: every 1-to-2 step locks
// the module and every 2-to-1 step gives the lock back, so nothing is left over.
TEST_F(ClassObjectTest, ConcurrentClientReferencesBalanceTheModuleLock) {
  IClassFactory* factory = nullptr;
  ASSERT_EQ(cache.Get(kTestClass, IidOf<IClassFactory>(), reinterpret_cast<void**>(&factory)), S_OK);
  factory->Release();  // only the cache holds it now
  ASSERT_EQ(module::LockCount(), 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([factory] {
      for (int i = 0; i < 20000; ++i) {
        factory->AddRef();
        factory->Release();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(module::LockCount(), 0);
}

}  // namespace
}  // namespace rob::shell::testing
