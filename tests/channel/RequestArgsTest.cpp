// The argument texts the controller accepts, and the ones it must refuse.
#include <gtest/gtest.h>

#include "channel/RequestArgs.h"

namespace rob::vc {
namespace {

// Feeds argument texts to the readers for pages, task selections and plain 32-bit numbers, and
// checks that each one either yields the exact values or refuses the text. The page and selection
// tests are tables: a row holds the text, whether it is accepted, and the values to compare if so.
// In refused rows those values are fillers that the tests do not look at. The rows pair the
// largest accepted value with the first refused one, so a loosened limit shows up.
struct PageCase {
  const wchar_t* args;
  bool accepted;
  std::uint32_t mark;
  std::int32_t noElts;
};

class PageRequestTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageRequestTest, ReadsExactlyTheGrammar) {
  const PageCase& c = GetParam();
  const std::optional<PageRequest> request = ReadPageRequest(c.args);
  // Ends the test on a mismatch, so the values below are read only from a request that exists.
  ASSERT_EQ(request.has_value(), c.accepted);
  if (c.accepted) {
    EXPECT_EQ(request->mark, c.mark);
    EXPECT_EQ(request->noElts, c.noElts);
  }
}

// The mark is unsigned and the number of elements signed, with -1 as its lowest value. Both words
// are required, in this order; blanks around and between them are tolerated, but nothing else may
// follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageRequestTest,
    ::testing::Values(PageCase{L"-mark 0 -noelts -1", true, 0, -1}, PageCase{L"-mark 12 -noelts 20", true, 12, 20},
                      PageCase{L"-mark 4294967295 -noelts 2147483647", true, 4294967295u, 2147483647},
                      PageCase{L"  -mark 3  -noelts 0  ", true, 3, 0},
                      PageCase{L"-mark 4294967296 -noelts 1", false, 0, 0},   // mark beyond 32 bits
                      PageCase{L"-mark 99999999999 -noelts 1", false, 0, 0},  // eleven digits
                      PageCase{L"-mark 1 -noelts 2147483648", false, 0, 0},   // noelts beyond 32 bits
                      PageCase{L"-mark 1 -noelts -2", false, 0, 0},           // below -1
                      PageCase{L"-mark -1 -noelts 1", false, 0, 0},           // a signed mark
                      PageCase{L"-mark 1 -noelts 1-2", false, 0, 0}, PageCase{L"-mark 1 -noelts 5 extra", false, 0, 0},
                      PageCase{L"-mark 1", false, 0, 0}, PageCase{L"", false, 0, 0}, PageCase{L"-noelts 1 -mark 1", false, 0, 0},
                      PageCase{L"-mark x -noelts 1", false, 0, 0}));

TEST(PageRequest, RefusesEmbeddedTerminator) {
  // The length is given because construction from a plain literal would stop at the embedded null
  // and leave the valid text -mark 0 -noelts 1. The 24 characters are those 17, the null, five
  // more and the literal's own terminator.
  const std::wstring args(L"-mark 0 -noelts 1\0 junk", 24);
  EXPECT_FALSE(ReadPageRequest(args).has_value());
}

// The task and selection count only in accepted rows.
struct SelectionCase {
  const wchar_t* args;
  bool accepted;
  const wchar_t* task;
  Selection selection;
};

class SelectionRequestTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionRequestTest, ReadsExactlyTheGrammar) {
  const SelectionCase& c = GetParam();
  const std::optional<SelectionRequest> request = ReadSelectionRequest(c.args);
  // PrintToString turns the wide text into a narrow one that the failure message can carry.
  ASSERT_EQ(request.has_value(), c.accepted) << "args: " << ::testing::PrintToString(std::wstring(c.args));
  if (c.accepted) {
    EXPECT_EQ(request->task, c.task);
    EXPECT_EQ(request->selection, c.selection);
  }
}

// The quotes are required and let a name contain blanks or be empty; 32 characters fit and 33 do
// not. The state must be exactly On or Off, so NA is refused here although the panel itself knows
// that state.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionRequestTest,
    ::testing::Values(
        SelectionCase{L"-task \"T_ROB1\" -state On", true, L"T_ROB1", Selection::On},
        SelectionCase{L"-task \"T_ROB1\" -state Off", true, L"T_ROB1", Selection::Off},
        SelectionCase{L"-task \"\" -state Off", true, L"", Selection::Off},  // the controller judges the name
        SelectionCase{L"-task \"with blank\" -state On ", true, L"with blank", Selection::On},
        SelectionCase{L"-task \"12345678901234567890123456789012\" -state On", true,
                      L"12345678901234567890123456789012", Selection::On},
        SelectionCase{L"-task \"123456789012345678901234567890123\" -state On", false, L"", Selection::Off},  // 33 characters
        SelectionCase{L"-task \"T_ROB1\" -state NA", false, L"", Selection::Off}, SelectionCase{L"-task \"T_ROB1\" -state on", false, L"", Selection::Off},
        SelectionCase{L"-task \"T_ROB1\" -state Offline", false, L"", Selection::Off},
        SelectionCase{L"-task \"T_ROB1\" -state On junk", false, L"", Selection::Off}, SelectionCase{L"-task \"T_ROB1 -state On", false, L"", Selection::Off},
        SelectionCase{L"-task T_ROB1 -state On", false, L"", Selection::Off}, SelectionCase{L"-state On", false, L"", Selection::Off},
        SelectionCase{L"", false, L"", Selection::Off}));

TEST(Numbers, ReadExactly32Bits) {
  EXPECT_EQ(ReadUnsigned32(L"0"), 0u);
  EXPECT_EQ(ReadUnsigned32(L"4294967295"), 4294967295u);
  EXPECT_FALSE(ReadUnsigned32(L"4294967296"));
  EXPECT_FALSE(ReadUnsigned32(L""));
  EXPECT_FALSE(ReadUnsigned32(L"+1"));
  // The lowest value is written as a subtraction because 2147483648 alone does not fit a 32-bit
  // int, and the minus sign is applied only after the literal is formed.
  EXPECT_EQ(ReadSigned32(L"-2147483648"), std::int32_t{-2147483647 - 1});
  EXPECT_EQ(ReadSigned32(L"2147483647"), 2147483647);
  EXPECT_FALSE(ReadSigned32(L"2147483648"));
  EXPECT_FALSE(ReadSigned32(L"-2147483649"));
  // A sign needs digits after it, and only one sign is allowed.
  EXPECT_FALSE(ReadSigned32(L"-"));
  EXPECT_FALSE(ReadSigned32(L"--1"));
}

}  // namespace
}  // namespace rob::vc
