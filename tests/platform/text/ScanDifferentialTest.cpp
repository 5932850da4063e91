// The scanner against the C library's swscanf (glibc, natively), on every
// scan format of the component with many generated replies, and on the rows
// of the rule table. CLibraryReference.h says how a format is translated
// for glibc.
//
// The scanner differs from glibc on purpose in two places, and the
// comparison expects exactly these differences, nothing else:
//   1. Numbers beyond 64 bits. glibc converts with strtol/strtoul into a
//      64-bit long, which saturates (LONG_MAX, LONG_MIN, ULONG_MAX) before the
//      value is cut to 32 bits. The scanner keeps the low 32 bits of the
//      exact value however long the number is: one rule for every length,
//      the same on every platform. Within the 64-bit range both give the low
//      32 bits.
//   2. A %s or %[ without a width whose field is longer than its
//      destination. glibc would write past the buffer; the scanner fails the
//      conversion, leaves the empty string and ends the scan there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "CLibraryReference.h"
#include "ScanFormatTable.h"
#include "ScanRuleTable.h"

namespace rob::text::testing {
namespace {

// Where glibc begins reading target k: the format up to that conversion,
// followed by %n.
std::size_t CLibraryFieldStart(const wchar_t* format, std::size_t k, const wchar_t* input) {
  std::size_t seen = 0;
  const wchar_t* p = format;
  while (*p != L'\0') {
    if (*p != L'%') {
      ++p;
      continue;
    }
    const wchar_t* directive = p++;
    ScanDirective d;
    if (ParseScanDirective(p, d) != ScanFormatError::None) break;
    if (d.TakesArgument() && seen++ == k) {
      p = directive;
      break;
    }
  }
  const std::wstring prefix = std::wstring(format, p) + L"%n";
  auto slots = NewSlots();
  CLibraryScan(input, prefix.c_str(), *slots);
  return static_cast<std::size_t>(slots->i[k]);
}

// ---- The documented difference for numbers beyond 64 bits ----

struct NumberText {
  bool negative = false;
  unsigned __int128 magnitude = 0;  // saturates far above 2^64; only "beyond 64 bits" matters
  std::uint32_t low32 = 0;          // the exact value modulo 2^32
};

NumberText ReadNumberText(const wchar_t* at) {
  NumberText n;
  while (IsScanSpace(*at)) ++at;
  if (*at == L'-' || *at == L'+') n.negative = *at++ == L'-';
  const unsigned __int128 cap = static_cast<unsigned __int128>(1) << 100;
  for (; IsDecimalDigit(*at); ++at) {
    const unsigned digit = static_cast<unsigned>(*at - L'0');
    n.low32 = n.low32 * 10u + digit;
    if (n.magnitude < cap) n.magnitude = n.magnitude * 10u + digit;
  }
  if (n.negative) n.low32 = 0u - n.low32;
  return n;
}

bool BeyondCLibraryLong(const NumberText& n, bool isSigned) {
  const unsigned __int128 two63 = static_cast<unsigned __int128>(1) << 63;
  const unsigned __int128 two64 = static_cast<unsigned __int128>(1) << 64;
  if (isSigned) return n.negative ? n.magnitude > two63 : n.magnitude >= two63;
  return n.magnitude >= two64;
}

// What glibc stores for such a number: the saturated long, cut to 32 bits.
std::uint32_t CLibrarySaturated(const NumberText& n, bool isSigned) {
  if (!isSigned) return 0xFFFFFFFFu;           // ULONG_MAX, also for a "-" beyond 64 bits
  return n.negative ? 0x00000000u : 0xFFFFFFFFu;  // LONG_MIN or LONG_MAX
}

// ---- Comparison ----

struct Tally {
  int compared = 0;
  int endOfInput = 0, zero = 0, partial = 0, full = 0;
  int lowBitDifferences = 0;
  int capacityDifferences = 0;
};

std::wstring Escaped(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'\t') out += L"\\t";
    else if (c == L'\n') out += L"\\n";
    else if (c == L'\r') out += L"\\r";
    else if (c == L'\v') out += L"\\v";
    else if (c == L'\f') out += L"\\f";
    else out += c;
  }
  return out;
}

void CompareWithCLibrary(const ScanRow& row, ScanFunction scan, const std::wstring& input, Tally& tally) {
  auto ours = NewSlots();
  auto theirs = NewSlots();
  const int ourResult = scan(input.c_str(), *ours);
  const int theirResult = CLibraryScan(input.c_str(), row.format, *theirs);
  const std::vector<TargetInfo> targets = TargetsOf(row.format);
  const std::string where = std::string(scan == row.compiled ? "compiled" : "interpreted") + " format \"" +
                            ::testing::PrintToString(std::wstring(row.format)) + "\" input \"" +
                            ::testing::PrintToString(Escaped(input)) + "\"";

  // Difference 2: where glibc stored an over-long unbounded field, the scan ends.
  int expected = theirResult;
  std::size_t stopAt = targets.size();
  for (std::size_t k = 0, counted = 0; k < targets.size(); ++k) {
    if (!targets[k].counted) continue;
    if (static_cast<int>(counted) >= theirResult) break;
    const bool unbounded = targets[k].width == 0 && targets[k].conversion != ScanConversion::Chars && IsText(targets[k]);
    if (unbounded && std::wcslen(theirs->w[k]) >= row.capacity) {
      expected = static_cast<int>(counted);
      stopAt = k;
      ++tally.capacityDifferences;
      break;
    }
    ++counted;
  }
  ++tally.compared;
  EXPECT_EQ(ourResult, expected) << where << " (C library: " << theirResult << ")";
  if (ourResult != expected) return;

  for (std::size_t k = 0, counted = 0; k < targets.size(); ++k) {
    const TargetInfo& t = targets[k];
    if (k > stopAt || (k == stopAt && t.conversion == ScanConversion::Count)) {
      // After the failed field nothing is written.
      EXPECT_EQ(Render(row.format, *ours)[k], L"-") << where << " target " << k;
      continue;
    }
    if (k == stopAt) {
      EXPECT_EQ(ours->w[k][0], L'\0') << where << " over-long field " << k << " must be left empty";
      continue;
    }
    if (t.conversion == ScanConversion::Count) {
      EXPECT_EQ(ours->i[k], theirs->i[k]) << where << " %n target " << k;
      continue;
    }
    const bool stored = static_cast<int>(counted++) < expected;
    if (!stored) continue;
    if (IsText(t)) {
      EXPECT_EQ(std::wstring(ours->w[k]), std::wstring(theirs->w[k])) << where << " target " << k;
      continue;
    }
    const bool isSigned = t.conversion == ScanConversion::Signed;
    const std::uint32_t ourValue = isSigned ? static_cast<std::uint32_t>(ours->i[k]) : ours->u[k];
    const std::uint32_t theirValue = isSigned ? static_cast<std::uint32_t>(theirs->i[k]) : theirs->u[k];
    if (ourValue == theirValue) continue;
    // Difference 1: only for a number beyond glibc's 64-bit long.
    const std::size_t start = CLibraryFieldStart(row.format, k, input.c_str());
    ASSERT_LE(start, input.size()) << where;
    const NumberText n = ReadNumberText(input.c_str() + start);
    EXPECT_TRUE(BeyondCLibraryLong(n, isSigned)) << where << " target " << k << ": " << ourValue << " vs "
                                                 << theirValue;
    EXPECT_EQ(theirValue, CLibrarySaturated(n, isSigned)) << where << " target " << k;
    EXPECT_EQ(ourValue, n.low32) << where << " target " << k;
    ++tally.lowBitDifferences;
  }

  if (ourResult == kScanEndOfInput) ++tally.endOfInput;
  else if (ourResult == 0) ++tally.zero;
  else if (ourResult == static_cast<int>(std::count_if(targets.begin(), targets.end(),
                                                        [](const TargetInfo& t) { return t.counted; })))
    ++tally.full;
  else ++tally.partial;
}

// ---- Generated replies ----

// Deterministic: a fixed seed per format, and no distribution objects
// (their output is not the same across standard libraries).
class ReplyGenerator {
 public:
  explicit ReplyGenerator(std::uint32_t seed) : random_(seed) {}

  std::wstring Generate(const wchar_t* format, std::size_t capacity) {
    plan_ = Plan{};
    plan_.whiteSpace = Chance(50);
    plan_.overlong = Chance(20);
    plan_.hugeNumbers = !plan_.overlong && Chance(25);
    plan_.mutate = Chance(15);
    plan_.signs = Chance(40);
    if (Chance(2)) return L"";

    std::wstring text;
    for (const wchar_t* p = format; *p != L'\0';) {
      if (IsScanSpace(*p)) {
        while (IsScanSpace(*p)) ++p;
        text += WhiteSpace(plan_.whiteSpace ? Below(4) : 1);
        continue;
      }
      if (*p != L'%') {
        Literal(text, *p++);
        continue;
      }
      ++p;
      ScanDirective d;
      if (ParseScanDirective(p, d) != ScanFormatError::None) break;
      if (d.conversion == ScanConversion::Percent) {
        Literal(text, L'%');
        continue;
      }
      switch (d.conversion) {
        case ScanConversion::Signed:
        case ScanConversion::Unsigned:
          if (plan_.whiteSpace && Chance(20)) text += WhiteSpace(1 + Below(2));
          text += Number();
          break;
        case ScanConversion::Word:
          if (plan_.whiteSpace && Chance(20)) text += WhiteSpace(1 + Below(2));
          text += Field(d, capacity, [](wchar_t) { return true; });
          break;
        case ScanConversion::Set:
          text += Field(d, capacity, [&d](wchar_t c) {
            return InScanSetBody(d.setBegin, d.setEnd, c) != d.setNegated;
          });
          break;
        default:
          break;
      }
    }
    Tail(text);
    if (Chance(25)) text.resize(Below(text.size() + 1));  // truncated reply
    return text;
  }

 private:
  struct Plan {
    bool whiteSpace = false, overlong = false, hugeNumbers = false, mutate = false, signs = false;
  };

  std::size_t Below(std::size_t n) { return n == 0 ? 0 : random_() % n; }
  bool Chance(unsigned percent) { return Below(100) < percent; }

  std::wstring WhiteSpace(std::size_t n) {
    static const wchar_t kBlanks[] = L" \t\n\r\v\f";
    std::wstring out;
    for (std::size_t i = 0; i < n; ++i) out += plan_.whiteSpace ? kBlanks[Below(6)] : L' ';
    return out;
  }

  void Literal(std::wstring& text, wchar_t c) {
    if (plan_.whiteSpace && Chance(3)) text += WhiteSpace(1);  // a blank the format does not allow
    if (plan_.mutate && Chance(4)) {
      if (Chance(50)) text += static_cast<wchar_t>(c == L'x' ? L'y' : L'x');  // wrong character
      return;                                                                // or none
    }
    text += c;
  }

  std::wstring Digits(std::size_t n, bool leadingNonZero) {
    std::wstring out;
    for (std::size_t i = 0; i < n; ++i) {
      out += static_cast<wchar_t>(L'0' + ((i == 0 && leadingNonZero) ? 1 + Below(9) : Below(10)));
    }
    return out;
  }

  std::wstring Number() {
    static const wchar_t* const kBoundaries[] = {
        L"0",          L"1",          L"2147483647",          L"2147483648",          L"4294967295",
        L"4294967296", L"99999999999", L"9223372036854775807", L"18446744073709551615",
    };
    static const wchar_t* const kBeyond64Bits[] = {L"9223372036854775808", L"18446744073709551616"};
    static const wchar_t* const kMalformed[] = {L"", L"-", L"+", L"x1", L"-x", L"+-1"};
    std::wstring sign;
    if (plan_.signs) {
      const std::size_t s = Below(10);
      sign = s < 4 ? L"-" : s < 6 ? L"+" : L"";
    }
    switch (Below(plan_.hugeNumbers ? 10 : 8)) {
      case 0:
      case 1: return sign + std::to_wstring(Below(1000));
      case 2: return sign + std::to_wstring(random_());
      case 3: return sign + kBoundaries[Below(std::size(kBoundaries))];
      case 4: return sign + std::wstring(1 + Below(20), L'0') + std::to_wstring(Below(100));
      case 5: return plan_.mutate ? kMalformed[Below(std::size(kMalformed))] : sign + std::to_wstring(Below(10));
      case 6: return sign + std::to_wstring((static_cast<std::uint64_t>(random_()) << 32) | random_());
      case 7: return sign + std::to_wstring(Below(100000));
      case 8: return sign + kBeyond64Bits[Below(std::size(kBeyond64Bits))];
      default: return sign + Digits(20 + Below(11), true);
    }
  }

  template <class Allowed>
  std::wstring Field(const ScanDirective& d, std::size_t capacity, Allowed allowed) {
    // Letters, digits, the reply's punctuation, and characters beyond ASCII.
    static const wchar_t kCharacters[] =
        L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-./:,;\"#%[]^ \t\u00e9\u4e2d";
    const std::size_t limit = d.width ? d.width : capacity - 1;
    std::size_t length = 1 + Below(limit < 12 ? limit : 12);
    if (Chance(10)) length = limit;
    if (plan_.overlong && Chance(50)) length = limit + 1 + Below(4);
    if (plan_.mutate && Chance(5)) length = 0;
    std::wstring out;
    while (out.size() < length) {
      const wchar_t c = kCharacters[Below(std::size(kCharacters) - 1)];
      if (d.conversion == ScanConversion::Word && IsScanSpace(c)) continue;
      if (!allowed(c) && !(plan_.mutate && Chance(2))) continue;
      out += c;
    }
    return out;
  }

  void Tail(std::wstring& text) {
    switch (Below(4)) {
      case 0: break;
      case 1: text += L"\t-task \"TASK2\" -state NA"; break;
      case 2: text += L";x;"; break;
      default: text += WhiteSpace(1 + Below(3)); break;
    }
  }

  std::mt19937 random_;
  Plan plan_;
};

constexpr int kRepliesPerFormat = 4000;

class SystemFormats : public ::testing::TestWithParam<SystemScanFormat> {};

TEST_P(SystemFormats, SameAsCLibrary) {
  const SystemScanFormat& f = GetParam();
  std::uint32_t seed = 20240601u;
  for (const char* c = f.name; *c; ++c) seed = seed * 31u + static_cast<unsigned char>(*c);
  ReplyGenerator generator(seed);
  Tally tally;
  Tally compiledTally;
  for (int i = 0; i < kRepliesPerFormat && !HasFailure(); ++i) {
    const std::wstring reply = generator.Generate(f.row.format, f.row.capacity);
    CompareWithCLibrary(f.row, f.row.scan, reply, tally);
    CompareWithCLibrary(f.row, f.row.compiled, reply, compiledTally);
  }
  CompareWithCLibrary(f.row, f.row.scan, f.sample, tally);
  CompareWithCLibrary(f.row, f.row.compiled, f.sample, compiledTally);
  EXPECT_EQ(compiledTally.full, tally.full);
  EXPECT_EQ(compiledTally.lowBitDifferences, tally.lowBitDifferences);
  EXPECT_EQ(compiledTally.capacityDifferences, tally.capacityDifferences);

  // A null text scans as the empty one.
  for (ScanFunction scan : {f.row.scan, f.row.compiled}) {
    auto fromNull = NewSlots();
    auto fromEmpty = NewSlots();
    EXPECT_EQ(scan(nullptr, *fromNull), CLibraryScan(L"", f.row.format, *fromEmpty));
    EXPECT_EQ(Render(f.row.format, *fromNull), Render(f.row.format, *fromEmpty));
  }

  // The generator reaches every kind of result.
  EXPECT_GT(tally.endOfInput, 0);
  EXPECT_GT(tally.zero, 0);
  EXPECT_GT(tally.full, 0);
  std::printf("%-18s %5d replies: %4d end of input, %4d none, %4d partial, %4d full; differences: %3d low bits, %3d "
              "capacity\n",
              f.name, tally.compared, tally.endOfInput, tally.zero, tally.partial, tally.full,
              tally.lowBitDifferences, tally.capacityDifferences);
}

INSTANTIATE_TEST_SUITE_P(Table, SystemFormats, ::testing::ValuesIn(SystemScanFormats()),
                         [](const ::testing::TestParamInfo<SystemScanFormat>& info) {
                           return std::string(info.param.name);
                         });

// Both documented differences are reached by the generated replies.
TEST(SystemFormatsCoverage, BothDifferencesAreExercised) {
  Tally total;
  for (const SystemScanFormat& f : SystemScanFormats()) {
    ReplyGenerator generator(7u);
    for (int i = 0; i < 1000; ++i) {
      CompareWithCLibrary(f.row, f.row.scan, generator.Generate(f.row.format, f.row.capacity), total);
    }
  }
  EXPECT_GT(total.lowBitDifferences, 0);
  EXPECT_GT(total.capacityDifferences, 0);
}

// The hand-written rule table agrees with the C library, except in the rows
// that state their difference, where the difference is exactly the stated one.
std::vector<ScanCase> RuleRows(bool differing) {
  std::vector<ScanCase> rows;
  for (const ScanCase& c : ScanRuleCases()) {
    if ((c.reference != Reference::CLibrary) == differing) rows.push_back(c);
  }
  return rows;
}

class RuleTableAgrees : public ::testing::TestWithParam<ScanCase> {};

TEST_P(RuleTableAgrees, SameAsCLibrary) {
  const ScanCase& c = GetParam();
  auto theirs = NewSlots();
  EXPECT_EQ(CLibraryScan(c.input ? c.input : L"", c.row.format, *theirs), c.result);
  EXPECT_EQ(Render(c.row.format, *theirs), c.targets);
}

class RuleTableDiffers : public ::testing::TestWithParam<ScanCase> {};

TEST_P(RuleTableDiffers, DifferenceIsTheStatedOne) {
  const ScanCase& c = GetParam();
  for (ScanFunction scan : {c.row.scan, c.row.compiled}) {
    Tally tally;
    CompareWithCLibrary(c.row, scan, c.input, tally);
    if (c.reference == Reference::LowBits) {
      EXPECT_EQ(tally.lowBitDifferences, 1);
    } else {
      EXPECT_EQ(tally.capacityDifferences, 1);
    }
  }
}

const auto kRowName = [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Rows, RuleTableAgrees, ::testing::ValuesIn(RuleRows(false)), kRowName);
INSTANTIATE_TEST_SUITE_P(Rows, RuleTableDiffers, ::testing::ValuesIn(RuleRows(true)), kRowName);

}  // namespace
}  // namespace rob::text::testing
