// The class version seen through behaviour: the two operations that read it
// answer by the class an object was created as.
#include <gtest/gtest.h>

#include <string>

#include "rob/ModuleLock.h"
#include "rob/owners.h"
#include "shell/module/PublicClasses.h"
#include "tests/shell/PublicClassTable.h"
#include "tests/support/ScriptedChannel.h"

namespace rob::shell::testing {
namespace {

// Runs the same calls against an object of each public class and compares the outcome with the
// version in that class's table row. Objects are made through the module's class objects, as a
// client would make them, and talk to a scripted channel that records calls, so a test can see
// both the returned result and whether a request was sent.
constexpr ULONG kCycleUndefined = 4294967294u;
constexpr HRESULT kNotOfferedByThisVersion = static_cast<HRESULT>(0xC0048403u);

class ClassVersionBehaviourTest : public ::testing::TestWithParam<PublicClassRow> {
 protected:
  void SetUp() override {
    ASSERT_EQ(registration.result(), S_OK);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(ModuleGetClassObject(*GetParam().clsid, IidOf<IClassFactory>(), factory.out_void()), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IidOf<IRobKelvo>(), kelvo.out_void()), S_OK);
    Bstr url(L"/C1/KELVO");
    ASSERT_EQ(kelvo->Init(url.get()), S_OK);
    // Init may have used the channel, so its calls are dropped and the tests count only their own.
    channel->ClearCalls();
  }
  void TearDown() override {
    // The object has to go before the lock count is read, because a live object keeps the module
    // locked. Subscriptions a test left open must not hold it either.
    kelvo.Reset();
    EXPECT_EQ(module::LockCount(), 0);
  }

  ComPtr<rob::testing::ScriptedChannel> channel = rob::testing::ScriptedChannel::Make();
  // Declared after channel because it is initialised from it; members are destroyed in reverse
  // order, so the registration ends while the channel still exists.
  rob::testing::ScriptedChannelRegistration registration{channel.get()};
  ComPtr<IRobKelvo> kelvo;
};

TEST_P(ClassVersionBehaviourTest, UndefinedCycleOnlyFromVersionSix) {
  ComPtr<IRobExecution> execution;
  ASSERT_EQ(kelvo.As(execution), S_OK);
  // Start3 is reached through IRobExecution3, which only version 5 and later answer;
  // Start forwards to it on every class, with the cycle unchanged.
  const HRESULT hr = execution->Start(nullptr, RobRegainMode_Continue, RobExecutionMode_Continous, kCycleUndefined,
                                      RobStartPreCheck_None);
  if (GetParam().version >= 6) {
    EXPECT_EQ(hr, S_OK);
    ASSERT_EQ(channel->CallCount(), 1u);
    const std::wstring args = channel->Calls()[0].args.value_or(L"");
    EXPECT_NE(args.find(L" -Cycle Undefined"), std::wstring::npos) << std::string(args.begin(), args.end());
  } else {
    // Older classes refuse the value as an invalid argument before anything is sent, hence no
    // recorded call. This includes version 5, which has IRobExecution3 but not the undefined
    // cycle.
    EXPECT_EQ(hr, E_INVALIDARG);
    EXPECT_EQ(channel->CallCount(), 0u);
  }
}

struct SubscriptionCase {
  ULONG type;
  LONG sinceVersion;
};

TEST_P(ClassVersionBehaviourTest, SubscriptionKindsByVersion) {
  ComPtr<IRobSubscribe> subscribe;
  ASSERT_EQ(kelvo.As(subscribe), S_OK);
  // A class offers a kind from sinceVersion on: version 3, for example, accepts KelvoChange (2)
  // and refuses ExecutionCycle (5).
  for (const SubscriptionCase c : {SubscriptionCase{KelvoExecStateChange, 2}, SubscriptionCase{KelvoChange, 2},
                                   SubscriptionCase{KelvoExecStateChange2, 5}, SubscriptionCase{ExecutionCycle, 5},
                                   SubscriptionCase{TaskPanelEvents, 1}}) {
    RobEventParams rep{};
    rep.riid = IidOf<IRobEventSink>();
    rep.subscriptionType = c.type;
    ULONG cookie = 0;
    const HRESULT hr = subscribe->Subscribe(nullptr, &rep, &cookie);
    const HRESULT expected = GetParam().version >= c.sinceVersion ? S_OK : kNotOfferedByThisVersion;
    EXPECT_EQ(hr, expected) << "type " << c.type;
  }
}

INSTANTIATE_TEST_SUITE_P(AllClasses, ClassVersionBehaviourTest, ::testing::ValuesIn(kPublicClassRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rob::shell::testing
