// The copy policies of the task panel, execution state and module position records.
#include <gtest/gtest.h>

#include "EnumTestSupport.h"

namespace rob::test {
namespace {

// Typed tests that run one set of ownership checks over three record types. Each test builds a
// source with the traits' Make, passes it through the enumerator's own copy policy, and compares
// the two records as text or string by string. Both records own their strings, so each test
// releases what it made.
template <class Traits>
class RecordCopy : public ::testing::Test {
 protected:
  using Copy = typename Traits::Enum::CopyPolicy;
  using Record = typename Traits::Record;
};
// The symbol record is not in this list: its property block can hold a further string that
// Strings() does not name.
TYPED_TEST_SUITE(RecordCopy, StringRecordInstances, InstanceName);

TYPED_TEST(RecordCopy, CopiesValuesAndDuplicatesStrings) {
  using Copy = typename TestFixture::Copy;
  auto src = TypeParam::Make(42);
  typename TestFixture::Record dest;
  // The fill makes every pointer garbage, so Copy must overwrite the members without reading or
  // freeing them.
  std::memset(&dest, 0xA5, sizeof dest);  // whatever the caller's slot held
  ASSERT_EQ(S_OK, Copy::Copy(dest, src));
  EXPECT_EQ(Describe<TypeParam>(src), Describe<TypeParam>(dest));
  for (auto member : TypeParam::Strings()) EXPECT_NE(src.*member, dest.*member);
  // Releasing the source first means a shared string would already be freed when dest is read
  // below.
  Copy::Release(src);
  EXPECT_EQ(DescribeKey<TypeParam>(42), Describe<TypeParam>(dest));  // no string shared
  Copy::Release(dest);
  for (auto member : TypeParam::Strings()) EXPECT_EQ(nullptr, dest.*member);
}

TYPED_TEST(RecordCopy, KeepsLengthAndEmbeddedNulls) {
  using Copy = typename TestFixture::Copy;
  const OLECHAR text[] = {'A', 0, 'B', 0};
  auto src = TypeParam::Make(1);
  for (auto member : TypeParam::Strings()) {
    SysFreeString(src.*member);
    // The explicit length 3 keeps A, null, B; a copy that stopped at the first null would have
    // length 1.
    src.*member = SysAllocStringLen(text, 3);
  }
  typename TestFixture::Record dest{};
  ASSERT_EQ(S_OK, Copy::Copy(dest, src));
  for (auto member : TypeParam::Strings()) {
    // Asserted before the memcmp, which would otherwise read past a shorter string.
    ASSERT_EQ(3u, SysStringLen(dest.*member));
    EXPECT_EQ(0, std::memcmp(text, dest.*member, 3 * sizeof(OLECHAR)));
  }
  Copy::Release(src);
  Copy::Release(dest);
}

TYPED_TEST(RecordCopy, EmptyStringIsCopiedAsEmpty) {
  using Copy = typename TestFixture::Copy;
  auto src = TypeParam::Make(1);
  for (auto member : TypeParam::Strings()) {
    SysFreeString(src.*member);
    src.*member = MakeBstr("").Detach();
  }
  typename TestFixture::Record dest{};
  ASSERT_EQ(S_OK, Copy::Copy(dest, src));
  for (auto member : TypeParam::Strings()) {
    ASSERT_NE(nullptr, dest.*member);
    EXPECT_EQ(0u, SysStringLen(dest.*member));
  }
  Copy::Release(src);
  Copy::Release(dest);
}

TYPED_TEST(RecordCopy, NullStringFailsAndLeavesNothingBehind) {
  using Copy = typename TestFixture::Copy;
  const auto strings = TypeParam::Strings();
  // One string is null per round, so a two-string record also covers failure after one string was
  // already duplicated.
  for (std::size_t missing = 0; missing < strings.size(); ++missing) {
    SCOPED_TRACE(missing);
    auto src = TypeParam::Make(7);
    SysFreeString(src.*strings[missing]);
    src.*strings[missing] = nullptr;
    typename TestFixture::Record dest;
    std::memset(&dest, 0xA5, sizeof dest);
    EXPECT_EQ(E_OUTOFMEMORY, Copy::Copy(dest, src));
    // Strings duplicated before the null one were freed (the leak check sees it);
    // the destination holds none.
    for (auto member : strings) EXPECT_EQ(nullptr, dest.*member);
    // The plain members come first and are copied all the same.
    EXPECT_EQ(TypeParam::Plain(src), TypeParam::Plain(dest));
    // A failed Copy leaves the source's remaining strings with the source, so they are still freed
    // here.
    Copy::Release(src);
  }
}

TYPED_TEST(RecordCopy, ReleaseAcceptsAClearedRecord) {
  typename TestFixture::Record cleared{};
  TestFixture::Copy::Release(cleared);
  for (auto member : TypeParam::Strings()) EXPECT_EQ(nullptr, cleared.*member);
}

}  // namespace
}  // namespace rob::test
