#pragma once
// The component as a client meets it: a public class created by ProgID through
// the platform's component model and bound to a virtual controller of this
// process. Each test gets a controller of its own name, so tests share no state.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/VirtualController.h"
#include "rob/owners.h"
#include "robkelvo/RobKelvo.h"
#include "tools/kelvo/ComponentHost.h"

namespace rob::kelvo::testing {

// "message:RobKelvoImpl[line]; " and "RobKelvoImpl[line]; ".
inline std::wstring Report(const std::wstring& message, long line) {
  return message + L":RobKelvoImpl[" + std::to_wstring(line) + L"]; ";
}
inline std::wstring Trace(long line) { return L"RobKelvoImpl[" + std::to_wstring(line) + L"]; "; }

// One task as a test expects it.
struct Task {
  std::wstring name;
  RobTaskSelectionState state;
  bool motion;
  bool operator==(const Task&) const = default;
};

// Takes every record out of an enumerator (the names become the caller's).
std::vector<Task> Drain(IRobEnumTaskPanel* tasks);
// The controller's own view of its panel.
std::vector<Task> TasksOf(const rob::vc::VirtualController& controller);

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // A new object of that class version, bound to this test's controller.
  rob::ComPtr<IRobKelvo> Bound(LONG classVersion = 6);
  template <class Itf>
  static rob::ComPtr<Itf> As(IUnknown* object) {
    rob::ComPtr<Itf> itf;
    EXPECT_EQ(S_OK, object->QueryInterface(rob::IidOf<Itf>(), itf.out_void()));
    return itf;
  }
  // A controller with count tasks "TASK1".. in turn On, Off and NA, every
  // second one a motion task.
  void FillPanel(int count);

  ComApartment apartment;
  BuiltInController builtIn;
  std::wstring name;
  std::wstring url;
  std::shared_ptr<rob::vc::VirtualController> controller;
};

}  // namespace rob::kelvo::testing
