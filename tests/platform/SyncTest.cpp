// Critical sections and atomic operations.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "rob/platform.h"

namespace rob::test {
namespace {

// Checks critical sections, interlocked operations and the widths of the platform's integer types.
// The fixture gives each of its tests a fresh section and deletes it afterwards. Since the owner
// of a section may enter it again, whether it is held can be probed only from a second thread,
// which the fixture starts for each question. The contention tests let several threads change one
// counter and compare the total after joining them, so a lost update shows as a wrong number.
class CriticalSectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs_, 4000)); }
  void TearDown() override { DeleteCriticalSection(&cs_); }
  // Whether another thread can enter now (it leaves again at once).
  bool OtherThreadCanEnter() {
    bool entered = false;
    std::thread other([&] {
      entered = TryEnterCriticalSection(&cs_) != FALSE;
      // Only the thread that entered may leave, so the probe does it here, before it ends.
      if (entered) LeaveCriticalSection(&cs_);
    });
    // After the join the write to entered is visible here, so a plain bool is enough.
    other.join();
    return entered;
  }
  CRITICAL_SECTION cs_;
};

TEST_F(CriticalSectionTest, OwnerEntersAgainAndOthersWaitForTheLastLeave) {
  EnterCriticalSection(&cs_);
  EnterCriticalSection(&cs_);
  // A successful try counts as an entry: the owner is now in three times and has to leave three
  // times.
  EXPECT_TRUE(TryEnterCriticalSection(&cs_)) << "the owner enters again";
  EXPECT_FALSE(OtherThreadCanEnter());
  LeaveCriticalSection(&cs_);
  LeaveCriticalSection(&cs_);
  EXPECT_FALSE(OtherThreadCanEnter()) << "still entered once";
  LeaveCriticalSection(&cs_);
  EXPECT_TRUE(OtherThreadCanEnter());
}

TEST_F(CriticalSectionTest, KeepsThreadsApart) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 5000;
  long long total = 0;  // guarded by cs_ alone
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        EnterCriticalSection(&cs_);
        // Reading and writing back are separate steps, so two threads inside at once would lose a
        // count.
        const long long seen = total;
        EnterCriticalSection(&cs_);  // recursion inside the guarded stretch
        total = seen + 1;
        // Leaves only the inner entry; the section must stay closed to others until the second
        // leave.
        LeaveCriticalSection(&cs_);
        LeaveCriticalSection(&cs_);
      }
    });
  for (std::thread& t : threads) t.join();
  // 4 threads with 5000 rounds each give 20000.
  EXPECT_EQ(total, kThreads * kRounds);
}

TEST(CriticalSectionPlainTest, InitializeAndDelete) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  LeaveCriticalSection(&cs);
  DeleteCriticalSection(&cs);
}

TEST(InterlockedTest, ReturnsTheNewValueOrTheOldOne) {
  LONG volatile value = 5;
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  // Exchange returns the value it replaced, while increment and decrement return the new one.
  EXPECT_EQ(InterlockedExchange(&value, 9), 5);
  EXPECT_EQ(static_cast<LONG>(value), 9);
  value = 0;
  EXPECT_EQ(InterlockedDecrement(&value), -1) << "LONG is signed";
  // The largest LONG; one more wraps around to the smallest.
  value = 0x7FFFFFFF;
  EXPECT_EQ(InterlockedIncrement(&value), static_cast<LONG>(0x80000000u)) << "LONG is 32 bits";
}

TEST(InterlockedTest, CountsExactlyUnderContention) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 20000;
  LONG volatile count = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        InterlockedIncrement(&count);
        InterlockedIncrement(&count);
        // Two up and one down leave one per round, so 8 threads with 20000 rounds end at 160000.
        InterlockedDecrement(&count);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(static_cast<LONG>(count), kThreads * kRounds);
}

TEST(PlatformTypesTest, HaveThePlatformsWidths) {
  static_assert(sizeof(LONG) == 4 && sizeof(ULONG) == 4 && sizeof(DWORD) == 4 && sizeof(HRESULT) == 4);
  static_assert(sizeof(BOOL) == 4 && sizeof(INT) == 4 && sizeof(UINT) == 4);
  static_assert(sizeof(SHORT) == 2 && sizeof(USHORT) == 2 && sizeof(WORD) == 2 && sizeof(VARIANT_BOOL) == 2);
  static_assert(sizeof(LONGLONG) == 8 && sizeof(ULONGLONG) == 8 && sizeof(BYTE) == 1);
  static_assert(sizeof(GUID) == 16 && sizeof(FILETIME) == 8);
  // An 8-byte head and room for two pointers: 24 bytes with 8-byte pointers, 16 with 4-byte ones.
  static_assert(sizeof(VARIANT) == 8 + 2 * sizeof(void*));
  static_assert(static_cast<LONG>(-1) < 0 && static_cast<ULONG>(-1) > 0);
  EXPECT_EQ(static_cast<uint32_t>(E_INVALIDARG), 0x80070057u);
  EXPECT_EQ(static_cast<uint32_t>(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)), 0x80070002u);
  // Success must stay zero and not receive the failure bit and facility that error codes get.
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_SUCCESS), S_OK);
  // Severity 1 goes to bit 31, facility 4 to the bits from 16 up, and the code fills the low 16
  // bits.
  EXPECT_EQ(static_cast<uint32_t>(MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x8403)), 0x80048403u);
  EXPECT_TRUE(FAILED(E_FAIL));
  // S_FALSE is not zero but still a success; only the sign bit marks failure.
  EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

}  // namespace
}  // namespace rob::test
