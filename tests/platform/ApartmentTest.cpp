// Joining an apartment is counted per thread, and a thread keeps its kind.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "rob/platform.h"

namespace rob::test {
namespace {

// Checks how CoInitializeEx counts joins and refuses a change of kind, first on a fresh worker
// thread and then on the test thread, which must already be in the multithreaded apartment when
// the tests start.
TEST(ApartmentTest, CountsAndKeepsTheKindPerThread) {
  std::vector<HRESULT> results;
  std::thread worker([&] {
    results.push_back(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    results.push_back(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    results.push_back(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    CoUninitialize();
    CoUninitialize();
    // The two successful joins are undone by now and the refused one left nothing to undo, so the
    // thread may choose the other kind.
    results.push_back(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    CoUninitialize();
  });
  worker.join();
  EXPECT_EQ(results, (std::vector<HRESULT>{S_OK, S_FALSE, RPC_E_CHANGED_MODE, S_OK}));
}

TEST(ApartmentTest, TheTestThreadIsAlreadyMultithreaded) {
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
  CoUninitialize();
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
}

}  // namespace
}  // namespace rob::test
