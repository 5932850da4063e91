// What keeps the module loaded, inside this process: DllCanUnloadNow answers
// S_FALSE while an object, an enumerator, a client reference to a class object or
// a server lock exists, and S_OK once all are gone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rob/ModuleLock.h"
#include "enum/RobEnumBuild.h"
#include "enum/RobEnumInstances.h"
#include "rob/owners.h"
#include "robkelvo/RobKelvo.h"
#include "shell/module/PublicClasses.h"
#include "tests/shell/TestClasses.h"

namespace rob::shell::testing {
namespace {

// Something that holds the module; the returned function lets go of it.
struct Holder {
  const char* name;
  // Calling take acquires the hold; calling its result ends it, so a test can look at the module
  // between the two.
  std::function<std::function<void()>()> take;
};

ComPtr<IClassFactory> ClassObject(const CLSID& clsid = CLSID_RobKelvo6) {
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(ModuleGetClassObject(clsid, IidOf<IClassFactory>(), factory.out_void()), S_OK);
  return factory;
}

const Holder kHolders[] = {
    {"object",
     [] {
       ComPtr<IUnknown> object;
       // The class object is a temporary released at the end of this statement, which leaves the
       // new object as the only holder.
       EXPECT_EQ(ClassObject()->CreateInstance(nullptr, IidOf<IRobKelvo>(), object.out_void()), S_OK);
       return std::function<void()>([object]() mutable { object.Reset(); });
     }},
    {"aggregated object",
     [] {
       auto outer = std::make_shared<TestOuter>();
       // An aggregated object must be asked for IUnknown first; the outer object keeps that
       // pointer to control the inner one's lifetime.
       EXPECT_EQ(ClassObject(CLSID_RobKelvo)->CreateInstance(outer.get(), IidOf<IUnknown>(),
                                                            reinterpret_cast<void**>(&outer->inner)),
                 S_OK);
       // The shared pointer keeps the outer object alive until the inner one has been released.
       return std::function<void()>([outer] { outer->inner->Release(); });
     }},
    {"enumerator",
     [] {
       RobEnumBuilder<CRobEnumTaskPanel>::Records none;
       IRobEnumTaskPanel* enumerator = nullptr;
       EXPECT_TRUE(RobEnumBuild<CRobEnumTaskPanel>(none, &enumerator).Succeeded());
       return std::function<void()>([enumerator] { enumerator->Release(); });
     }},
    {"client reference to a class object",
     [] {
       ComPtr<IClassFactory> factory = ClassObject(CLSID_RobKelvo3);
       return std::function<void()>([factory]() mutable { factory.Reset(); });
     }},
    {"server lock",
     [] {
       EXPECT_EQ(ClassObject(CLSID_RobKelvo2)->LockServer(TRUE), S_OK);
       // Unlocking through another class than the one that locked shows that the lock count
       // belongs to the module, not to one class object.
       return std::function<void()>([] { ClassObject(CLSID_RobKelvo5)->LockServer(FALSE); });
     }},
};

class CanUnloadTest : public ::testing::TestWithParam<Holder> {};

TEST_P(CanUnloadTest, HeldUntilReleased) {
  // Without a clean start, a hold left by an earlier test would be mistaken for this holder's.
  ASSERT_EQ(ModuleCanUnloadNow(), S_OK);
  std::function<void()> release = GetParam().take();
  EXPECT_EQ(ModuleCanUnloadNow(), S_FALSE) << GetParam().name;
  release();
  EXPECT_EQ(ModuleCanUnloadNow(), S_OK) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Holders, CanUnloadTest, ::testing::ValuesIn(kHolders), [](const auto& info) {
  std::string name = info.param.name;
  // Test names may not contain spaces, so "server lock" becomes "server_lock".
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
});

TEST(CanUnload, AllHoldersTogetherAndInAnyOrder) {
  ASSERT_EQ(ModuleCanUnloadNow(), S_OK);
  std::vector<std::function<void()>> releases;
  for (const Holder& h : kHolders) releases.push_back(h.take());
  for (std::size_t i = 0; i < releases.size(); ++i) {
    EXPECT_EQ(ModuleCanUnloadNow(), S_FALSE);
    // Steps of 3 reach each of the 5 holders once because 3 and 5 share no factor; a holder count
    // divisible by 3 would release some twice and others not at all.
    releases[(i * 3) % releases.size()]();  // 0, 3, 1, 4, 2
  }
  EXPECT_EQ(ModuleCanUnloadNow(), S_OK);
}

TEST(CanUnload, CachedClassObjectsAloneDoNotHoldTheModule) {
  // Each returned reference is dropped at once, so only what the module keeps for itself could
  // remain.
  for (const CLSID* clsid : {&CLSID_RobKelvo, &CLSID_RobKelvo4, &CLSID_RobKelvo6}) ClassObject(*clsid);
  EXPECT_EQ(ModuleCanUnloadNow(), S_OK);
  EXPECT_EQ(module::LockCount(), 0);
}

}  // namespace
}  // namespace rob::shell::testing
