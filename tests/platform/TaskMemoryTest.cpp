// The task allocator: blocks handed from one module to another.
#include <gtest/gtest.h>

#include <cstring>

#include "rob/platform.h"

namespace rob::test {
namespace {

// Checks allocation, resizing and freeing of task memory, including sizes of zero and null
// pointers.
TEST(TaskMemoryTest, AllocatesWritableBlocks) {
  auto* block = static_cast<unsigned char*>(CoTaskMemAlloc(64));
  ASSERT_NE(block, nullptr);
  std::memset(block, 0xA5, 64);
  EXPECT_EQ(block[63], 0xA5);
  CoTaskMemFree(block);
}

TEST(TaskMemoryTest, ZeroBytesStillGiveABlock) {
  void* block = CoTaskMemAlloc(0);
  EXPECT_NE(block, nullptr);
  CoTaskMemFree(block);
}

TEST(TaskMemoryTest, ReallocKeepsTheContent) {
  auto* block = static_cast<char*>(CoTaskMemAlloc(8));
  ASSERT_NE(block, nullptr);
  // Seven letters and the terminator fill the eight bytes exactly.
  std::memcpy(block, "content", 8);
  block = static_cast<char*>(CoTaskMemRealloc(block, 4096));
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(block, "content");
  // The last byte of the enlarged block must be writable too.
  block[4095] = 'x';
  CoTaskMemFree(block);
}

TEST(TaskMemoryTest, ReallocOfNullAllocatesAndToZeroFrees) {
  void* block = CoTaskMemRealloc(nullptr, 16);
  ASSERT_NE(block, nullptr);
  // Resizing to zero frees the block and returns null, so no CoTaskMemFree may follow.
  EXPECT_EQ(CoTaskMemRealloc(block, 0), nullptr);
}

TEST(TaskMemoryTest, FreeingNullIsFine) { CoTaskMemFree(nullptr); }

}  // namespace
}  // namespace rob::test
