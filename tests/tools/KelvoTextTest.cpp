// The client's small pieces, on their own: the UTF-8 conversion, the file time
// text, the error text read apart, and the guard that ends paging lists.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/kelvo/ErrorText.h"
#include "tools/kelvo/Failure.h"
#include "tools/kelvo/Output.h"
#include "tools/kelvo/PageGuard.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo::testing {
namespace {

// Checks the client's helpers without a controller, mostly as tables of cases that each feed one
// parameterized test. For the text conversion, WideOf() and Utf8Of() build the expected values
// from code points, so Widen() and Narrow() are measured against a separate encoder and not just
// against each other. The other suites compare fixed inputs with the exact text, the split or the
// page at which a list is refused.
constexpr char32_t kLastCodePoint = 0x10FFFF;

// A wide text of these code points as this platform holds them: a character
// past U+FFFF as a surrogate pair where wchar_t is 16 bits; a lone surrogate
// as itself.
std::wstring WideOf(const std::u32string& points) {
  std::wstring wide;
  for (const char32_t cp : points) {
    if (sizeof(wchar_t) == 2 && cp >= 0x10000) {
      // The 20 bits above 0x10000 are split in two halves of ten. For 0x1F600 the rest is 0xF600,
      // which gives 0xD83D and 0xDE00.
      wide.push_back(static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10)));
      wide.push_back(static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      // With a 16-bit wchar_t only values below 0x10000 get here, so the cast loses nothing.
      wide.push_back(static_cast<wchar_t>(cp));
    }
  }
  return wide;
}

// UTF-8 of valid code points, written out independently of the code under test.
std::string Utf8Of(const std::u32string& points) {
  std::string text;
  for (const char32_t cp : points) {
    const auto put = [&](char32_t value) { text.push_back(static_cast<char>(value)); };
    if (cp < 0x80) {
      put(cp);
    } else if (cp < 0x800) {
      // The comma operator keeps the bytes in order. 0xE9 becomes C3 A9: the upper bits 3 go into
      // the lead byte, the lower six, 0x29, into the continuation.
      put(0xC0 | (cp >> 6)), put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      // 0x20AC becomes E2 82 AC, with four, six and six bits. Surrogates would be encoded here as
      // well, so callers must not pass them.
      put(0xE0 | (cp >> 12)), put(0x80 | ((cp >> 6) & 0x3F)), put(0x80 | (cp & 0x3F));
    } else {
      // 0x1F600 becomes F0 9F 98 80: three bits in the lead byte and six in each of the others.
      put(0xF0 | (cp >> 18)), put(0x80 | ((cp >> 12) & 0x3F)), put(0x80 | ((cp >> 6) & 0x3F)), put(0x80 | (cp & 0x3F));
    }
  }
  return text;
}

// The UTF-8 bytes of U+FFFD, which stands in the output for each unit that is no character.
const std::string kReplacement = "\xEF\xBF\xBD";

struct ValidCase {
  const char* name;
  std::u32string points;
};

class ValidTextTest : public ::testing::TestWithParam<ValidCase> {};

// Each direction is compared with the independent encoders first; the round trip alone would miss
// two errors that cancel out.
TEST_P(ValidTextTest, EveryCharacterSurvivesTheWayThereAndBack) {
  const std::u32string& points = GetParam().points;
  const std::string utf8 = Utf8Of(points);
  EXPECT_EQ(WideOf(points), Widen(utf8));
  EXPECT_EQ(utf8, Narrow(WideOf(points)));
  EXPECT_EQ(utf8, Narrow(Widen(utf8)));
}

// The bounds are where the number of bytes changes, and both sides of the surrogate gap, 0xD7FF
// and 0xE000. 0x1DC00 would look like a low surrogate if cut to 16 bits. NullInside needs
// conversions that go by length, not up to a terminator.
INSTANTIATE_TEST_SUITE_P(
    Characters, ValidTextTest,
    ::testing::Values(ValidCase{"Empty", U""}, ValidCase{"Ascii", U"T_ROB1 -state On"},
                      ValidCase{"TwoByteBounds", {0x80, 0x7FF, 0xE9}},
                      ValidCase{"ThreeByteBounds", {0x800, 0xD7FF, 0xE000, 0x20AC, 0xFFFD, 0xFFFF}},
                      ValidCase{"FourByteBounds", {0x10000, 0x1DC00, 0x1F600, kLastCodePoint}},
                      ValidCase{"Mixed", {'a', 0x1F916, 0xDF, 'z', 0x10437, 0x24B62}},
                      ValidCase{"NullInside", {'a', 0, 'b'}}),
    [](const auto& info) { return std::string(info.param.name); });

struct InvalidWideCase {
  const char* name;
  std::u32string units;  // as WideOf writes them
  std::string utf8;
};

class InvalidWideTest : public ::testing::TestWithParam<InvalidWideCase> {};

TEST_P(InvalidWideTest, OnlyWhatIsNoCharacterBecomesTheReplacement) {
  EXPECT_EQ(GetParam().utf8, Narrow(WideOf(GetParam().units)));
}

// Each lone surrogate costs one replacement and leaves its neighbours intact. With 16-bit units
// the first case is D800 D837 DC00: the first high surrogate stands alone and the pair after it
// survives.
INSTANTIATE_TEST_SUITE_P(
    LoneSurrogates, InvalidWideTest,
    ::testing::Values(
        // A high surrogate never joins the character after it unless that is a low surrogate.
        InvalidWideCase{"HighBeforeSupplementary", {0xD800, 0x1DC00}, kReplacement + Utf8Of({0x1DC00})},
        InvalidWideCase{"HighBeforeAscii", {0xDBFF, 'x'}, kReplacement + "x"},
        InvalidWideCase{"HighAtTheEnd", {'a', 0xD834}, "a" + kReplacement},
        InvalidWideCase{"TwoHighs", {0xD800, 0xDBFF, 'b'}, kReplacement + kReplacement + "b"},
        InvalidWideCase{"LowAlone", {'a', 0xDC00, 'b'}, "a" + kReplacement + "b"},
        InvalidWideCase{"LowBeforeHigh", {0xDFFF, 0xD800}, kReplacement + kReplacement}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WideText, UnitsPastTheLastCodePointBecomeTheReplacementWhereWcharHoldsThem) {
  if (sizeof(wchar_t) == 2) return;  // 16 bits cannot hold such a unit
  std::wstring wide = L"a";
  // One past the last code point; the next unit is the largest value of a signed 32-bit type.
  wide.push_back(static_cast<wchar_t>(0x110000));
  wide.push_back(static_cast<wchar_t>(0x7FFFFFFF));
  EXPECT_EQ("a" + kReplacement + kReplacement, Narrow(wide));
}

struct InvalidUtf8Case {
  const char* name;
  std::string utf8;
  std::u32string points;  // what Widen gives
};

class InvalidUtf8Test : public ::testing::TestWithParam<InvalidUtf8Case> {};

TEST_P(InvalidUtf8Test, OnlyWhatIsNoCharacterBecomesTheReplacement) {
  EXPECT_EQ(WideOf(GetParam().points), Widen(GetParam().utf8));
}

// A sequence of full length that encodes no valid character gives one replacement: C0 AF, ED A0 80
// and F4 90 80 80 each count once. A sequence cut short gives one for each byte, so E2 82 gives
// two, and a character right after it is kept. The literal "\xFF" "A" is split because the hex
// escape would otherwise take in the A.
INSTANTIATE_TEST_SUITE_P(
    Malformed, InvalidUtf8Test,
    ::testing::Values(InvalidUtf8Case{"LoneContinuation", "a\x80z", {'a', 0xFFFD, 'z'}},
                      InvalidUtf8Case{"NoLeadByte", "\xFF" "A", {0xFFFD, 'A'}},
                      InvalidUtf8Case{"OverlongSlash", "\xC0\xAF!", {0xFFFD, '!'}},
                      InvalidUtf8Case{"EncodedSurrogate", "\xED\xA0\x80x", {0xFFFD, 'x'}},
                      InvalidUtf8Case{"PastTheLastCodePoint", "\xF4\x90\x80\x80", {0xFFFD}},
                      InvalidUtf8Case{"CutAtTheEnd", "ok\xE2\x82", {'o', 'k', 0xFFFD, 0xFFFD}},
                      InvalidUtf8Case{"CutBeforeACharacter", "\xF0\x9F" "\xC3\xA9", {0xFFFD, 0xFFFD, 0xE9}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FileTimeCase {
  const char* name;
  unsigned long long ticks;
  const char* text;
};

class FileTimeTextTest : public ::testing::TestWithParam<FileTimeCase> {};

TEST_P(FileTimeTextTest, UtcCalendarTimeToTheMillisecond) {
  const unsigned long long ticks = GetParam().ticks;
  FILETIME time{};
  // A FILETIME holds the 64-bit count as two 32-bit halves.
  time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  EXPECT_EQ(GetParam().text, FileTimeText(time));
}

// Ticks are 100 ns, so 11644473600 seconds from 1601 to 1970 give the UnixEpoch value. Fractions
// are cut, not rounded: .7899999 prints as .789. 1900 has no leap day although it divides by four.
// From the year 10000 on the raw count is printed, and the largest value shows that it is treated
// as unsigned.
INSTANTIATE_TEST_SUITE_P(
    Times, FileTimeTextTest,
    ::testing::Values(FileTimeCase{"FirstTick", 0, "1601-01-01T00:00:00.000Z"},
                      FileTimeCase{"UnixEpoch", 116444736000000000ull, "1970-01-01T00:00:00.000Z"},
                      FileTimeCase{"AfterFebruaryOf1900", 94405824000000000ull, "1900-03-01T00:00:00.000Z"},
                      FileTimeCase{"LeapDayMillisecondsCut", 133536836967899999ull, "2024-02-29T12:34:56.789Z"},
                      FileTimeCase{"LastTickOf9999", 2650467743999999999ull, "9999-12-31T23:59:59.999Z"},
                      FileTimeCase{"PastTheYear9999", 2650467744000000000ull,
                                   "2650467744000000000 (100 ns ticks since 1601)"},
                      FileTimeCase{"LargestTime", 0xFFFFFFFFFFFFFFFFull,
                                   "18446744073709551615 (100 ns ticks since 1601)"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorTextCase {
  const char* name;
  std::string text;
  std::string message;
  std::vector<std::string> trace;
};

class ErrorTextTest : public ::testing::TestWithParam<ErrorTextCase> {};

TEST_P(ErrorTextTest, MessageApartFromTheTrace) {
  const ErrorText split = SplitErrorText(GetParam().text);
  EXPECT_EQ(GetParam().message, split.message);
  EXPECT_EQ(GetParam().trace, split.trace);
}

// A message may end with a colon, a semicolon or nothing at all before the trace, as
// "BusyRobKelvoImpl[12]; " shows. Colons inside the message stay, as in the URL case. A segment
// with another source name or without digits in the brackets is no trace: "Array[3]; " remains the
// message and only loses its closing separator.
INSTANTIATE_TEST_SUITE_P(
    Segments, ErrorTextTest,
    ::testing::Values(
        ErrorTextCase{"ReportWithTrace",
                      "UnpackTaskPanel - Could not parse out element 1:RobKelvoImpl[609]; RobKelvoImpl[529]; "
                      "RobKelvoImpl[479]; ",
                      "UnpackTaskPanel - Could not parse out element 1",
                      {"RobKelvoImpl[609]", "RobKelvoImpl[529]", "RobKelvoImpl[479]"}},
        ErrorTextCase{"ReportWithDotsAndColons", "Init. Invalid URL: /a:b/KELVO:RobKelvoImpl[179]; ",
                      "Init. Invalid URL: /a:b/KELVO", {"RobKelvoImpl[179]"}},
        ErrorTextCase{"ReportWithoutMessage", ":RobKelvoImpl[154]; ", "", {"RobKelvoImpl[154]"}},
        ErrorTextCase{"ControllerTextThenTrace", "Unknown task NOPE; RobKelvoImpl[739]; ", "Unknown task NOPE",
                      {"RobKelvoImpl[739]"}},
        ErrorTextCase{"ControllerTextWithoutSeparator", "BusyRobKelvoImpl[12]; ", "Busy", {"RobKelvoImpl[12]"}},
        ErrorTextCase{"NoControllerText", "Controller error, no errinfo available; RobKelvoImpl[300]; ",
                      "Controller error, no errinfo available", {"RobKelvoImpl[300]"}},
        ErrorTextCase{"ChannelWithoutText", "RobKelvoImpl[296]; RobKelvoImpl[210]; ", "",
                      {"RobKelvoImpl[296]", "RobKelvoImpl[210]"}},
        ErrorTextCase{"SymbolSourceWithExtension", "Bad symbol:RobSymbolSearchImpl.cpp[77]; RobKelvoImpl[5]; ",
                      "Bad symbol", {"RobSymbolSearchImpl.cpp[77]", "RobKelvoImpl[5]"}},
        ErrorTextCase{"ClientsOwnText", "set by a client", "set by a client", {}},
        ErrorTextCase{"Empty", "", "", {}},
        ErrorTextCase{"OtherSourceIsText", "Array[3]; ", "Array[3]", {}},
        ErrorTextCase{"LineWithoutDigits", "RobKelvoImpl[x]; ", "RobKelvoImpl[x]", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The separator follows every entry, the last one included, and an empty trace gives an empty
// text.
TEST(ErrorText, TraceTextIsTheComponentsForm) {
  EXPECT_EQ("RobKelvoImpl[609]; RobKelvoImpl[529]; ", TraceText({"RobKelvoImpl[609]", "RobKelvoImpl[529]"}));
  EXPECT_EQ("", TraceText({}));
}

// A paging list as the marks its pages return, starting from the mark of the first request. An
// empty refusedAt means that the guard lets the list pass.
struct PageGuardCase {
  const char* name;
  ULONG firstMark;
  std::vector<ULONG> marks;  // of the pages that are not the last
  std::size_t limit;
  std::optional<std::size_t> refusedAt;  // the page (from 1) whose mark ends the list
  const char* words;                     // in the refusal
};

class PageGuardTest : public ::testing::TestWithParam<PageGuardCase> {};

TEST_P(PageGuardTest, RefusesAListThatWouldNeverEnd) {
  const PageGuardCase& c = GetParam();
  PageGuard guard("GetTaskPanel", c.firstMark, c.limit);
  std::optional<std::size_t> refusedAt;
  // Stops at the first refusal, so refusedAt holds the earliest refused page; it stays empty when
  // NextPage() never throws.
  for (std::size_t i = 0; i < c.marks.size() && !refusedAt; ++i) {
    try {
      guard.NextPage(c.marks[i]);
    } catch (const ComponentFailure& failure) {
      refusedAt = i + 1;
      EXPECT_EQ("GetTaskPanel", failure.step);
      EXPECT_EQ(kExitFailed, failure.exitCode);
      EXPECT_NE(std::string::npos, failure.text.find(c.words)) << failure.text;
    }
  }
  EXPECT_EQ(c.refusedAt, refusedAt);
}

// The mark of the first request counts as seen, so returning to 0 is refused on page 1. InACircle
// has seen 3, 7 and 9 when 7 comes back on page 3, which a comparison with only the previous mark
// would miss. PastTheLimit has no repeated mark: with a limit of 3 the third page that isn't the
// last is already refused.
INSTANTIATE_TEST_SUITE_P(
    Lists, PageGuardTest,
    ::testing::Values(PageGuardCase{"Advancing", 0, {4, 8, 12}, 10, std::nullopt, ""},
                      PageGuardCase{"SameMarkAgain", 0, {5, 5}, 10, 2, "mark 5 again"},
                      PageGuardCase{"BackToTheFirstRequest", 0, {0}, 10, 1, "mark 0 again"},
                      PageGuardCase{"InACircle", 3, {7, 9, 7}, 10, 3, "never end"},
                      PageGuardCase{"PastTheLimit", 0, {1, 2, 3, 4}, 3, 3, "3 pages without a last page"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rob::kelvo::testing
