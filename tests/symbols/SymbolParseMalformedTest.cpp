// Texts that are not symbols: each fails with E_INVALIDARG, leaves the cursor
// where it was, the record zeroed and nothing allocated behind. The table holds
// the single faults; the generated cases cut every well-formed text in every
// field and put a terminator in every place.
#include <gtest/gtest.h>

#include <cctype>
#include <vector>

#include "SymbolTestSupport.h"

namespace rob::symbols::test {
namespace {

// Feeds the symbol parser texts it has to refuse and checks that a refusal has no side effects.
// Single faults go from a table through ExpectRefused, which parses once and looks at the result,
// the cursor, the record and the live allocations. A second suite starts from well-formed texts,
// shows that they parse whole, and then shortens them, overwrites single characters or makes one
// allocation fail at a time. The memory checks rely on the static counters of CountingMemory, so a
// record parsed successfully has to be released before they are read.
struct BadCase {
  // Also becomes the test's name once other characters turn into underscores, so two entries must
  // still differ after that replacement.
  const char* what;
  std::string text;
  // Bit set of the parts to read: 1 name, 2 URL, 4 kind code, 8 properties. Most entries use 12,
  // so their text starts at the kind code.
  int output;
  // Decides which extra fields a kind must have, so the same text can be complete at one level and
  // short at another.
  int level;
};

// Numeric faults sit right at the edge of a range: 2147483648 is one above the largest signed
// 32-bit value, and 4294967296 is 2^32, which would wrap to 0 if cut to 32 bits. 65540 is 65536 +
// 4, so keeping only its low 16 bits would give 4.
const BadCase kBadCases[] = {
    {"no text at all", "", 15, 0},
    {"name missing", "", 1, 0},
    {"empty name", ";U;VAR;", 7, 0},
    {"empty URL", "n;;VAR;", 7, 0},
    {"empty kind code", "n;U;;", 7, 0},
    {"lower-case kind code", "var;0;1;0;;;0;0;1;0;", 12, 0},
    {"kind code too long", "VARIABLE12;0;", 12, 0},
    {"name of 40 characters", std::string(40, 'n') + ";", 1, 0},
    {"URL of 300 characters", std::string(300, 'u') + ";", 2, 0},
    {"named missing", "VAR;", 12, 0},
    {"named empty", "VAR;;1;0;;;0;0;1;0;", 12, 0},
    {"named not a number", "VAR;x;1;0;;;0;0;1;0;", 12, 0},
    {"a sign alone", "TRP;+;1;9;1;", 12, 0},
    {"a minus alone", "TRP;0;-;9;1;", 12, 0},
    {"two signs", "TRP;0;--1;9;1;", 12, 0},
    {"blank after the sign", "TRP;0;- 1;9;1;", 12, 0},
    {"blank before the ;", "TRP;0;1 ;9;1;", 12, 0},
    {"blanks only", "TRP;0;  ;9;1;", 12, 0},
    {"digits then letters", "TRP;0;12ab;9;1;", 12, 0},
    {"hexadecimal", "TRP;0;0x10;9;1;", 12, 0},
    {"decimal point", "TRP;0;1.5;9;1;", 12, 0},
    {"integer above 32 bits signed", "TRP;0;2147483648;9;1;", 12, 0},
    {"integer below 32 bits signed", "TRP;0;-2147483649;9;1;", 12, 0},
    {"integer of twenty digits", "TRP;0;99999999999999999999;9;1;", 12, 0},
    {"short field out of 32 bits", "PRC;1;1;4294967296;8;2;", 12, 0},
    {"unsigned with a minus", "TSK;0;-1;", 12, 1},
    {"unsigned above 32 bits", "TSK;0;4294967296;", 12, 1},
    {"unsigned not a number", "TSK;0;x;", 12, 1},
    {"last field without its ;", "TSK;0;7", 12, 1},
    {"task at level 0 without its three fields", "TSK;0;7;", 12, 0},
    {"module at level 0 without its extra field", "MOD;1;0;1;0;1;0;1;F.mod;-5;0;8;", 12, 0},
    {"persistent at level 1 without its flag", "PER;1;0;0;U1;D1;2;0;0;0;3;4;", 12, 1},
    {"variable at level 2 without its flag", "VAR;1;0;0;U;D;0;1;0;0;", 12, 2},
    {"task-variable flag not a number", "VAR;1;0;0;U;D;0;1;0;0;yes;", 12, 2},
    {"constant with four dimensions", "CON;1;0;1;U;D;4;1;8;5;6;7;8;", 12, 0},
    {"variable with four dimensions", "VAR;1;0;0;U;D;4;1;0;0;2;3;4;5;", 12, 0},
    {"persistent with four dimensions", "PER;1;0;0;5;U;D;4;0;0;0;1;2;3;4;", 12, 1},
    {"four dimensions in the low 16 bits", "CON;1;0;1;U;D;65540;1;8;5;6;7;8;", 12, 0},
    {"negative number of dimensions", "CON;1;0;1;U;D;-1;1;8;", 12, 0},
    {"fewer dimensions than announced", "CON;1;0;1;U;D;3;1;8;5;6;", 12, 0},
    {"dimension not a number", "CON;1;0;1;U;D;1;1;8;z;", 12, 0},
    {"properties without a kind", "1;", 8, 0},
    {"name and properties without a kind", "n;1;", 9, 0},
    {"name, URL and properties without a kind", "n;U;1;", 11, 0},
};

class SymbolParseMalformed : public CountedTest, public ::testing::WithParamInterface<BadCase> {};

// Nothing is released here because a refused parse must hand back a record that owns nothing.
void ExpectRefused(const CRobSymbolUtils& utils, const std::wstring& text, int output, int level) {
  Parsed p = ParseText(utils, text, output, level);
  EXPECT_EQ(E_INVALIDARG, p.hr);
  EXPECT_EQ(0u, p.consumed);
  // Compares the whole record bytewise, so parts read before the fault must be wiped too: in
  // TRP;0;12ab;9;1; the kind code was already valid.
  EXPECT_TRUE(IsZero(&p.symbol, sizeof p.symbol));
  EXPECT_EQ(0u, CountingMemory::Live());
}

TEST_P(SymbolParseMalformed, IsRefusedAndLeavesNothing) {
  const BadCase& c = GetParam();
  ExpectRefused(utils, Wide(c.text), c.output, c.level);
}

INSTANTIATE_TEST_SUITE_P(Faults, SymbolParseMalformed, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p) {
                             // Test names may hold only letters, digits and underscores. The cast
                             // matters because isalnum is undefined for negative char values.
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

// One well-formed symbol of each kind with every part, at the level given.
struct GoodSymbol {
  // Must end with its last terminator. The cut test depends on that: any shorter piece then lacks
  // at least one.
  std::string text;
  int level;
};
const GoodSymbol kGood[] = {
    {"n;U;ATM;1;4;2;U1;D1;1;3;7;", 0},
    {"n;U;REC;0;1;16;1;3;2;4;9;", 0},
    {"n;U;ALI;1;1;0;U;D;0;2;5;", 0},
    {"n;U;RCP;1;1;U;num;2;12;", 0},
    {"n;U;CON;1;0;1;U;D;2;1;8;5;6;", 0},
    {"n;U;VAR;1;0;0;U;D;3;1;0;0;2;3;4;1;", 2},
    {"n;U;PER;1;0;0;5;U1;D1;2;0;0;0;3;4;", 1},
    {"n;U;PAR;1;1;U;D;1;4;2;3;1;6;", 0},
    {"n;U;LAB;1;", 0},
    {"n;U;FOR;0;", 0},
    {"n;U;FUN;1;0;1;U;D;2;7;1;", 0},
    {"n;U;PRC;1;1;3;8;2;", 0},
    {"n;U;TRP;0;1;9;1;", 0},
    {"n;U;MOD;1;1;0;1;0;1;0;F.mod;123;1;x;7;", 0},
    {"n;U;TSK;0;a;b;c;7;", 0},
};

class SymbolParseDamaged : public CountedTest, public ::testing::WithParamInterface<GoodSymbol> {};

// Baseline for the other tests of this suite: without it, they could pass on a text that was wrong
// from the start.
TEST_P(SymbolParseDamaged, WholeTextParses) {
  const std::wstring text = Wide(GetParam().text);
  Parsed p = ParseText(utils, text, 15, GetParam().level);
  ASSERT_EQ(S_OK, p.hr);
  EXPECT_EQ(text.size(), p.consumed);
  utils.ReleaseSymbol(&p.symbol);
}

// Stops one short of the full length, since the whole text is valid. For n;U;LAB;1; with its 10
// characters, the last cut is at 9, just before a terminator that is still in the buffer.
TEST_P(SymbolParseDamaged, CutAnywhereIsRefused) {
  const std::wstring text = Wide(GetParam().text);
  for (std::size_t length = 0; length < text.size(); ++length) {
    SCOPED_TRACE(length);
    // The rest stays in the buffer past the end: the parser must not look at it.
    const wchar_t* cursor = text.data();
    RobSymbol symbol{};
    EXPECT_EQ(E_INVALIDARG, utils.ParseSymbol(15, GetParam().level, &cursor, text.data() + length, &symbol));
    EXPECT_EQ(text.data(), cursor);
    EXPECT_TRUE(IsZero(&symbol, sizeof symbol));
    EXPECT_EQ(0u, CountingMemory::Live());
  }
}

// The string keeps its length, so the end pointer still lies behind the null character. It must be
// refused as part of a word or number and also where it replaces a separator.
TEST_P(SymbolParseDamaged, TerminatorAnywhereIsRefused) {
  const std::wstring good = Wide(GetParam().text);
  for (std::size_t at = 0; at < good.size(); ++at) {
    SCOPED_TRACE(at);
    std::wstring text = good;
    text[at] = L'\0';
    ExpectRefused(utils, text, 15, GetParam().level);
  }
}

// A first parse counts the allocations, then the same text is parsed once per allocation with that
// one failing.
TEST_P(SymbolParseDamaged, EveryFailedAllocationLeavesNothing) {
  const std::wstring text = Wide(GetParam().text);
  Parsed whole = ParseText(utils, text, 15, GetParam().level);
  ASSERT_EQ(S_OK, whole.hr);
  utils.ReleaseSymbol(&whole.symbol);
  // Copied because the counter is shared and the parses below change it. The count fits the loop
  // only if nothing else in the test has allocated through CountingMemory before.
  const int allocations = CountingMemory::allocations;
  EXPECT_GE(allocations, 3);  // name, URL, block, and the block's strings
  // The index starts at 0, so the last round fails the final allocation, when the most has to be
  // undone.
  for (int failAt = 0; failAt < allocations; ++failAt) {
    SCOPED_TRACE(failAt);
    CountingMemory::Reset(failAt);
    Parsed p = ParseText(utils, text, 15, GetParam().level);
    EXPECT_EQ(E_OUTOFMEMORY, p.hr);
    EXPECT_EQ(0u, p.consumed);
    EXPECT_TRUE(IsZero(&p.symbol, sizeof p.symbol));
    EXPECT_EQ(0u, CountingMemory::Live());
  }
}

// Without a name generator the tests are numbered in table order, so a failure ending in /5
// belongs to the VAR text.
INSTANTIATE_TEST_SUITE_P(EveryKind, SymbolParseDamaged, ::testing::ValuesIn(kGood));

}  // namespace
}  // namespace rob::symbols::test
