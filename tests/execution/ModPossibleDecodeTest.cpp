// UnpackAllModPossible on a bound object: the list in reply order, the paging
// record it writes, and every way a reply fails with its message and line. A
// failure hands out no enumerator and leaves the paging record alone.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/execution/ModPosTestSupport.h"

namespace rob::testing {
namespace {

// Each text constant is paired with the record it must decode to, line before column: "-BegPos
// 12,5 -EndPos 12,40" becomes {12, 5, 12, 40}. Change a text and its record together, because the
// cases below compare the two.
const std::wstring kCell = PlaceElement(L"12,5", L"12,40", L"TASK1", L"Cell");
const ModPos kCellPlace{12, 5, 12, 40, L"TASK1", L"Cell"};
const std::wstring kFixture = PlaceElement(L"3,1", L"9,17", L"T_ROB2", L"Fixture_A");
const ModPos kFixturePlace{3, 1, 9, 17, L"T_ROB2", L"Fixture_A"};
const std::wstring kTool = PlaceElement(L"100,2", L"100,3", L"T_ROB1", L"ToolData");
const ModPos kToolPlace{100, 2, 100, 3, L"T_ROB1", L"ToolData"};

// Three lengths around the limit on a name: 33 characters is the longest accepted, so 32 and 33
// must decode and 34 must fail.
const std::wstring k32(32, L'n');
const std::wstring k33(33, L'n');
const std::wstring k34(34, L'n');

// Builds the whole last-error text for an element that does not parse. The argument is all the
// text left from the point where that element had to begin, not just the broken field, so it
// includes whatever stands in front of it or follows it.
std::wstring NotParsed(const std::wstring& rest) {
  return ReportText(L"UnpackAllModPossible. Could not parse out position: " + rest, 2046);
}
// The expected texts are compared whole, so both the message and the number given to ReportText
// are part of the contract. Moving the reporting statements in the decoder changes what these
// constants must say.
const std::wstring kBadHeader = ReportText(L"UnpackAllModPossible - Invalid header in controller response", 2019);
const std::wstring kEmptyData = ReportText(L"UnpackAllModPossible. Empty data", 2011);
const std::wstring kNoMemory = ReportText(L"", 2033);

// Rows are written as positional aggregates, so the order of the fields matters. The last two have
// defaults: a success row stops after the count, while a failure row fills in no places and a zero
// to reach the error.
struct DecodeCase {
  const char* name;
  std::wstring text;
  HRESULT hr;
  std::vector<ModPos> places;  // on success
  // Compared with the count in the paging record, which follows the header and not the text: a
  // reply announcing 1 but carrying two elements expects 1 here and one place.
  LONG noOfElts = 0;           // on success: the count announced
  std::wstring error = {};     // on failure
};

class ModPossibleDecodeTest : public HelperObjectTest, public ::testing::WithParamInterface<DecodeCase> {};

// Runs one reply through the decoder and checks all its outputs together: result code, records,
// paging record and last error. Both branches compare the paging record, since a success must
// overwrite it and a failure must leave it as it was.
TEST_P(ModPossibleDecodeTest, DecodesOrReports) {
  const DecodeCase& c = GetParam();
  // Without binding, the call would stop with E_ABORT before it looked at the text.
  Bind();
  // Seeds the last error so that both outcomes can be told apart: a success must leave this text
  // standing, and a failure must replace it, as no expected error contains it.
  SetLastError(L"before; ");
  rob::Variant data;
  SetText(data, c.text);
  RobRetrievalParams params = EntryParams();
  rob::ComPtr<IEnumRobModulePos> e;
  EXPECT_EQ(c.hr, object->UnpackAllModPossible(data.get(), &params, e.out()));
  if (SUCCEEDED(c.hr)) {
    // This has to be an ASSERT, because ReadPlaces calls through the pointer and would crash on
    // null.
    ASSERT_TRUE(e);
    EXPECT_EQ(c.places, ReadPlaces(e.get()));
    EXPECT_TRUE(SameParams(ListParams(c.noOfElts), params)) << Describe(params);
    EXPECT_EQ(std::wstring(L"before; "), LastError()) << "success leaves the text alone";
  } else {
    EXPECT_FALSE(e);
    // Elements read before the broken one must leave no trace either. In SecondElementBroken the
    // first element is well formed, yet the paging record still has its entry values.
    EXPECT_TRUE(SameParams(EntryParams(), params)) << Describe(params);
    EXPECT_EQ(c.error, LastError());
  }
}

// Both positions and the task are readable and the module is absent. The expected message still
// quotes it from "-BegPos", so a failing element is reported from its beginning, not from the
// missing field.
const std::wstring kTruncated = L"-BegPos 12,5 -EndPos 12,40 -Task TASK1";

// One character is skipped after the header and after each element, which explains the substr
// calls. In "-noelts 1-BegPos" the dash is taken as the separator, leaving kCell.substr(1). In
// SeparatorLetterAfterName the module reads as "Cellx-BegPos" and the blank after it is the
// separator, so the rest starts at "3,1", 8 characters into kFixture. Negative numbers wrap modulo
// 2^32: -1 gives 4294967295 and -2147483648 gives 2147483648. A count of 100000000 gets past the
// memory check and fails at the second element, where nothing is left to read.
const DecodeCase kDecodeCases[] = {
    // Counts 0, 1 and many.
    {"NoElements", L"-noelts 0", S_OK, {}, 0},
    {"NoElementsWhateverFollows", L"-noelts 0\ngarbage", S_OK, {}, 0},
    {"OneElement", PlacesReply(1, {kCell}), S_OK, {kCellPlace}, 1},
    {"ThreeElements", PlacesReply(3, {kCell, kFixture, kTool}), S_OK, {kCellPlace, kFixturePlace, kToolPlace}, 3},
    {"TrailingSeparator", PlacesReply(2, {kCell, kFixture}) + L"\n", S_OK, {kCellPlace, kFixturePlace}, 2},
    // Exactly one separator, whatever the character.
    {"SeparatorTab", PlacesReply(2, {kCell, kFixture}, L"\t"), S_OK, {kCellPlace, kFixturePlace}, 2},
    {"SeparatorLetterAfterHeader", L"-noelts 1x" + kCell, S_OK, {kCellPlace}, 1},
    // A separator that is no blank right after a name is read as part of the
    // name, the next element with it: the element after that does not parse.
    {"SeparatorLetterAfterName", L"-noelts 2\n" + kCell + L"x" + kFixture, E_FAIL, {}, 0,
     NotParsed(kFixture.substr(8))},
    {"SeparatorBlank", PlacesReply(2, {kCell, kFixture}, L" "), S_OK, {kCellPlace, kFixturePlace}, 2},
    // Two separators: the second stands where the next element must begin.
    {"TwoSeparatorsBetweenElements", L"-noelts 2\n" + kCell + L"\r\n" + kFixture, E_FAIL, {}, 0,
     NotParsed(L"\n" + kFixture)},
    {"TwoSeparatorsAfterHeader", L"-noelts 1\r\n" + kCell, E_FAIL, {}, 0, NotParsed(L"\n" + kCell)},
    {"NoSeparatorAfterHeader", L"-noelts 1" + kCell, E_FAIL, {}, 0, NotParsed(kCell.substr(1))},
    // The count against the elements present.
    {"FewerElementsThanAnnounced", PlacesReply(3, {kCell, kFixture}), E_FAIL, {}, 0, NotParsed(L"")},
    {"HeaderAloneAnnouncingOne", L"-noelts 1", E_FAIL, {}, 0, NotParsed(L"")},
    {"MoreElementsThanAnnounced", PlacesReply(1, {kCell, kFixture}), S_OK, {kCellPlace}, 1},
    {"SecondElementBroken", PlacesReply(2, {kCell, L"-BegPos 1,2 oops"}), E_FAIL, {}, 0, NotParsed(L"-BegPos 1,2 oops")},
    // Truncated elements and each field missing.
    {"Truncated", PlacesReply(1, {kTruncated}), E_FAIL, {}, 0, NotParsed(kTruncated)},
    {"NoStartColumn", PlacesReply(1, {PlaceElement(L"12", L"12,40", L"T", L"M")}), E_FAIL, {}, 0,
     NotParsed(PlaceElement(L"12", L"12,40", L"T", L"M"))},
    {"NoStartLine", PlacesReply(1, {PlaceElement(L",5", L"12,40", L"T", L"M")}), E_FAIL, {}, 0,
     NotParsed(PlaceElement(L",5", L"12,40", L"T", L"M"))},
    {"NoEndColumn", PlacesReply(1, {PlaceElement(L"12,5", L"12,", L"T", L"M")}), E_FAIL, {}, 0,
     NotParsed(PlaceElement(L"12,5", L"12,", L"T", L"M"))},
    {"NoEndLine", PlacesReply(1, {PlaceElement(L"12,5", L"x,40", L"T", L"M")}), E_FAIL, {}, 0,
     NotParsed(PlaceElement(L"12,5", L"x,40", L"T", L"M"))},
    {"NoTask", PlacesReply(1, {L"-BegPos 1,2 -EndPos 3,4 -Module M"}), E_FAIL, {}, 0,
     NotParsed(L"-BegPos 1,2 -EndPos 3,4 -Module M")},
    {"NoModule", PlacesReply(1, {L"-BegPos 1,2 -EndPos 3,4 -Task T"}), E_FAIL, {}, 0,
     NotParsed(L"-BegPos 1,2 -EndPos 3,4 -Task T")},
    {"EmptyModule", PlacesReply(1, {L"-BegPos 1,2 -EndPos 3,4 -Task T -Module "}), E_FAIL, {}, 0,
     NotParsed(L"-BegPos 1,2 -EndPos 3,4 -Task T -Module ")},
    // Names of 32 and 33 characters fit; 34 fail the element, never cut.
    {"Task32", PlacesReply(1, {PlaceElement(L"1,2", L"3,4", k32, L"M")}), S_OK, {{1, 2, 3, 4, k32, L"M"}}, 1},
    {"Task33", PlacesReply(1, {PlaceElement(L"1,2", L"3,4", k33, L"M")}), S_OK, {{1, 2, 3, 4, k33, L"M"}}, 1},
    {"Task34", PlacesReply(1, {PlaceElement(L"1,2", L"3,4", k34, L"M")}), E_FAIL, {}, 0,
     NotParsed(PlaceElement(L"1,2", L"3,4", k34, L"M"))},
    {"Module33", PlacesReply(1, {PlaceElement(L"1,2", L"3,4", L"T", k33)}), S_OK, {{1, 2, 3, 4, L"T", k33}}, 1},
    {"Module34", PlacesReply(1, {PlaceElement(L"1,2", L"3,4", L"T", k34)}), E_FAIL, {}, 0,
     NotParsed(PlaceElement(L"1,2", L"3,4", L"T", k34))},
    {"Module300", PlacesReply(2, {kCell, PlaceElement(L"1,2", L"3,4", L"T", std::wstring(300, L'm'))}), E_FAIL, {}, 0,
     NotParsed(PlaceElement(L"1,2", L"3,4", L"T", std::wstring(300, L'm')))},
    // Signed numbers into the unsigned fields.
    {"NegativeNumbers", PlacesReply(1, {PlaceElement(L"-1,-2", L"-2147483648,0", L"T", L"M")}), S_OK,
     {{4294967295u, 4294967294u, 2147483648u, 0, L"T", L"M"}}, 1},
    // The header.
    {"EmptyText", L"", E_FAIL, {}, 0, kBadHeader},
    {"NoHeader", kCell, E_FAIL, {}, 0, kBadHeader},
    {"HeaderWithoutCount", L"-noelts x", E_FAIL, {}, 0, kBadHeader},
    {"HeaderOfTaskPanel", L"-noelts,all,mark,cc 1,1,0,0", E_FAIL, {}, 0, kBadHeader},
    // Counts no array can hold, and counts the text cannot hold.
    {"NegativeCount", L"-noelts -1", E_OUTOFMEMORY, {}, 0, kNoMemory},
    {"LargestCount", L"-noelts 2147483647\n" + kCell, E_OUTOFMEMORY, {}, 0, kNoMemory},
    {"CountTheTextCannotHold", L"-noelts 100000000\n" + kCell, E_FAIL, {}, 0, NotParsed(L"")},
};

// The name of the row becomes the test name, so it must be unique in the table and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Replies, ModPossibleDecodeTest, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The checks before the text is read, in their order.
enum class Data { Text, NullVariant, NullString, Number };
// Says which output pointer is passed as null; Both means that both are given.
enum class Out { Both, NullParams, NullEnum };

struct CheckCase {
  const char* name;
  bool bound;
  Out out;
  Data data;
  HRESULT hr;
  std::wstring error;
  // False when the call must leave the caller's pointer as it was, which holds for the rows
  // refused over a null argument.
  bool enumCleared;
};

class ModPossibleCheckTest : public HelperObjectTest, public ::testing::WithParamInterface<CheckCase> {};

// Each row expects failure, so no enumerator is returned that would need releasing.
TEST_P(ModPossibleCheckTest, ChecksInOrder) {
  const CheckCase& c = GetParam();
  if (c.bound) Bind();
  rob::Variant data;
  switch (c.data) {
    case Data::Text: SetText(data, PlacesReply(1, {kCell})); break;
    // The variant stays empty because nullptr is passed in its place in the call below.
    case Data::NullVariant: break;
    // A variant of string type whose pointer is null, which SetText is not used for; the decoder
    // must report it as empty data.
    case Data::NullString: data.get()->vt = VT_BSTR; data.get()->bstrVal = nullptr; break;
    case Data::Number: data.get()->vt = VT_I4; data.get()->lVal = 3; break;
  }
  RobRetrievalParams params = EntryParams();
  int placeholder = 0;  // never read through: it only shows whether the pointer was replaced
  auto* const preset = reinterpret_cast<IEnumRobModulePos*>(&placeholder);
  // A raw pointer, since a smart pointer would try to release the placeholder, which is no COM
  // object.
  IEnumRobModulePos* e = preset;
  EXPECT_EQ(c.hr, object->UnpackAllModPossible(c.data == Data::NullVariant ? nullptr : data.get(),
                                               c.out == Out::NullParams ? nullptr : &params,
                                               c.out == Out::NullEnum ? nullptr : &e));
  EXPECT_EQ(c.error, LastError());
  // Tells "set to null" from "not touched", which a pointer that started as null could not show.
  EXPECT_EQ(c.enumCleared ? nullptr : preset, e);
  EXPECT_TRUE(SameParams(EntryParams(), params)) << Describe(params);
}

const std::wstring kNotInit = ReportText(L"Helper used before Initialized", 2006);
const std::wstring kNullArgument = ReportText(L"", 2000);

// Rows with two faults fix the order of the checks. An unbound object with null params gives
// E_POINTER, so arguments come before binding; an unbound object with a number gives E_ABORT, so
// binding comes before data. The output is cleared between the argument check and the binding
// check.
INSTANTIATE_TEST_SUITE_P(
    Checks, ModPossibleCheckTest,
    ::testing::Values(
        CheckCase{"NullParams", true, Out::NullParams, Data::Text, E_POINTER, kNullArgument, false},
        CheckCase{"NullEnum", true, Out::NullEnum, Data::Text, E_POINTER, kNullArgument, false},
        CheckCase{"NullParamsBeforeInit", false, Out::NullParams, Data::NullVariant, E_POINTER, kNullArgument, false},
        CheckCase{"NotInitialisedWellFormed", false, Out::Both, Data::Text, E_ABORT, kNotInit, true},
        CheckCase{"NotInitialisedBeforeData", false, Out::Both, Data::Number, E_ABORT, kNotInit, true},
        CheckCase{"NullVariant", true, Out::Both, Data::NullVariant, E_FAIL, kEmptyData, true},
        CheckCase{"NullString", true, Out::Both, Data::NullString, E_FAIL, kEmptyData, true},
        CheckCase{"NotAString", true, Out::Both, Data::Number, E_FAIL, kEmptyData, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A message quoting a long reply is cut at 1023 characters, never overrun.
TEST_F(HelperObjectTest, LongUnreadableReplyIsQuotedCut) {
  Bind();
  rob::Variant data;
  SetText(data, L"-noelts 1\n" + std::wstring(5000, L'z'));
  RobRetrievalParams params = EntryParams();
  rob::ComPtr<IEnumRobModulePos> e;
  EXPECT_EQ(E_FAIL, object->UnpackAllModPossible(data.get(), &params, e.out()));
  const std::wstring prefix = L"UnpackAllModPossible. Could not parse out position: ";
  // The limit covers prefix and quotation together: the prefix has 52 characters, so 971 of the
  // 5000 letters remain.
  const std::wstring message = prefix + std::wstring(1023 - prefix.size(), L'z');
  EXPECT_EQ(ReportText(message, 2046), LastError());
}

// The enumerator is the module-position instance of the template: clones,
// resets and sorts as every list does.
TEST_F(HelperObjectTest, ListEnumeratorClonesAndKeepsItsOrder) {
  Bind();
  rob::Variant data;
  SetText(data, PlacesReply(3, {kCell, kFixture, kTool}));
  RobRetrievalParams params = EntryParams();
  rob::ComPtr<IEnumRobModulePos> e;
  ASSERT_EQ(S_OK, object->UnpackAllModPossible(data.get(), &params, e.out()));
  // Moves the cursor past the first record before cloning, so that the clone shows whether it
  // takes over the position.
  ASSERT_EQ(S_OK, e->Skip(1));
  rob::ComPtr<IEnumRobModulePos> clone;
  ASSERT_EQ(S_OK, e->Clone(clone.out()));
  // Sorting the original after the clone was made must not reorder the clone.
  EXPECT_EQ(S_OK, e->Sort(3));
  // Releases the original enumerator, unlike clone->Reset() below, which rewinds a cursor. The
  // clone must still be readable afterwards, so it cannot depend on the original staying alive.
  e.Reset();
  EXPECT_EQ((std::vector<ModPos>{kFixturePlace, kToolPlace}), ReadPlaces(clone.get()));
  // ReadPlaces has run the clone to its end. Rewinding must bring back all three records,
  // including the one skipped before cloning.
  ASSERT_EQ(S_OK, clone->Reset());
  EXPECT_EQ((std::vector<ModPos>{kCellPlace, kFixturePlace, kToolPlace}), ReadPlaces(clone.get()));
}

}  // namespace
}  // namespace rob::testing
