/*
 * Holds the scanner's expected behaviour as data, so that checks can loop over rows instead of
 * repeating code. Each row joins a format, instantiated through Row into an interpreted and a
 * compiled runner, with an input, the expected return value and the expected state of the slots.
 * That state is written in the notation Render produces, so a run on poisoned Slots can be
 * compared with it string by string. Inputs and results that depend on an exact length are built
 * from the shared strings below, which must be constructed before the table is first requested.
 */
#pragma once
// The scanner's rules, one row per case: format, text, the result and every
// target afterwards ("-" = not written). The rule test checks the scanner
// against the rows; the differential test checks the rows against the C
// library's swscanf, except where a row says that it differs on purpose.
#include <ostream>
#include <string>
#include <vector>

#include "ScanHarness.h"

namespace rob::text::testing {

// Where a row deliberately differs from the C library's swscanf.
enum class Reference {
  // Rows get this value when they omit the last member. Numbers that overflow 32 bits but fit in
  // 64 belong here too: 4294967296 read by %d is expected as 0.
  CLibrary,       // the C library gives the same result and targets
  // Concerns %s and %[ without a width, whose capacity includes the terminator. With capacity 34,
  // a word of 34 characters needs 35 places and fails. The row then expects an empty string in
  // that slot, not "-", because the target has been written, and the failed field is left out of
  // the result.
  CapacityLimit,  // a field longer than its destination fails here; the C library would overflow it
  // For example, 18446744073709551617 is 2^64 + 1, so %lu is expected to store 1. The 23 nines
  // leave the same low 32 bits for both kinds: 4135583743 through %u and -159383553 through %d.
  LowBits,        // beyond 64 bits the C library saturates; here the low 32 bits are kept
};

// An aggregate that the table fills by position, so inserting or reordering members means changing
// every row.
struct ScanCase {
  const char* name;
  // Carries the capacity of text targets without a width as well; the rows here use Row's default
  // of 34.
  ScanRow row;
  // Not owned. A row points at a literal or into one of the strings below, so that storage has to
  // outlive the table.
  const wchar_t* input;  // may be null
  // Counts stored fields, but neither %n nor suppressed fields, so it can be smaller than the
  // number of written targets: "%n%d" on "  5" gives 1 although both slots are filled. A mismatch
  // before the first stored field gives 0, and text that ends there gives -1.
  int result;
  // One entry per storing conversion in format order, %n included and suppressed fields left out.
  // Since "-" stands for the poison, a row cannot tell a stored 1515870810 (0x5A5A5A5A) from an
  // untouched number.
  std::vector<std::wstring> targets;
  Reference reference = Reference::CLibrary;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ScanCase. It prints the row's name in place of the raw members.
inline void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

// The parentheses matter: with braces the initializer-list constructor would be chosen and the
// length would be taken as a character.
inline std::wstring Repeat(wchar_t c, std::size_t n) { return std::wstring(n, c); }

// Exactly the width of %32[ in the task formats, and also the text expected when a longer name is
// cut at that width.
inline const std::wstring k32 = Repeat(L'N', 32);
// One over the width 32, but the longest word that fits the default capacity of 34 with its
// terminator.
inline const std::wstring k33 = Repeat(L'N', 33);
// The shortest word that no longer fits the default capacity.
inline const std::wstring k34 = Repeat(L'N', 34);
// Exactly the width of %63[ in the URL format. It is the expected name for both URLs below, since
// the longer one is cut to it.
inline const std::wstring k63 = Repeat(L'C', 63);
inline const std::wstring k64 = Repeat(L'C', 64);
// After 32 characters the set stops, and the format's quote meets the 33rd N. The scan ends with
// result 1 and the later targets untouched.
inline const std::wstring kTask33 = L"-task \"" + k33 + L"\" -state On -motion TRUE ";
// The whole format matches. The final blank is consumed before %n, so the count equals the full
// length: 7 + 32 + 25 = 64.
inline const std::wstring kTask32 = L"-task \"" + k32 + L"\" -state On -motion TRUE ";
// The count expected after the last literal is 1 + 63 + 6 = 70.
inline const std::wstring kUrl63 = L"/" + k63 + L"/KELVO";
// The 64th C stands where the format wants a slash, so the name is stored but %n is never reached.
inline const std::wstring kUrl64 = L"/" + k64 + L"/KELVO";
inline const std::wstring kErrorTask33 = L"-ErrorTask " + k33;
inline const std::wstring kErrorTask34 = L"-ErrorTask " + k34;
// Five fields are stored before the module name exceeds its capacity, which gives result 5, an
// empty sixth target and an unwritten %n.
inline const std::wstring kModPosLongModule = L"-BegPos 1,2 -EndPos 3,4 -Task T1 -Module " + k34 + L"\n";

// The table is built on the first call, and its rows take c_str() and size() from the strings
// above. A call from another static initializer that runs before those strings exist would read
// unconstructed objects.
inline const std::vector<ScanCase>& ScanRuleCases() {
  static const std::vector<ScanCase> cases = {
    // White space in the format matches any run, also none.
    {"BlankMatchesOneBlank", Row<L"-tot_mem %u -used_mem %u">(), L"-tot_mem 1 -used_mem 2", 2, {L"1", L"2"}},
    {"BlankMatchesMixedRun", Row<L"-tot_mem %u -used_mem %u">(), L"-tot_mem \t\r\n 1 \v\f-used_mem\n2", 2,
     {L"1", L"2"}},
    {"BlankMatchesNone", Row<L"-tot_mem %u -used_mem %u">(), L"-tot_mem1-used_mem2", 2, {L"1", L"2"}},
    {"TextBeforeFirstLiteralMismatches", Row<L"-tot_mem %u -used_mem %u">(), L" -tot_mem 1 -used_mem 2", 0,
     {L"-", L"-"}},
    {"BlankInTextWhereFormatHasNone", Row<L"-noelts,all,mark,cc %d,%d,%lu,%lu">(), L"-noelts ,all,mark,cc 1,2,3,4",
     0, {L"-", L"-", L"-", L"-"}},
    {"NumbersSkipLeadingWhiteSpace", Row<L"%d;%lu;%lu;%d;">(), L"1; 2;\t3;\n4;", 4, {L"1", L"2", L"3", L"4"}},
    {"ScanSetKeepsBlanks", Row<L"%32[^,],%ld;%n">(), L" TASK 1 ,2;", 2, {L" TASK 1 ", L"2", L"11"}},
    {"TextTrailingTextIgnored", Row<L"-tot_mem %u -used_mem %u">(), L"-tot_mem 1 -used_mem 2 and more", 2,
     {L"1", L"2"}},

    // Field widths.
    {"WordWidthCutsTheRead", Row<L"-CycleOn %4s">(), L"-CycleOn Running", 1, {L"Runn"}},
    {"WordStopsAtWhiteSpace", Row<L"-CycleOn %4s">(), L"-CycleOn On now", 1, {L"On"}},
    {"SetOfExactlyItsWidth", Row<L"-task \"%32[^\"]\" -state %5s -motion %7s %n">(), kTask32.c_str(), 3,
     {k32, L"On", L"TRUE", std::to_wstring(kTask32.size())}},
    {"SetOneOverItsWidthStopsAtQuote", Row<L"-task \"%32[^\"]\" -state %5s -motion %7s %n">(), kTask33.c_str(), 1,
     {k32, L"-", L"-", L"-"}},
    {"NumberWidth", Row<L"%2d%d">(), L"12345", 2, {L"12", L"345"}},
    {"NumberWidthCountsTheSign", Row<L"%3d%n">(), L"-12345", 1, {L"-12", L"3"}},
    {"NumberWidthOfOnlyTheSign", Row<L"%1d">(), L"-5", 0, {L"-"}},
    {"CharsReadExactlyTheirWidth", Row<L"%3c|">(), L"a c|", 1, {L"a c"}},
    {"CharsDoNotSkipWhiteSpace", Row<L"%c">(), L"  x", 1, {L" "}},

    // A field longer than its destination fails instead of overflowing it.
    {"UnboundedWordOfCapacityMinusOne", Row<L"-ErrorTask %s">(), kErrorTask33.c_str(), 1, {k33}},
    {"UnboundedWordOverCapacityFails", Row<L"-ErrorTask %s">(), kErrorTask34.c_str(), 0, {L""}, Reference::CapacityLimit},
    {"UnboundedWordOverCapacityEndsScan", Row<L"-BegPos %ld,%ld -EndPos %ld,%ld -Task %s -Module %s%n">(),
     kModPosLongModule.c_str(), 5, {L"1", L"2", L"3", L"4", L"T1", L"", L"-"}, Reference::CapacityLimit},

    // End of text: -1 only before the first stored field and any mismatch.
    {"EmptyText", Row<L"-tot_mem %u -used_mem %u">(), L"", -1, {L"-", L"-"}},
    {"NullText", Row<L"-tot_mem %u -used_mem %u">(), nullptr, -1, {L"-", L"-"}},
    {"OnlyWhiteSpace", Row<L"%d">(), L" \t ", -1, {L"-"}},
    {"EndInsideFirstLiteral", Row<L"-tot_mem %u -used_mem %u">(), L"-tot_", -1, {L"-", L"-"}},
    {"EndAfterFirstLiteral", Row<L"-tot_mem %u -used_mem %u">(), L"-tot_mem ", -1, {L"-", L"-"}},
    {"EndAfterFirstField", Row<L"-tot_mem %u -used_mem %u">(), L"-tot_mem 5", 1, {L"5", L"-"}},
    {"EndInsideSecondLiteral", Row<L"-tot_mem %u -used_mem %u">(), L"-tot_mem 5 -used", 1, {L"5", L"-"}},
    {"MismatchOfFirstField", Row<L"-tot_mem %u -used_mem %u">(), L"-tot_mem x", 0, {L"-", L"-"}},
    {"SignAloneAtEndIsAMismatch", Row<L"-tot_mem %u -used_mem %u">(), L"-tot_mem -", 0, {L"-", L"-"}},
    {"SignBeforeLetter", Row<L"-tot_mem %u -used_mem %u">(), L"-tot_mem +x", 0, {L"-", L"-"}},
    {"ScanSetAtEnd", Row<L"-task \"%32[^\"]\" -state %5s -motion %7s %n">(), L"-task \"", -1,
     {L"-", L"-", L"-", L"-"}},
    {"EmptyScanSetIsAMismatch", Row<L"-task \"%32[^\"]\" -state %5s -motion %7s %n">(), L"-task \"\" -state On", 0,
     {L"-", L"-", L"-", L"-"}},
    {"WordAtEnd", Row<L"-Task %32s">(), L"-Task   ", -1, {L"-"}},
    {"SuppressedFieldDoesNotCount", Row<L"%*d %d">(), L"1", -1, {L"-"}},

    // Signs and numbers beyond 32 bits keep their low 32 bits.
    {"PlusSign", Row<L"%d">(), L"+17", 1, {L"17"}},
    {"MinusSign", Row<L"%d">(), L"-17", 1, {L"-17"}},
    {"LargestSigned", Row<L"%d">(), L"2147483647", 1, {L"2147483647"}},
    {"SignedWrapsAbove", Row<L"%d">(), L"2147483648", 1, {L"-2147483648"}},
    {"SignedWrapsBelow", Row<L"%ld;">(), L"-2147483649;", 1, {L"2147483647"}},
    {"TwoToThe32IsZero", Row<L"%d">(), L"4294967296", 1, {L"0"}},
    {"SignedBeyond64Bits", Row<L"%d">(), L"99999999999999999999999", 1, {L"-159383553"}, Reference::LowBits},
    {"NegativeBeyond64Bits", Row<L"%d">(), L"-99999999999999999999999", 1, {L"159383553"}, Reference::LowBits},
    {"LeadingZeros", Row<L"%d">(), L"0000000000000000000000042", 1, {L"42"}},
    {"UnsignedMinusOne", Row<L"%lu;">(), L"-1;", 1, {L"4294967295"}},
    {"UnsignedMinusLargest", Row<L"%lu;">(), L"-4294967295;", 1, {L"1"}},
    {"UnsignedPlus", Row<L"%u">(), L"+5", 1, {L"5"}},
    {"UnsignedTwoToThe64PlusOne", Row<L"%lu;">(), L"18446744073709551617;", 1, {L"1"}, Reference::LowBits},
    {"UnsignedBeyond64Bits", Row<L"%u">(), L"99999999999999999999999", 1, {L"4135583743"}, Reference::LowBits},

    // %n: characters consumed so far, wherever it stands; never counted.
    {"UrlNameAndEnd", Row<L"/%63[^/]/KELVO%n">(), L"/C1/KELVO", 1, {L"C1", L"9"}},
    {"UrlWithTail", Row<L"/%63[^/]/KELVO%n">(), L"/C1/KELVO/TASK1/user", 1, {L"C1", L"9"}},
    {"UrlWithLongerWord", Row<L"/%63[^/]/KELVO%n">(), L"/C1/KELVOX", 1, {L"C1", L"9"}},
    {"UrlLowerCase", Row<L"/%63[^/]/KELVO%n">(), L"/C1/kelvo", 1, {L"C1", L"-"}},
    {"UrlNameOnly", Row<L"/%63[^/]/KELVO%n">(), L"/C1", 1, {L"C1", L"-"}},
    {"UrlNameAndSlash", Row<L"/%63[^/]/KELVO%n">(), L"/C1/", 1, {L"C1", L"-"}},
    {"UrlEmptyName", Row<L"/%63[^/]/KELVO%n">(), L"//KELVO", 0, {L"-", L"-"}},
    {"UrlName63", Row<L"/%63[^/]/KELVO%n">(), kUrl63.c_str(), 1, {k63, L"70"}},
    {"UrlName64", Row<L"/%63[^/]/KELVO%n">(), kUrl64.c_str(), 1, {k63, L"-"}},
    {"CountFirst", Row<L"%n%d">(), L"  5", 1, {L"0", L"5"}},
    {"CountAfterLastField", Row<L"-noelts %d%n">(), L"-noelts 2\n-BegPos", 1, {L"2", L"9"}},
    {"CountAfterTrailingBlank", Row<L"-task \"%32[^\"]\" -state %5s -motion %7s %n">(),
     L"-task \"T1\" -state On -motion TRUE \t-task", 3, {L"T1", L"On", L"TRUE", L"35"}},
    {"CountAfterLiteralAtEnd", Row<L"%32[^,],%ld;%n">(), L"T1,2;", 2, {L"T1", L"2", L"5"}},
    {"CountNotReachedWithoutLiteral", Row<L"%32[^,],%ld;%n">(), L"T1,2", 2, {L"T1", L"2", L"-"}},
    {"CountNotReachedAfterMismatch", Row<L"%32[^,],%ld;%n">(), L"T1,2x", 2, {L"T1", L"2", L"-"}},
    {"CountAloneOnEmptyText", Row<L"%n">(), L"", 0, {L"0"}},
    {"CountAfterSuppressed", Row<L"%*s %n">(), L"abc  ", 0, {L"5"}},

    // Scan sets.
    {"SetWithBracketFirst", Row<L"%[]a]">(), L"a]]b", 1, {L"a]]"}},
    {"NegatedSetWithBracketFirst", Row<L"%[^]]">(), L"xy]z", 1, {L"xy"}},
    {"SetRange", Row<L"%[a-c]">(), L"abcd", 1, {L"abc"}},
    {"SetDashFirstIsLiteral", Row<L"%[-a]">(), L"-a-b", 1, {L"-a-"}},
    {"SetDashLastIsLiteral", Row<L"%[a-]">(), L"a-b", 1, {L"a-"}},
    {"NegatedSetWithWidth", Row<L"%3[^,]">(), L"abcd,", 1, {L"abc"}},
    {"NegatedSetStopsAtItsCharacter", Row<L"%32[^,],%ld;%n">(), L",2;", 0, {L"-", L"-", L"-"}},

    // Percent, suppression, other bases.
    {"PercentLiteral", Row<L"%d%%">(), L"50%", 1, {L"50"}},
    {"PercentSkipsWhiteSpace", Row<L"%d%%%n">(), L"50 %", 1, {L"50", L"4"}},
    {"SuppressedField", Row<L"%*d %d">(), L"1 2", 1, {L"2"}},
    {"SuppressedFieldMismatch", Row<L"%*d %d">(), L"x 2", 0, {L"-"}},
    {"Hex", Row<L"%x">(), L"ff", 1, {L"255"}},
    {"HexWithPrefix", Row<L"%X">(), L"0x1F", 1, {L"31"}},
    {"HexPrefixWithoutDigits", Row<L"%x%n">(), L"0xg", 1, {L"0", L"2"}},
    {"HexNegative", Row<L"%x">(), L"-1", 1, {L"4294967295"}},
    {"IntegerHex", Row<L"%i">(), L"0x10", 1, {L"16"}},
    {"IntegerOctal", Row<L"%i">(), L"010", 1, {L"8"}},
    {"IntegerOctalStopsAtEight", Row<L"%i%n">(), L"08", 1, {L"0", L"1"}},
    {"IntegerNegativeDecimal", Row<L"%i">(), L"-10", 1, {L"-10"}},
    {"Octal", Row<L"%o">(), L"17", 1, {L"15"}},
  };
  // Every call returns the same constant table, so references to its rows stay valid after the
  // call.
  return cases;
}

}  // namespace rob::text::testing
