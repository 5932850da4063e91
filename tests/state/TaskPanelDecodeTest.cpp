// UnpackTaskPanel3 and UnpackTaskPanel: the header, both element formats by
// class version, every failure with its text, and what is written where.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "rob/ModuleLock.h"
#include "tests/core/helper/HelperObjectFixture.h"
#include "tests/state/TaskPanelTestSupport.h"

namespace rob::testing {
namespace {

// Neither 0 nor 1, the values a decode leaves there in these cases, so a write of either kind
// shows.
constexpr LONG kUntouched = -7;  // the caller's pUserChange on entry
// A successful decode leaves this text standing; the failure texts below don't contain it, so a
// failure has to replace it.
const std::wstring kBefore = L"before; ";

// The retrieval record after a successful decode of a page: cursor numbers 2 to 4
// keep the caller's values.
RobRetrievalParams Page(ULONG mark, ULONG changeCount, LONG count, LONG all) {
  // The arguments come in another order than in the header: Header(2, 1, 3, 4) means count 2, all
  // 1, mark 3 and change count 4, and the page for it is Page(3, 4, 2, 1).
  RobRetrievalParams p = EntryParams();
  p.mark = mark;
  p.cursor.cursor[0] = changeCount;
  p.noOfElts = count;
  p.bLast = all;
  return p;
}

// One reply and its outcome, run through both UnpackTaskPanel3 and UnpackTaskPanel. Build the rows
// with Decodes or Fails, which fill in the fields that follow from success or failure.
struct DecodeCase {
  const char* name;
  LONG version;
  std::optional<std::wstring> text;  // nullopt: a null string
  HRESULT hr;
  std::wstring error;  // the last-error text after a failure
  std::vector<Task> tasks;
  // Holds the unchanged entry record in rows made by Fails: the page reaches the caller only when
  // the whole reply could be read.
  RobRetrievalParams after;  // after a success
  // Checked for UnpackTaskPanel3 alone. Unlike the page it can change in a failed decode, because
  // the value is written while the elements are being read.
  LONG userChange;           // afterwards
};

DecodeCase Decodes(const char* name, LONG version, std::optional<std::wstring> text, std::vector<Task> tasks,
                   RobRetrievalParams after, LONG userChange) {
  return {name, version, std::move(text), S_OK, kBefore, std::move(tasks), after, userChange};
}
// The default for userChange fits failures up to the missing tab. Once the tab is found the value
// is 1, and each version 6 element read then writes its own: in ThreeAnnouncedTwoPresent the FALSE
// of T2 has made it 0 before the count check fails.
DecodeCase Fails(const char* name, LONG version, std::wstring text, HRESULT hr, std::wstring error,
                 LONG userChange = kUntouched) {
  return {name, version, std::move(text), hr, std::move(error), {}, EntryParams(), userChange};
}
// An element parser failure: its report, then the decoder's trace.
std::wstring ElementError(const std::wstring& message, long line) { return ReportText(message, line) + TraceText(529); }
std::wstring Unreadable(int index, long line) {
  return ElementError(L"UnpackTaskPanel - Could not parse out element " + std::to_wstring(index), line);
}

// Header: 2 elements, all 1, mark 0, change count 17. Version 6 reads two tasks and ends with the
// change value 1 of TASK2. Version 5 stops reading TASK1 after its motion field, meets -change
// where element 1 should begin and fails with index 1.
const std::wstring kExample =
    L"-noelts,all,mark,cc 2,1,0,17\t-task \"TASK1\" -state On -motion TRUE -change FALSE \t-task \"TASK2\" -state NA "
    L"-motion FALSE -change TRUE";
// The longest name an element may have, next to one of 33 characters that makes the element
// unreadable in both formats.
const std::wstring kName32(32, L'N');
const std::wstring kName33(33, L'N');
const Task kT1{L"T1", TaskSelectionState_On, 1};
const Task kT2{L"T2", TaskSelectionState_Off, 0};

class TaskPanelDecodeTest : public ::testing::TestWithParam<DecodeCase> {
 public:
  // Collected before the object goes away, so that both tests can compare it through ExpectPage.
  struct Outcome {
    HRESULT hr;
    std::vector<Task> tasks;
    bool enumerator;
    RobRetrievalParams params;
    LONG userChange;
    std::optional<std::wstring> error;
  };

 protected:
  // Decodes c's text on a new object of c's version, with UnpackTaskPanel3 or UnpackTaskPanel.
  Outcome Decode(const DecodeCase& c, bool version3) {
    // A new object for each decode, so neither error text nor class version carries over from
    // another case.
    auto object = TestKelvoObject::Create(c.version);
    EXPECT_EQ(S_OK, object->SetErrorText(kBefore.c_str()));
    rob::Variant data;
    if (c.text) {
      SetText(data, *c.text);
    } else {
      // By COM convention a null BSTR is an empty string, so the NullString row expects the same
      // page as EmptyText, not an error.
      data.get()->vt = VT_BSTR;
      data.get()->bstrVal = nullptr;
    }
    Outcome out{};
    out.params = EntryParams();
    out.userChange = kUntouched;
    // Counted once the object exists, so that from here on only an enumerator moves the number.
    const long long locks = rob::module::LockCount();
    {
      // Declared in a block of its own: the reference has to go before the lock count is compared
      // with its starting value.
      rob::ComPtr<IRobEnumTaskPanel> e;
      out.hr = version3 ? object->UnpackTaskPanel3(data.get(), &out.params, e.out(), &out.userChange)
                        : object->UnpackTaskPanel(data.get(), &out.params, e.out());
      out.enumerator = static_cast<bool>(e);
      if (e) {
        EXPECT_EQ(locks + 1, rob::module::LockCount()) << "one live enumerator";
        // AddRef returns the new count, so 2 means that the caller got exactly one reference;
        // Release puts it back before the records are read.
        EXPECT_EQ(2u, e->AddRef()) << "handed out with a count of 1";
        e->Release();
        out.tasks = ReadAll(e.get());
      }
    }
    EXPECT_EQ(locks, rob::module::LockCount()) << "no enumerator left alive";
    out.error = LastErrorOf(object.get());
    return out;
  }
};

void ExpectPage(const DecodeCase& c, const TaskPanelDecodeTest::Outcome& out) {
  EXPECT_EQ(c.hr, out.hr);
  EXPECT_EQ(c.error, out.error);
  // An enumerator comes with every success, also for an empty page, and with no failure.
  EXPECT_EQ(SUCCEEDED(c.hr), out.enumerator);
  EXPECT_EQ(c.tasks, out.tasks);
  EXPECT_TRUE(SameParams(c.after, out.params)) << Describe(out.params);
}

TEST_P(TaskPanelDecodeTest, Version3) {
  const Outcome out = Decode(GetParam(), true);
  ExpectPage(GetParam(), out);
  EXPECT_EQ(GetParam().userChange, out.userChange);
}

// UnpackTaskPanel is the same decoder without the change value.
TEST_P(TaskPanelDecodeTest, WithoutUserChange) { ExpectPage(GetParam(), Decode(GetParam(), false)); }

// The change value follows the last element read: in LastChangeWins T1 sets 1 and T2 sets 0, and
// in OneAnnouncedTwoPresent only T1 counts, so it stays 0 although T2 says TRUE. Text behind the
// announced elements is not read; that is why a change field on version 5 passes with one element
// announced and fails at element 1 with two. Counts of -1 and 2147483647 fail before the element
// list is looked at and leave pUserChange alone.
INSTANTIATE_TEST_SUITE_P(
    Replies, TaskPanelDecodeTest,
    ::testing::Values(
        // Empty pages: nothing read after the header, pUserChange untouched.
        Decodes("EmptyText", 6, L"", {}, Page(77, 0, 0, 1), kUntouched),
        Decodes("EmptyTextVersion5", 5, L"", {}, Page(77, 0, 0, 1), kUntouched),
        Decodes("NullString", 6, std::nullopt, {}, Page(77, 0, 0, 1), kUntouched),
        Decodes("ZeroElementsTrailingText", 6, Header(0, 1, 12, 3) + L"\t-task garbage", {}, Page(12, 3, 0, 1),
                kUntouched),
        Decodes("ZeroElementsNoTab", 6, Header(0, 0, 5, 0), {}, Page(5, 0, 0, 0), kUntouched),
        // The example reply: the change value is the last element's.
        Decodes("Example", 6, kExample, {{L"TASK1", TaskSelectionState_On, 1}, {L"TASK2", TaskSelectionState_NA, 0}},
                Page(0, 17, 2, 1), 1),
        Decodes("LastChangeWins", 6,
                Reply(Header(2, 1, 3, 4), {Element(L"T1", L"On", L"TRUE", L"TRUE"), Element(L"T2", L"Off", L"FALSE", L"FALSE")}),
                {kT1, kT2}, Page(3, 4, 2, 1), 0),
        Decodes("OneAnnouncedTwoPresent", 6,
                Reply(Header(1, 0, 9, 1), {Element(L"T1", L"On", L"TRUE", L"FALSE"), Element(L"T2", L"Off", L"FALSE", L"TRUE")}),
                {kT1}, Page(9, 1, 1, 0), 0),
        // Version 5 reads no change field; finding the element list sets the value to 1.
        Decodes("Version5Elements", 5,
                Reply(Header(2, 1, 0, 0), {Element(L"T1", L"On", L"TRUE"), Element(L"T2", L"Off", L"FALSE")}),
                {kT1, kT2}, Page(0, 0, 2, 1), 1),
        Decodes("ChangeFieldOnVersion5OneElement", 5,
                Reply(Header(1, 1, 0, 0), {Element(L"T1", L"On", L"TRUE", L"FALSE"), Element(L"T2", L"Off", L"FALSE", L"FALSE")}),
                {kT1}, Page(0, 0, 1, 1), 1),
        Decodes("ChangeFieldOnVersion1OneElement", 1, Reply(Header(1, 1, 0, 0), {Element(L"T1", L"On", L"TRUE", L"FALSE")}),
                {kT1}, Page(0, 0, 1, 1), 1),
        // Field contents and separators.
        Decodes("Name32", 6, Reply(Header(1, 1, 0, 0), {Element(kName32, L"Off", L"FALSE", L"TRUE")}),
                {{kName32, TaskSelectionState_Off, 0}}, Page(0, 0, 1, 1), 1),
        Decodes("NameWithBlanksAndWideCharacters", 6,
                Reply(Header(1, 1, 0, 0), {Element(L"T \u00e2\u2192 1", L"NA", L"TRUE", L"TRUE")}),
                {{L"T \u00e2\u2192 1", TaskSelectionState_NA, 1}}, Page(0, 0, 1, 1), 1),
        Decodes("AnyWhiteSpaceBetweenFields", 6,
                Header(2, 1, 0, 0) + L"\t-task \"T1\"\n-state\tOn \r\n-motion  TRUE\t-change\nFALSE \t \t" +
                    L"-task \"T2\"-state Off -motion FALSE -change FALSE",
                {kT1, kT2}, Page(0, 0, 2, 1), 0),
        Decodes("ElementsSeparatedByBlanksOnly", 5,
                Header(2, 1, 0, 0) + L"\t" + Element(L"T1", L"On", L"TRUE") + L" " + Element(L"T2", L"Off", L"FALSE"),
                {kT1, kT2}, Page(0, 0, 2, 1), 1),
        Decodes("HeaderBlanksAfterCommas", 6, L"-noelts,all,mark,cc 1, 1, 2, 3\t" + Element(L"T1", L"On", L"TRUE", L"TRUE"),
                {kT1}, Page(2, 3, 1, 1), 1),
        Decodes("LargestMarkAndChangeCount", 6,
                Reply(Header(1, 0, 4294967295ull, 4294967295ull), {Element(L"T1", L"On", L"TRUE", L"TRUE")}), {kT1},
                Page(4294967295u, 4294967295u, 1, 0), 1),

        // The header.
        Fails("HeaderWordWrong", 6, L"-noelts,all,mark 1,1,0,0\t" + Element(L"T1", L"On", L"TRUE", L"TRUE"), E_FAIL,
              ReportText(L"UnpackTaskPanel - Invalid header in controller response", 519)),
        Fails("HeaderThreeValues", 6, L"-noelts,all,mark,cc 1,1,0\t" + Element(L"T1", L"On", L"TRUE", L"TRUE"), E_FAIL,
              ReportText(L"UnpackTaskPanel - Invalid header in controller response", 519)),
        Fails("HeaderNotAtTheStart", 6, L" " + Header(0, 1, 0, 0), E_FAIL,
              ReportText(L"UnpackTaskPanel - Invalid header in controller response", 519)),
        Fails("NegativeCount", 6, Reply(Header(-1, 1, 0, 0), {Element(L"T1", L"On", L"TRUE", L"TRUE")}), E_OUTOFMEMORY,
              ReportText(L"", 525)),
        Fails("CountTooLargeForAnArray", 6, Header(2147483647, 1, 0, 0) + L"\t", E_OUTOFMEMORY, ReportText(L"", 525)),
        // The largest count an array may have, announced by a reply of one element:
        // the records are sized for the text, so this fails at the count check on
        // every lane instead of claiming gigabytes (or failing to) first.
        Fails("HugeCountShortText", 6,
              Reply(Header(static_cast<LONG>(0xFFFFFFFFull / sizeof(RobTaskPanelItem)), 1, 0, 0),
                    {Element(L"T1", L"On", L"TRUE", L"TRUE")}),
              E_FAIL, ElementError(L"UnpackTaskPanel. Mismatch in number of elements", 661), 1),
        // The element list.
        Fails("NoTab", 6, Header(1, 1, 0, 0) + L" " + Element(L"T1", L"On", L"TRUE", L"TRUE"), E_FAIL,
              ElementError(L"UnpackTaskPanel - Invalid format of controller response", 592)),
        Fails("NothingAfterTheTab", 6, Header(1, 1, 0, 0) + L"\t", E_FAIL,
              ElementError(L"UnpackTaskPanel. Mismatch in number of elements", 661), 1),
        Fails("BlanksAfterTheTab", 6, Header(1, 1, 0, 0) + L"\t  ", E_FAIL, Unreadable(0, 617), 1),
        Fails("ThreeAnnouncedTwoPresent", 6,
              Reply(Header(3, 1, 0, 0), {Element(L"T1", L"On", L"TRUE", L"TRUE"), Element(L"T2", L"Off", L"FALSE", L"FALSE")}),
              E_FAIL, ElementError(L"UnpackTaskPanel. Mismatch in number of elements", 661), 0),
        // One element's fields.
        Fails("Name33", 6, Reply(Header(1, 1, 0, 0), {Element(kName33, L"On", L"TRUE", L"TRUE")}), E_FAIL,
              Unreadable(0, 617), 1),
        Fails("Name33Version5", 5, Reply(Header(1, 1, 0, 0), {Element(kName33, L"On", L"TRUE")}), E_FAIL,
              Unreadable(0, 609), 1),
        Fails("EmptyName", 6, Reply(Header(1, 1, 0, 0), {Element(L"", L"On", L"TRUE", L"TRUE")}), E_FAIL,
              Unreadable(0, 617), 1),
        Fails("SecondElementUnreadable", 6,
              Reply(Header(2, 1, 0, 0), {Element(L"T1", L"On", L"TRUE", L"FALSE"), L"-task T2 -state On"}), E_FAIL,
              Unreadable(1, 617), 0),
        Fails("StateLowerCase", 6, Reply(Header(1, 1, 0, 0), {Element(L"T1", L"on", L"TRUE", L"TRUE")}), E_FAIL,
              ElementError(L"UnpackTaskPanel. Could not parse the state", 632), 1),
        Fails("StateUnknown", 5, Reply(Header(1, 1, 0, 0), {Element(L"T1", L"Auto", L"TRUE")}), E_FAIL,
              ElementError(L"UnpackTaskPanel. Could not parse the state", 632), 1),
        Fails("StateLongerThanFive", 6, Reply(Header(1, 1, 0, 0), {Element(L"T1", L"Offline", L"TRUE", L"TRUE")}), E_FAIL,
              Unreadable(0, 617), 1),
        Fails("MotionMixedCase", 6, Reply(Header(1, 1, 0, 0), {Element(L"T1", L"On", L"True", L"TRUE")}), E_FAIL,
              ElementError(L"UnpackTaskPanel. Could not parse the motion-boolean", 639), 1),
        Fails("MotionNumber", 5, Reply(Header(1, 1, 0, 0), {Element(L"T1", L"On", L"1")}), E_FAIL,
              ElementError(L"UnpackTaskPanel. Could not parse the motion-boolean", 639), 1),
        Fails("ChangeWrong", 6, Reply(Header(1, 1, 0, 0), {Element(L"T1", L"On", L"TRUE", L"YES")}), E_FAIL,
              ElementError(L"UnpackTaskPanel. Could not parse the change-boolean", 648), 1),
        Fails("LaterElementFailsAfterChangeWasWritten", 6,
              Reply(Header(2, 1, 0, 0), {Element(L"T1", L"On", L"TRUE", L"FALSE"), Element(L"T2", L"Of", L"TRUE", L"TRUE")}),
              E_FAIL, ElementError(L"UnpackTaskPanel. Could not parse the state", 632), 0),
        // The two element formats the wrong way round.
        Fails("NoChangeFieldOnVersion6", 6, Reply(Header(1, 1, 0, 0), {Element(L"T1", L"On", L"TRUE")}), E_FAIL,
              Unreadable(0, 617), 1),
        Fails("ChangeFieldOnVersion5TwoElements", 5,
              Reply(Header(2, 1, 0, 0), {Element(L"T1", L"On", L"TRUE", L"FALSE"), Element(L"T2", L"Off", L"FALSE", L"FALSE")}),
              E_FAIL, Unreadable(1, 609), 1),
        Fails("ExampleOnVersion5", 5, kExample, E_FAIL, Unreadable(1, 609), 1)),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// Data that is not a string, and missing pointers: nothing is read or written.
enum class Missing { None, Data, RetPar, Enum, UserChange, EnumAlreadySet };

// One call of UnpackTaskPanel3 with a wrong data type, an unusable pointer argument or both.
struct RefusalCase {
  const char* name;
  VARTYPE vt;
  Missing missing;
  HRESULT hr;
  std::wstring error;
};

class TaskPanelDecodeRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// Release returns the count after it, so the pair gives the count the object had before and leaves
// it there.
ULONG References(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

TEST_P(TaskPanelDecodeRefusalTest, WritesNothing) {
  const RefusalCase& c = GetParam();
  auto object = TestKelvoObject::Create(6);
  rob::Bstr text(kExample.c_str());
  // A second name for the same string, needed because a by-reference variant points to a BSTR
  // variable, not to the characters.
  BSTR referenced = text.get();
  VARIANT data;
  VariantInit(&data);
  data.vt = c.vt;
  if (c.vt == VT_BSTR) {
    data.bstrVal = text.get();  // still owned by text: data is not cleared
  } else if (c.vt == (VT_BSTR | VT_BYREF)) {
    data.pbstrVal = &referenced;
  } else {
    // For VT_I4 this is the value; VT_EMPTY has none and ignores it.
    data.lVal = 2;
  }
  LONG userChange = kUntouched;
  rob::ComPtr<IRobEnumTaskPanel> existing;
  // Decoding an empty text is a short way to a real enumerator. It fills scratch instead of params
  // and leaves userChange at kUntouched, so the checks at the end still see only what the refused
  // call did.
  if (c.missing == Missing::EnumAlreadySet) {
    rob::Variant empty;
    SetText(empty, L"");
    RobRetrievalParams scratch = EntryParams();
    ASSERT_EQ(S_OK, object->UnpackTaskPanel3(empty.get(), &scratch, existing.out(), &userChange));
  }
  // A bare copy of the pointer that holds no reference; existing stays the owner, so out needs no
  // release after the refusal.
  IRobEnumTaskPanel* out = existing.get();
  const ULONG references = existing ? References(existing.get()) : 0;
  RobRetrievalParams params = EntryParams();

  // At most one pointer is null, so an E_POINTER has one cause; with EnumAlreadySet none is, and
  // the refusal comes from out not being null on entry.
  EXPECT_EQ(c.hr, object->UnpackTaskPanel3(c.missing == Missing::Data ? nullptr : &data,
                                           c.missing == Missing::RetPar ? nullptr : &params,
                                           c.missing == Missing::Enum ? nullptr : &out,
                                           c.missing == Missing::UserChange ? nullptr : &userChange));
  EXPECT_EQ(c.error, LastErrorOf(object.get()));
  // In the other rows existing is empty, and the same line demands that out is still null.
  EXPECT_EQ(existing.get(), out) << "an enumerator already there is left alone";
  if (existing) {
    EXPECT_EQ(references, References(existing.get()));
  }
  EXPECT_TRUE(SameParams(EntryParams(), params)) << Describe(params);
  EXPECT_EQ(kUntouched, userChange);
}

const std::wstring kNotString = ReportText(L"UnpackTaskPanel. Non-BSTR VARIANT.", 502);
const std::wstring kNullPointer = ReportText(L"", 497);

INSTANTIATE_TEST_SUITE_P(
    Refusals, TaskPanelDecodeRefusalTest,
    ::testing::Values(RefusalCase{"Empty", VT_EMPTY, Missing::None, E_FAIL, kNotString},
                      RefusalCase{"Integer", VT_I4, Missing::None, E_FAIL, kNotString},
                      RefusalCase{"StringByReference", VT_BSTR | VT_BYREF, Missing::None, E_FAIL, kNotString},
                      RefusalCase{"NoData", VT_BSTR, Missing::Data, E_POINTER, kNullPointer},
                      RefusalCase{"NoRetrievalParams", VT_BSTR, Missing::RetPar, E_POINTER, kNullPointer},
                      RefusalCase{"NoEnumeratorPointer", VT_BSTR, Missing::Enum, E_POINTER, kNullPointer},
                      RefusalCase{"NoUserChange", VT_BSTR, Missing::UserChange, E_POINTER, kNullPointer},
                      RefusalCase{"EnumeratorAlreadyThere", VT_BSTR, Missing::EnumAlreadySet, E_POINTER, kNullPointer},
                      // The pointers are checked before the data.
                      RefusalCase{"NoUserChangeAndNotString", VT_I4, Missing::UserChange, E_POINTER, kNullPointer}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The records of a page are the client's: the enumerator outlives the object
// that decoded it and is independent of a second decode.
TEST(TaskPanelDecode, EnumeratorIsIndependentOfTheObject) {
  // Declared outside the block so that they outlive the object and the variant with the text.
  rob::ComPtr<IRobEnumTaskPanel> first, second;
  {
    auto object = TestKelvoObject::Create(6);
    rob::Variant data;
    SetText(data, kExample);
    RobRetrievalParams params = EntryParams();
    LONG change = 0;
    ASSERT_EQ(S_OK, object->UnpackTaskPanel3(data.get(), &params, first.out(), &change));
    // Reuses the params that the first decode filled, now with mark 0 and count 2, and must give
    // the same records again.
    ASSERT_EQ(S_OK, object->UnpackTaskPanel3(data.get(), &params, second.out(), &change));
  }
  ASSERT_NE(first.get(), second.get());
  const std::vector<Task> expected{{L"TASK1", TaskSelectionState_On, 1}, {L"TASK2", TaskSelectionState_NA, 0}};
  EXPECT_EQ(expected, ReadAll(first.get()));
  // Reading first to its end has not moved second, which still starts at TASK1.
  EXPECT_EQ(expected, ReadAll(second.get()));
}

}  // namespace
}  // namespace rob::testing
