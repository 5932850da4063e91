// A clone shares nothing mutable with its source: both are read at once on two
// threads (the thread sanitizer lane checks this), and references to one
// enumerator are taken and dropped on several threads.
#include <gtest/gtest.h>

#include <thread>

#include "EnumTestSupport.h"

namespace rob::test {
namespace {

using Traits = ModulePosTraits;

// A built enumerator of count records and its clone.
class EnumThreads : public ::testing::Test {
 protected:
  void Make(int count) {
    expected_ = DescribeKeys<Traits>(Keys(1, count));
    source_ = MakeEnum<Traits>(count);
    ASSERT_EQ(S_OK, source_->Clone(clone_.out()));
  }
  // Runs rounds of Reset, Skip(1), reading to the end and Sort on e; true when every
  // round read the records it should.
  bool ReadRepeatedly(IEnumRobModulePos* e, int rounds) const {
    const std::vector<std::string> afterFirst(expected_.begin() + 1, expected_.end());
    bool same = true;
    for (int round = 0; round < rounds; ++round) {
      e->Reset();
      same = same && e->Skip(1) == S_OK;
      same = same && ReadRest<Traits>(e) == afterFirst;
      e->Sort(round);
    }
    return same;
  }

  std::vector<std::string> expected_;
  ComPtr<IEnumRobModulePos> source_;
  ComPtr<IEnumRobModulePos> clone_;
};

TEST_F(EnumThreads, SourceAndCloneReadAtOnce) {
  Make(64);
  bool sourceSame = false;
  bool cloneSame = false;
  std::thread a([&] { sourceSame = ReadRepeatedly(source_.get(), 50); });
  std::thread b([&] { cloneSame = ReadRepeatedly(clone_.get(), 50); });
  a.join();
  b.join();
  EXPECT_TRUE(sourceSame);
  EXPECT_TRUE(cloneSame);
}

TEST_F(EnumThreads, SourceReleasedWhileTheCloneIsRead) {
  Make(32);
  bool cloneSame = false;
  std::thread reader([&] { cloneSame = ReadRepeatedly(clone_.get(), 50); });
  std::thread releaser([&] { source_.Reset(); });
  releaser.join();
  reader.join();
  EXPECT_TRUE(cloneSame);
}

TEST_F(EnumThreads, ReferencesComeAndGoOnManyThreads) {
  Make(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([p = source_.get()] {
      for (int i = 0; i < 10000; ++i) {
        p->AddRef();
        p->Release();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(2u, source_->AddRef());
  EXPECT_EQ(1u, source_->Release());
}

}  // namespace
}  // namespace rob::test
