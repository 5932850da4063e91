// The formatter's rules: request argument strings (whole text, null string
// prints nothing) and error messages (wsprintf rules: 1023 characters at
// most, null string prints "(null)").
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/Format.h"

namespace rob::text {
namespace {

// Measures, allocates once and formats, as a request builder does; the two
// lengths must agree.
template <class... Args>
std::wstring Request(RequestFormat<Args...> format, const Args&... args) {
  // The length excludes the terminator, hence the one extra character allocated below. The "#"
  // filling makes a missing terminator visible.
  const std::size_t length = FormattedLength(format, args...);
  std::wstring text(length + 1, L'#');
  EXPECT_EQ(FormatInto(text.data(), text.size(), format, args...), length);
  EXPECT_EQ(text[length], L'\0');
  // Drops the terminator, so that the result compares equal to the expected text.
  text.resize(length);
  return text;
}

template <class... Args>
std::wstring Message(MessageFormat<Args...> format, const Args&... args) {
  wchar_t buffer[kMessageCapacity];
  const std::size_t length = FormatMessageText(buffer, format, args...);
  // The index stays in bounds because the reported length is that of the stored, possibly cut
  // text, at most one less than the capacity.
  EXPECT_EQ(buffer[length], L'\0');
  return std::wstring(buffer, length);
}

// A null pointer with the type of a string argument. A bare nullptr has a type of its own, which
// the row NullptrIsEmpty covers.
const wchar_t* const kNoText = nullptr;

struct FormatCase {
  const char* name;
  // A plain function pointer, to which lambdas without captures convert. Each row can thus use its
  // own argument types, while the table keeps a single row type.
  std::wstring (*run)();
  const wchar_t* expected;
};

// Some rows combine rules. In "[%06.3d]" with -7 the precision gives 007, the sign makes it -007,
// and since a precision turns zero padding off, two blanks fill the width of 6. "(null)" has six
// characters, so "%8s" puts two blanks before it. CountedText ends at its count, not at a
// terminator: ABCDEF with 3 prints ABC.
const FormatCase kCases[] = {
    // Request argument strings of the component.
    {"MarkAndCount", [] { return Request(L"-mark %lu -noelts %ld", 0u, -1); }, L"-mark 0 -noelts -1"},
    {"MarkAndCountPositive", [] { return Request(L"-mark %lu -noelts %ld", 12u, 20); }, L"-mark 12 -noelts 20"},
    {"QuotedTask", [] { return Request(L"-task \"%s\" -state On", L"TASK1"); }, L"-task \"TASK1\" -state On"},
    {"QuotedNullTaskIsEmpty", [] { return Request(L"-task \"%s\" -state Off", kNoText); }, L"-task \"\" -state Off"},
    {"NullptrIsEmpty", [] { return Request(L"[%s]", nullptr); }, L"[]"},
    {"PagingPrefix", [] { return Request(L"%d %d -URL %s -Output 15 -SymTyp 128", 0, 16, L"R1"); },
     L"0 16 -URL R1 -Output 15 -SymTyp 128"},
    {"KeyAsUnsigned", [] { return Request(L"-SymTyp 7175 -Key %lu", static_cast<std::uint32_t>(-1)); },
     L"-SymTyp 7175 -Key 4294967295"},
    {"Cycle", [] { return Request(L" -Cycle %d", 0); }, L" -Cycle 0"},
    {"CountedText", [] { return Request(L"-URL %s ", CountedText{L"ABCDEF", 3}); }, L"-URL ABC "},
    {"CountedNullIsEmpty", [] { return Request(L"<%s>", CountedText{nullptr, 4}); }, L"<>"},
    {"StringView", [] { return Request(L"<%s>", std::wstring_view(L"xyz", 2)); }, L"<xy>"},
    {"EmptyStringView", [] { return Request(L"<%s>", std::wstring_view()); }, L"<>"},
    {"EmptyFormat", [] { return Request(L""); }, L""},

    // Numbers.
    {"SignedMinimum", [] { return Request(L"%d", INT32_MIN); }, L"-2147483648"},
    {"SignedMaximum", [] { return Request(L"%i", INT32_MAX); }, L"2147483647"},
    {"UnsignedMaximum", [] { return Request(L"%u", UINT32_MAX); }, L"4294967295"},
    {"HexLower", [] { return Request(L"%x", 0xDEADBEEFu); }, L"deadbeef"},
    {"HexUpper", [] { return Request(L"%X", 0xDEADBEEFu); }, L"DEADBEEF"},
    {"HexZero", [] { return Request(L"%x", 0u); }, L"0"},
    {"ShortWidens", [] { return Request(L"%d", static_cast<short>(-5)); }, L"-5"},
    {"UnsignedCharWidens", [] { return Request(L"%u", static_cast<unsigned char>(200)); }, L"200"},

    // Widths, flags, precision.
    {"WidthRight", [] { return Request(L"[%5d]", 42); }, L"[   42]"},
    {"WidthLeft", [] { return Request(L"[%-5d]", 42); }, L"[42   ]"},
    {"ZeroPadAfterSign", [] { return Request(L"[%05d]", -42); }, L"[-0042]"},
    {"ZeroPadIgnoredWhenLeft", [] { return Request(L"[%-05d]", 42); }, L"[42   ]"},
    {"ZeroPadHex", [] { return Request(L"0x%08x", 0x57u); }, L"0x00000057"},
    {"WidthSmallerThanNumber", [] { return Request(L"[%2d]", 12345); }, L"[12345]"},
    {"PrecisionDigits", [] { return Request(L"[%.3d]", 7); }, L"[007]"},
    {"PrecisionZeroOfZero", [] { return Request(L"[%.0d]", 0); }, L"[]"},
    {"PrecisionOverridesZeroPad", [] { return Request(L"[%06.3d]", -7); }, L"[  -007]"},
    {"StringWidth", [] { return Request(L"[%-4s][%4s]", L"ab", L"cd"); }, L"[ab  ][  cd]"},
    {"StringPrecision", [] { return Request(L"[%.2s]", L"abc"); }, L"[ab]"},
    {"CountedPrecision", [] { return Request(L"[%.2s]", CountedText{L"abc", 3}); }, L"[ab]"},
    {"Character", [] { return Request(L"[%c][%3c][%-2lc]", L'x', L'y', L'z'); }, L"[x][  y][z ]"},
    {"Percent", [] { return Request(L"100%% of %d", 3); }, L"100% of 3"},
    {"WideStringWithL", [] { return Request(L"%ls", L"wide"); }, L"wide"},

    // Error messages.
    {"MessageNullString", [] { return Message(L"Init. Invalid URL: %s", kNoText); }, L"Init. Invalid URL: (null)"},
    {"MessageNullStringWidth", [] { return Message(L"[%8s]", kNoText); }, L"[  (null)]"},
    {"MessageHexCode", [] { return Message(L"Enum QI failed, hr=0x%x", 0x80004002u); },
     L"Enum QI failed, hr=0x80004002"},
    {"MessageIndex", [] { return Message(L"UnpackTaskPanel - Could not parse out element %d", 0); },
     L"UnpackTaskPanel - Could not parse out element 0"},
    {"MessageTraceSegment", [] { return Message(L":%s[%d]; ", L"RobKelvoImpl", 154); }, L":RobKelvoImpl[154]; "},
    {"MessageSignedFromUnsigned",
     [] { return Message(L"Unknown subscription type %d", static_cast<std::int32_t>(4294967295u)); },
     L"Unknown subscription type -1"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormatRules : public ::testing::TestWithParam<FormatCase> {};

// The formatting runs only here, inside the test, so the expectations within Request and Message
// are reported under the row's name.
TEST_P(FormatRules, Text) { EXPECT_EQ(GetParam().run(), GetParam().expected); }

// The row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, FormatRules, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// The message buffer holds 1023 characters and the terminator; longer output is cut.
struct CutCase {
  // Length of the URL alone; the fixed text before it adds 19 characters.
  std::size_t urlLength;
  std::size_t expectedLength;
};

class MessageCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(MessageCut, CutAfter1023Characters) {
  const std::wstring prefix = L"Init. Invalid URL: ";
  const std::wstring url(GetParam().urlLength, L'u');
  wchar_t buffer[kMessageCapacity];
  std::fill(std::begin(buffer), std::end(buffer), L'#');
  const std::size_t length = FormatMessageText(buffer, L"Init. Invalid URL: %s", url.c_str());
  EXPECT_EQ(length, GetParam().expectedLength);
  EXPECT_EQ(buffer[length], L'\0');
  // The stored text must be the front of the full text. substr stops at the end by itself, so the
  // same line serves the rows that are not cut.
  EXPECT_EQ(std::wstring(buffer, length), (prefix + url).substr(0, GetParam().expectedLength));
}

// The 19 is the length of "Init. Invalid URL: ". The totals are one below the limit, exactly on
// it, one above, and far beyond: 1024 characters lose one, and 5019 are cut to 1023 as well.
INSTANTIATE_TEST_SUITE_P(Lengths, MessageCut,
                         ::testing::Values(CutCase{1022 - 19, 1022}, CutCase{1023 - 19, 1023},
                                           CutCase{1024 - 19, 1023}, CutCase{5000, 1023}));

TEST(MessageCut, CutInsideANumber) {
  const std::wstring filler(1020, L'f');
  wchar_t buffer[kMessageCapacity];
  const std::size_t length = FormatMessageText(buffer, L"%s%d", filler.c_str(), 12345);
  EXPECT_EQ(length, 1023u);
  // The filler takes 1020 places, which leaves three of the five digits of 12345. Reading up to
  // the terminator also shows that it follows directly after the 3.
  EXPECT_EQ(std::wstring(buffer + 1020), L"123");
}

TEST(FormatInto, CapacityCutsButReportsWholeLength) {
  wchar_t small[5];
  std::fill(std::begin(small), std::end(small), L'#');
  // The return value is the length of the whole text, "-mark 0 -noelts -1" with 18 characters,
  // although just four and the terminator fit. FormatMessageText differs: it returns the length
  // after the cut.
  EXPECT_EQ(FormatInto(small, 5, L"-mark %lu -noelts %ld", 0u, -1), 18u);
  EXPECT_EQ(std::wstring(small), L"-mar");
  wchar_t one[1] = {L'#'};
  EXPECT_EQ(FormatInto(one, 1, L"-mark %lu", 7u), 7u);
  EXPECT_EQ(one[0], L'\0');
  // With capacity 0 there is no room even for a terminator, so a null buffer is allowed and the
  // call only measures.
  EXPECT_EQ(FormatInto(nullptr, 0, L"-mark %lu", 7u), 7u);
}

TEST(FormatInto, RuntimeFormatChecked) {
  wchar_t buffer[32] = {L'#'};
  const wchar_t* good = L"-Stack %d ";
  const wchar_t* bad = L"-Stack %s ";
  // Runtime takes a format that is not known at compile time and checks it against the argument
  // types when called. "-Stack 3 " has nine characters, the closing blank included.
  EXPECT_EQ(FormatInto(buffer, 32, RequestFormat<int>::Runtime(good), 3), 9u);
  EXPECT_EQ(std::wstring(buffer), L"-Stack 3 ");
  EXPECT_FALSE(RequestFormat<int>::Runtime(bad).valid());
  EXPECT_EQ(FormatInto(buffer, 32, RequestFormat<int>::Runtime(bad), 3), 0u);
  // The buffer still held the text of the good call, so this shows that a refused format empties
  // it and leaves no stale text behind.
  EXPECT_EQ(buffer[0], L'\0');
  wchar_t message[kMessageCapacity];
  EXPECT_EQ(FormatMessageText(message, MessageFormat<int>::Runtime(bad), 3), 0u);
  EXPECT_EQ(message[0], L'\0');
  // A null format counts as invalid, and formatting with it gives an empty message.
  EXPECT_FALSE(MessageFormat<>::Runtime(nullptr).valid());
  EXPECT_EQ(FormatMessageText(message, MessageFormat<>::Runtime(nullptr)), 0u);
}

using E = FormatError;
// These checks run while compiling, so a broken rule stops the build. "l" does not widen: %ld and
// %lu take 32-bit arguments.
static_assert(BasicFormatString<std::int32_t, std::uint32_t>::Check(L"%ld %lu") == E::None);
// long fits %ld only where it has 32 bits, so the expected result depends on the platform.
static_assert(BasicFormatString<long>::Check(L"%ld") == (sizeof(long) == 4 ? E::None : E::ArgumentMismatch));
static_assert(BasicFormatString<unsigned long>::Check(L"%lu") ==
              (sizeof(unsigned long) == 4 ? E::None : E::ArgumentMismatch));
static_assert(BasicFormatString<std::int64_t>::Check(L"%ld") == E::ArgumentMismatch);
static_assert(BasicFormatString<std::uint64_t>::Check(L"%lu") == E::ArgumentMismatch);
// Signedness must match exactly. %x counts as unsigned too, so a plain int is refused there.
static_assert(BasicFormatString<int>::Check(L"%u") == E::ArgumentMismatch);
static_assert(BasicFormatString<unsigned>::Check(L"%d") == E::ArgumentMismatch);
static_assert(BasicFormatString<int>::Check(L"%x") == E::ArgumentMismatch);
// bool and wchar_t are refused for %d, although short and unsigned char are widened in the table
// above.
static_assert(BasicFormatString<bool>::Check(L"%d") == E::ArgumentMismatch);
static_assert(BasicFormatString<wchar_t>::Check(L"%d") == E::ArgumentMismatch);
static_assert(BasicFormatString<int>::Check(L"%c") == E::ArgumentMismatch);
static_assert(BasicFormatString<const char*>::Check(L"%s") == E::ArgumentMismatch);
static_assert(BasicFormatString<const wchar_t*>::Check(L"%d") == E::ArgumentMismatch);
// A character array is accepted like a pointer, so string literals can be passed directly.
static_assert(BasicFormatString<wchar_t[4]>::Check(L"%s") == E::None);
// Too few and too many arguments are separate errors; a surplus argument is not ignored.
static_assert(BasicFormatString<int>::Check(L"%d %d") == E::TooFewArguments);
static_assert(BasicFormatString<int, int>::Check(L"%d") == E::TooManyArguments);
static_assert(BasicFormatString<double>::Check(L"%f") == E::UnknownConversion);
static_assert(BasicFormatString<const wchar_t*>::Check(L"%hs") == E::UnknownConversion);
// Of the printf flags, "+" and "#" are refused, while the table above uses "-" and "0".
static_assert(BasicFormatString<int>::Check(L"%+d") == E::UnknownConversion);
static_assert(BasicFormatString<unsigned>::Check(L"%#x") == E::UnknownConversion);
// A percent sign for the text itself must be doubled, as in "100%% of %d".
static_assert(BasicFormatString<>::Check(L"50%") == E::MissingPercentAtEnd);
static_assert(BasicFormatString<int>::Check(L"%99999d") == E::WidthTooLarge);

}  // namespace
}  // namespace rob::text
