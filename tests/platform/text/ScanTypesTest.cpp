// Which destinations each scan conversion takes, checked where the compiler
// checks them (static_assert on the format check) and at run time (Runtime
// formats, capacities of WideBuffer targets).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/text/Scan.h"

namespace rob::text {
namespace {

using E = ScanFormatError;

// Numbers: exactly 32 bits of the right signedness; long only where it is 32 bits.
static_assert(BasicScanFormat<std::int32_t*>::Check(L"%d") == E::None);
// The l prefix does not change the size wanted: %d and %ld both take a signed 32-bit destination,
// so int* passes here even where long has 64 bits.
static_assert(BasicScanFormat<int*>::Check(L"%ld") == E::None);
static_assert(BasicScanFormat<std::uint32_t*>::Check(L"%lu") == E::None);
static_assert(BasicScanFormat<unsigned*>::Check(L"%x") == E::None);
// The expected result follows sizeof(long), so this one line holds on platforms with a 32-bit long
// and on those with a 64-bit one.
static_assert(BasicScanFormat<long*>::Check(L"%ld") == (sizeof(long) == 4 ? E::None : E::ArgumentMismatch));
static_assert(BasicScanFormat<unsigned long*>::Check(L"%lu") ==
              (sizeof(unsigned long) == 4 ? E::None : E::ArgumentMismatch));
static_assert(BasicScanFormat<std::int64_t*>::Check(L"%ld") == E::ArgumentMismatch);
static_assert(BasicScanFormat<std::uint64_t*>::Check(L"%lu") == E::ArgumentMismatch);
static_assert(BasicScanFormat<std::uint32_t*>::Check(L"%d") == E::ArgumentMismatch);
static_assert(BasicScanFormat<std::int32_t*>::Check(L"%u") == E::ArgumentMismatch);
// A narrower integer is refused too, because the scan stores 32 bits through the pointer and would
// write past a 16-bit object.
static_assert(BasicScanFormat<std::int16_t*>::Check(L"%d") == E::ArgumentMismatch);
static_assert(BasicScanFormat<const std::int32_t*>::Check(L"%d") == E::ArgumentMismatch);
// Size and signedness alone do not qualify a type: char32_t is unsigned and 32 bits wide here, yet
// as a character type it is refused.
static_assert(BasicScanFormat<char32_t*>::Check(L"%u") == E::ArgumentMismatch);
static_assert(BasicScanFormat<wchar_t*>::Check(L"%d") == E::ArgumentMismatch);
static_assert(BasicScanFormat<std::int32_t>::Check(L"%d") == E::ArgumentMismatch);
// %n stores a count of characters, and its destination must be signed 32-bit just as for %d.
static_assert(BasicScanFormat<std::int32_t*>::Check(L"%n") == E::None);
static_assert(BasicScanFormat<std::uint32_t*>::Check(L"%n") == E::ArgumentMismatch);

// Text: an array with room for width characters and the terminator, or a WideBuffer.
static_assert(BasicScanFormat<wchar_t (&)[33]>::Check(L"%32[^\"]") == E::None);
// The width counts characters without the terminator: %32[ needs 32 + 1 = 33 elements, so 32 is
// one short.
static_assert(BasicScanFormat<wchar_t (&)[32]>::Check(L"%32[^\"]") == E::BufferTooSmall);
static_assert(BasicScanFormat<wchar_t (&)[5]>::Check(L"%4s") == E::None);
static_assert(BasicScanFormat<wchar_t (&)[4]>::Check(L"%4s") == E::BufferTooSmall);
static_assert(BasicScanFormat<wchar_t (&)[34]>::Check(L"%s") == E::None);
// Without a width there is no fixed size to compare with, but a single element has room for the
// terminator alone and is refused.
static_assert(BasicScanFormat<wchar_t (&)[1]>::Check(L"%s") == E::BufferTooSmall);
static_assert(BasicScanFormat<WideBuffer>::Check(L"%s") == E::None);
// A bare pointer says nothing about its capacity, so text conversions refuse it; WideBuffer exists
// to carry pointer and capacity together.
static_assert(BasicScanFormat<wchar_t*>::Check(L"%s") == E::ArgumentMismatch);
static_assert(BasicScanFormat<const wchar_t (&)[33]>::Check(L"%32s") == E::ArgumentMismatch);
static_assert(BasicScanFormat<char (&)[33]>::Check(L"%32s") == E::ArgumentMismatch);
// %c stores one character and no terminator, so a plain pointer is enough; from width 2 on, an
// array must prove its room, and exactly 2 elements do for %2c.
static_assert(BasicScanFormat<wchar_t*>::Check(L"%c") == E::None);
static_assert(BasicScanFormat<wchar_t*>::Check(L"%2c") == E::BufferTooSmall);
static_assert(BasicScanFormat<wchar_t (&)[2]>::Check(L"%2c") == E::None);

// The format itself.
static_assert(BasicScanFormat<std::int32_t*>::Check(L"%d %d") == E::TooFewArguments);
static_assert(BasicScanFormat<std::int32_t*, std::int32_t*>::Check(L"%d") == E::TooManyArguments);
// A suppressed conversion (%*d) and %% store nothing, so neither takes an argument.
static_assert(BasicScanFormat<>::Check(L"%*d %% literal") == E::None);
static_assert(BasicScanFormat<std::int32_t*>::Check(L"%hd") == E::UnknownConversion);
static_assert(BasicScanFormat<std::int32_t*>::Check(L"%lld") == E::UnknownConversion);
static_assert(BasicScanFormat<WideBuffer>::Check(L"%S") == E::UnknownConversion);
static_assert(BasicScanFormat<>::Check(L"%f") == E::UnknownConversion);
static_assert(BasicScanFormat<WideBuffer>::Check(L"%[abc") == E::UnterminatedSet);
// A ] directly after the opening bracket is a member of the set, not its end, so this set is never
// closed.
static_assert(BasicScanFormat<WideBuffer>::Check(L"%[]") == E::UnterminatedSet);
static_assert(BasicScanFormat<WideBuffer>::Check(L"%[z-a]") == E::DescendingRange);
// A - in last place has no upper end and stands for itself, so this is no descending range.
static_assert(BasicScanFormat<WideBuffer>::Check(L"%[a-cz-]") == E::None);
static_assert(BasicScanFormat<>::Check(L"abc%") == E::MissingPercentAtEnd);
static_assert(BasicScanFormat<WideBuffer>::Check(L"%99999999s") == E::WidthTooLarge);

// Each array is its field's width plus one: 33 for %32[, 6 for %5s, 8 for %7s. The result is 3
// because %n stores but is not counted.
TEST(ScanTypes, ArraysSizedForTheirWidth) {
  wchar_t name[33];
  wchar_t state[6];
  wchar_t motion[8];
  std::int32_t consumed = -1;
  const wchar_t* text = L"-task \"TASK1\" -state On -motion TRUE \t-task";
  EXPECT_EQ(Scan(text, L"-task \"%32[^\"]\" -state %5s -motion %7s %n", name, state, motion, &consumed), 3);
  EXPECT_EQ(std::wstring(name), L"TASK1");
  EXPECT_EQ(std::wstring(state), L"On");
  EXPECT_EQ(std::wstring(motion), L"TRUE");
  // The blank before %n skips both the space and the tab after TRUE (offsets 36 and 37), so the
  // count is 38, the offset of the next -task.
  EXPECT_EQ(consumed, 38);
}

TEST(ScanTypes, Every32BitIntegerTypeOfTheRightSign) {
  int i = 0;
  std::int32_t i32 = 0;
  unsigned u = 0;
  std::uint32_t u32 = 0;
  EXPECT_EQ(Scan(L"-1,-2,3,4", L"%d,%ld,%u,%lu", &i, &i32, &u, &u32), 4);
  EXPECT_EQ(i, -1);
  EXPECT_EQ(i32, -2);
  EXPECT_EQ(u, 3u);
  EXPECT_EQ(u32, 4u);
}

// Where long is 32 bits (the platform's LONG and ULONG are long there) it is taken.
template <class Long, class ULong>
void ScanPlatformLongs() {
  // The size test has to be if constexpr in a template: the branch not taken is then not
  // instantiated, so the format check never sees a 64-bit long and the file still compiles.
  if constexpr (sizeof(Long) == 4) {
    Long l = 0;
    ULong ul = 0;
    EXPECT_EQ(Scan(L"-7 4294967295", L"%ld %lu", &l, &ul), 2);
    EXPECT_EQ(l, -7);
    // This is the largest unsigned 32-bit value, so it shows that %lu uses the full range without
    // overflow.
    EXPECT_EQ(ul, 4294967295u);
  } else {
    GTEST_SKIP() << "long is 64 bits here; the format check refuses it";
  }
}

TEST(ScanTypes, PlatformLongWhereItIs32Bits) { ScanPlatformLongs<long, unsigned long>(); }

TEST(ScanTypes, WideBufferCapacityLimitsAnyField) {
  wchar_t word[40];
  // The capacity includes the terminator: ABCD needs 4 + 1 = 5 and just fits, while ABCDE below
  // needs 6 and fails.
  EXPECT_EQ(Scan(L"-ErrorTask ABCD", L"-ErrorTask %s", WideBuffer{word, 5}), 1);
  EXPECT_EQ(std::wstring(word), L"ABCD");
  word[0] = L'x';
  EXPECT_EQ(Scan(L"-ErrorTask ABCDE", L"-ErrorTask %s", WideBuffer{word, 5}), 0);
  // A field that does not fit is not cut short: the conversion fails and the target is left as an
  // empty string, replacing the x set above.
  EXPECT_EQ(word[0], L'\0');
  // A width wider than the capacity: what the text holds decides.
  EXPECT_EQ(Scan(L"/C1/KELVO", L"/%63[^/]/KELVO", WideBuffer{word, 3}), 1);
  EXPECT_EQ(std::wstring(word), L"C1");
  // C12 needs 4 elements and the buffer has 3, so the scan fails although the width of 63 would
  // have allowed the field.
  EXPECT_EQ(Scan(L"/C12/KELVO", L"/%63[^/]/KELVO", WideBuffer{word, 3}), 0);
}

TEST(ScanTypes, NullWideBufferStoresNothing) {
  // The capacity of 10 does not help a null pointer: the conversion counts as failed and the
  // result is 0.
  EXPECT_EQ(Scan(L"-Task T1", L"-Task %s", WideBuffer{nullptr, 10}), 0);
}

TEST(ScanTypes, SingleCharacter) {
  wchar_t c = L'?';
  wchar_t two[2] = {L'?', L'?'};
  EXPECT_EQ(Scan(L"xyz", L"%c", &c), 1);
  EXPECT_EQ(c, L'x');
  EXPECT_EQ(Scan(L"y", L"%2c", two), 1);  // the text ends inside the field: what was read is stored
  EXPECT_EQ(two[0], L'y');
  // The second element keeps its question mark, which shows that a short %2c field is neither
  // padded nor terminated.
  EXPECT_EQ(two[1], L'?');
  // Text that ends before the first conversion gives kScanEndOfInput, which callers can tell from
  // the 0 of a failed conversion.
  EXPECT_EQ(Scan(L"", L"%c", &c), kScanEndOfInput);
}

// Formats kept in constexpr tables are checked just like literals.
struct ReplyFormat {
  const wchar_t* format;
};
// It must be constexpr, since the check reads the format's characters during compilation.
constexpr ReplyFormat kHeader{L"-noelts %d%n"};

TEST(ScanTypes, FormatFromConstexprTable) {
  std::int32_t count = 0;
  std::int32_t consumed = -1;
  EXPECT_EQ(Scan(L"-noelts 3 rest", kHeader.format, &count, &consumed), 1);
  EXPECT_EQ(count, 3);
  // Eight characters of "-noelts " plus the digit make 9. No blank stands before %n, so the space
  // after the 3 is not consumed.
  EXPECT_EQ(consumed, 9);
}

TEST(ScanTypes, RuntimeFormatIsCheckedBeforeScanning) {
  std::int32_t value = 77;
  const wchar_t* good = L"%d";
  const wchar_t* bad = L"%u";
  EXPECT_TRUE(ScanFormat<std::int32_t*>::Runtime(good).valid());
  EXPECT_EQ(Scan(L"12", ScanFormat<std::int32_t*>::Runtime(good), &value), 1);
  EXPECT_EQ(value, 12);
  EXPECT_FALSE(ScanFormat<std::int32_t*>::Runtime(bad).valid());
  // A format that failed its check makes Scan return 0 before it touches the arguments, so value
  // keeps the 12 from the scan above.
  EXPECT_EQ(Scan(L"13", ScanFormat<std::int32_t*>::Runtime(bad), &value), 0);
  EXPECT_EQ(value, 12);
  // A null format is reported as invalid instead of being read.
  EXPECT_FALSE(ScanFormat<std::int32_t*>::Runtime(nullptr).valid());
}

}  // namespace
}  // namespace rob::text
