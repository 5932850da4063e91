// Synchronous requests through the channel: the reply texts, paging, selection,
// and the refusals of the controller and of the channel.
#include <gtest/gtest.h>

#include "ChannelTestSupport.h"
#include "channel/ControllerCodes.h"
#include "channel/DefaultCell.h"

namespace rob::vc::testing {
namespace {

using ChannelRequest = ChannelTest;

// Total and used memory differ here, so a reply with the two swapped would not pass. In a
// CallResult, call is what the method returned and hr is the controller's answer from the record.
TEST_F(ChannelRequest, ProgramMemoryReply) {
  controller->SetProgramMemory(ProgramMemory{1048576, 4096});
  const CallResult r = Get(channel.get(), name, L"PgmMem");
  EXPECT_EQ(r.call, S_OK);
  EXPECT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.textIsBstr);
  EXPECT_EQ(r.text, L"-tot_mem 1048576 -used_mem 4096");
}

// The first null, in place of the input parameters, makes the request synchronous; the last one
// stands for the argument text. PgmMem accepts an empty text, while TaskPanel refuses it, as the
// refusal table below shows.
TEST_F(ChannelRequest, NullArgumentsAreAnEmptyArgumentText) {
  RobOutParams record{};
  Bstr url(UrlOf(name).c_str()), verb(L"GET"), resource(L"PgmMem");
  ASSERT_EQ(channel->Request(nullptr, &record, verb.get(), url.get(), resource.get(), nullptr), S_OK);
  EXPECT_EQ(record.hr, S_OK);
  VariantClear(&record.data);
}

TEST_F(ChannelRequest, DefaultCellWholePanel) {
  // A count of -1 asks for everything from the mark on. The header 8,1,8,0 then reads: 8 elements
  // in this reply, nothing left after them, the next mark is 8, and 0 selection changes so far.
  const CallResult r = Get(channel.get(), name, L"TaskPanel", L"-mark 0 -noelts -1");
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.text,
            L"-noelts,all,mark,cc 8,1,8,0"
            L"\t-task \"T_ROB1\" -state On -motion TRUE -change FALSE"
            L"\t-task \"T_ROB2\" -state Off -motion TRUE -change FALSE"
            L"\t-task \"T_PLC\" -state On -motion FALSE -change FALSE"
            L"\t-task \"T_SAFETY\" -state NA -motion FALSE -change FALSE"
            L"\t-task \"T_VISION\" -state Off -motion FALSE -change FALSE"
            L"\t-task \"T_CONVEYOR\" -state On -motion FALSE -change FALSE"
            L"\t-task \"T_GRIPPER\" -state Off -motion FALSE -change FALSE"
            L"\t-task \"T_LOGGER\" -state Off -motion FALSE -change FALSE");
}

TEST_F(ChannelRequest, OlderLevelLeavesOutTheChangeField) {
  // The level changes the fields of each element but not the header: 2,0,2,0 still says 2
  // elements, more to come, continue at mark 2, no changes.
  controller->SetLevel(SoftwareLevel::Older);
  const CallResult r = Get(channel.get(), name, L"TaskPanel", L"-mark 0 -noelts 2");
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.text,
            L"-noelts,all,mark,cc 2,0,2,0"
            L"\t-task \"T_ROB1\" -state On -motion TRUE"
            L"\t-task \"T_ROB2\" -state Off -motion TRUE");
}

// Counts the TAB-introduced elements of a reply and reads its header.
struct PageText {
  // The four header values in their order in the reply. For "2,0,2,0" noElts is 2, all is 0, mark
  // is 2 and cc is 0; names then holds the two task names that followed.
  int noElts, all;
  unsigned mark, cc;
  std::vector<std::wstring> names;
};

// Splits the reply at the first TAB, cuts the header's values at the commas, and collects the
// names by searching for the task marker. The checks are EXPECTs, so a wrong header is reported
// and the caller still gets a page, with zeros where the values could not be read.
PageText ReadPage(const std::wstring& text) {
  PageText page{};
  // A page without elements has no TAB; headerEnd is then npos and the whole text is the header.
  const std::size_t headerEnd = text.find(L'\t');
  const std::wstring header = text.substr(0, headerEnd);
  const std::wstring prefix = L"-noelts,all,mark,cc ";
  EXPECT_EQ(header.compare(0, prefix.size(), prefix), 0) << "header: " << ::testing::PrintToString(header);
  std::wstring values = header.substr(prefix.size());
  std::vector<std::wstring> fields;
  for (std::size_t start = 0;;) {
    const std::size_t comma = values.find(L',', start);
    // After the last comma, comma is npos, and the oversized length makes substr take the rest.
    // "3,0,6,0" gives the four fields 3, 0, 6 and 0.
    fields.push_back(values.substr(start, comma - start));
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  EXPECT_EQ(fields.size(), 4u);
  // Without this test the indexes below could run past the end, because the EXPECT above does not
  // stop the function.
  if (fields.size() == 4) {
    page.noElts = std::stoi(fields[0]);
    page.all = std::stoi(fields[1]);
    page.mark = static_cast<unsigned>(std::stoul(fields[2]));
    page.cc = static_cast<unsigned>(std::stoul(fields[3]));
  }
  for (std::size_t at = text.find(L"-task \""); at != std::wstring::npos; at = text.find(L"-task \"", at + 1)) {
    // The marker, from the dash to the opening quote, is 7 characters long, so this is the first
    // character of the name. The name ends at the next quote.
    const std::size_t nameStart = at + 7;
    page.names.push_back(text.substr(nameStart, text.find(L'"', nameStart) - nameStart));
  }
  return page;
}

struct PagingCase {
  // The count sent with each request: -1 for all that remain, 0 for the controller's default page
  // size, otherwise the largest number wanted.
  std::int32_t noElts;
  std::vector<int> pageSizes;  // of the pages until "all" is 1
};

class ChannelPaging : public ChannelRequest, public ::testing::WithParamInterface<PagingCase> {};

// Reads the panel as a client would, starting at mark 0 and passing on the mark of each reply
// until "all" is 1. With a count of 3 the marks run 0, 3, 6, 8 and the pages hold 3, 3 and 2
// tasks.
TEST_P(ChannelPaging, PagesThroughThePanelByMark) {
  const PagingCase& c = GetParam();
  std::vector<std::wstring> seen;
  unsigned mark = 0;
  std::vector<int> sizes;
  // The longest case needs 8 pages. The bound ends the loop if the mark stops advancing or "all"
  // never becomes 1, and the size comparison then fails instead of the test hanging.
  for (int guard = 0; guard < 20; ++guard) {
    const std::wstring args = L"-mark " + std::to_wstring(mark) + L" -noelts " + std::to_wstring(c.noElts);
    const CallResult r = Get(channel.get(), name, L"TaskPanel", args.c_str());
    ASSERT_EQ(r.hr, S_OK) << ::testing::PrintToString(r.text);
    const PageText page = ReadPage(r.text);
    // The header must give the number of elements really sent, not the number asked for: a count
    // of 100 comes back as 8.
    EXPECT_EQ(page.noElts, static_cast<int>(page.names.size()));
    EXPECT_EQ(page.mark, mark + page.names.size());  // the mark continues after the page
    sizes.push_back(page.noElts);
    seen.insert(seen.end(), page.names.begin(), page.names.end());
    mark = page.mark;
    if (page.all == 1) break;
    EXPECT_EQ(page.all, 0);
  }
  EXPECT_EQ(sizes, c.pageSizes);
  std::vector<std::wstring> expected;
  for (const DefaultTask& task : kDefaultTasks) expected.push_back(task.name);
  // Comparing the names in order catches a task skipped or repeated at a page border, which the
  // sizes alone would not show.
  EXPECT_EQ(seen, expected);
}

// Zero gives 5 and 3, so the default page size of the default cell is 5. With 4 the second page is
// full and still says "all", so no empty page follows when the count divides the panel evenly.
INSTANTIATE_TEST_SUITE_P(PageSizes, ChannelPaging,
                         ::testing::Values(PagingCase{-1, {8}}, PagingCase{0, {5, 3}}, PagingCase{3, {3, 3, 2}},
                                           PagingCase{4, {4, 4}}, PagingCase{1, {1, 1, 1, 1, 1, 1, 1, 1}},
                                           PagingCase{100, {8}}));

// A successful SET answers with an empty text. The change shows in three places: the task's state,
// its change field, and the count at the end of the header.
TEST_F(ChannelRequest, SelectionShowsInTheNextRead) {
  const CallResult set = Set(channel.get(), name, L"TaskPanel", SelectArgs(L"T_ROB2", true).c_str());
  ASSERT_EQ(set.call, S_OK);
  ASSERT_EQ(set.hr, S_OK);
  EXPECT_TRUE(set.textIsBstr);
  EXPECT_EQ(set.text, L"");
  // Marks count from 0, so mark 1 with one element is just T_ROB2, and the reply moves the mark on
  // to 2.
  const CallResult get = Get(channel.get(), name, L"TaskPanel", L"-mark 1 -noelts 1");
  EXPECT_EQ(get.text, L"-noelts,all,mark,cc 1,0,2,1\t-task \"T_ROB2\" -state On -motion TRUE -change TRUE");

  // Deselecting counts again; selecting what is already selected does not.
  Set(channel.get(), name, L"TaskPanel", SelectArgs(L"T_ROB1", false).c_str());
  Set(channel.get(), name, L"TaskPanel", SelectArgs(L"T_ROB2", true).c_str());
  // Two of the three requests counted: T_ROB2 to On and T_ROB1 to Off. The repeated T_ROB2 to On
  // found nothing to change.
  EXPECT_EQ(controller->ChangeCount(), 2u);
  EXPECT_EQ(controller->Tasks()[0].selection, Selection::Off);
}

// What the controller refuses, with its code and its text.
struct RefusalCase {
  // May be null; the reply then names an empty verb.
  const wchar_t* verb;
  const wchar_t* resource;
  const wchar_t* args;
  HRESULT code;
  const wchar_t* text;
};

class ControllerRefusal : public ChannelRequest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ControllerRefusal, ComesBackInTheReply) {
  const RefusalCase& c = GetParam();
  const CallResult r = CallRequest(channel.get(), UrlOf(name), c.verb, c.resource, c.args);
  EXPECT_EQ(r.call, S_OK);  // carried out: the controller said no
  EXPECT_EQ(r.hr, c.code);
  EXPECT_TRUE(r.textIsBstr);
  EXPECT_EQ(r.text, c.text);
  // A refused request must leave no trace, so the count of changes is still 0 after a refused SET
  // as well.
  EXPECT_EQ(controller->ChangeCount(), 0u);
}

// Names of verbs and resources are compared whole and with their case, so "get", "taskpanel" and
// "TaskPanelSub" are all unknown here. A known verb on the wrong resource has a code of its own.
// NA is a state the panel shows but nobody can ask for, and a task in that state, T_SAFETY, cannot
// be switched on. An empty task name is well formed, so it fails as an unknown task and not as bad
// arguments.
INSTANTIATE_TEST_SUITE_P(
    Table, ControllerRefusal,
    ::testing::Values(
        RefusalCase{L"GET", L"TaskPanl", L"", kUnknownResource.code, L"Unknown resource TaskPanl; "},
        RefusalCase{L"GET", L"taskpanel", L"-mark 0 -noelts -1", kUnknownResource.code,
                    L"Unknown resource taskpanel; "},
        RefusalCase{L"GET", L"TaskPanelSub", L"", kUnknownResource.code, L"Unknown resource TaskPanelSub; "},
        RefusalCase{L"PUT", L"PgmMem", L"", kUnknownVerb.code, L"Unknown verb PUT; "},
        RefusalCase{L"get", L"PgmMem", L"", kUnknownVerb.code, L"Unknown verb get; "},
        RefusalCase{nullptr, L"PgmMem", L"", kUnknownVerb.code, L"Unknown verb ; "},
        RefusalCase{L"SET", L"PgmMem", L"", kVerbNotAllowed.code, L"Verb SET not allowed on resource PgmMem; "},
        RefusalCase{L"GET", L"PgmMem", L"-all", kBadArguments.code, L"Bad arguments for PgmMem: \"-all\"; "},
        RefusalCase{L"GET", L"TaskPanel", L"-mark 0 -noelts -2", kBadArguments.code,
                    L"Bad arguments for TaskPanel: \"-mark 0 -noelts -2\"; "},
        RefusalCase{L"GET", L"TaskPanel", L"", kBadArguments.code, L"Bad arguments for TaskPanel: \"\"; "},
        RefusalCase{L"SET", L"TaskPanel", L"-task \"T_ROB1\" -state NA", kBadArguments.code,
                    L"Bad arguments for TaskPanel: \"-task \"T_ROB1\" -state NA\"; "},
        RefusalCase{L"SET", L"TaskPanel", L"-task \"NOSUCH\" -state On", kUnknownTask.code,
                    L"Unknown task NOSUCH; "},
        RefusalCase{L"SET", L"TaskPanel", L"-task \"\" -state Off", kUnknownTask.code, L"Unknown task ; "},
        RefusalCase{L"SET", L"TaskPanel", L"-task \"T_SAFETY\" -state On", kTaskNotAvailable.code,
                    L"Task T_SAFETY is not available for selection; "}));

TEST_F(ChannelRequest, ControllerCodesAreFailuresOfTheirOwn) {
  const HRESULT codes[] = {kUnknownVerb.code,  kUnknownResource.code,  kVerbNotAllowed.code,
                           kBadArguments.code, kUnknownTask.code,      kTaskNotAvailable.code,
                           kNotAnswering.code, kUnknownCookie.code,    kBadSubscriptionKind.code};
  for (std::size_t i = 0; i < std::size(codes); ++i) {
    // Callers test these codes with FAILED, so each needs the failure bit set.
    EXPECT_TRUE(FAILED(codes[i]));
    EXPECT_NE(codes[i], static_cast<HRESULT>(0xC0048403u));  // the component's own code
    // Compares each code with the ones before it, which covers every pair once. Two equal codes
    // would leave a caller unable to tell two refusals apart.
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(codes[i], codes[j]);
  }
}

// The refusal quotes the arguments, so 5000 characters would make the message longer than its
// limit of 1023. The separator is added after the cut and is never lost: 1023 + 2 = 1025
// characters.
TEST_F(ChannelRequest, AVeryLongArgumentIsRefusedWithACutText) {
  const std::wstring args(5000, L'x');
  const CallResult r = Get(channel.get(), name, L"PgmMem", args.c_str());
  EXPECT_EQ(r.hr, kBadArguments.code);
  EXPECT_EQ(r.text.size(), 1023u + 2u);  // the message is cut, the segment still ends in "; "
  EXPECT_EQ(r.text.substr(r.text.size() - 2), L"; ");
}

// The channel compares the URL of each request with the one it was opened for. A mismatch fails
// the call itself, and the text is in the channel's error info rather than in the record.
TEST_F(ChannelRequest, RequestForAnotherControllerIsAChannelFailure) {
  const CallResult r = CallRequest(channel.get(), L"/OTHER/KELVO", L"GET", L"PgmMem", L"");
  EXPECT_EQ(r.call, kWrongController.code);
  EXPECT_EQ(ChannelErrorText(channel.get()),
            L"The channel is open to " + UrlOf(name) + L", not to /OTHER/KELVO; ");
}

TEST_F(ChannelRequest, ErrorTextIsNullUntilSomethingFailed) {
  EXPECT_EQ(ChannelErrorText(channel.get()), L"<null>");
  // The unknown resource is answered in the record, so the channel has nothing to report for it.
  Get(channel.get(), name, L"Nothing");  // a refusal is the controller's, not the channel's
  EXPECT_EQ(ChannelErrorText(channel.get()), L"<null>");
}

// A synchronous request has only the record to return its answer in, so a null one is refused by
// the channel.
TEST_F(ChannelRequest, SynchronousRequestWithoutRecordFails) {
  Bstr url(UrlOf(name).c_str()), verb(L"GET"), resource(L"PgmMem");
  EXPECT_EQ(channel->Request(nullptr, nullptr, verb.get(), url.get(), resource.get(), nullptr), E_POINTER);
  EXPECT_EQ(ChannelErrorText(channel.get()), L"A required pointer is null; ");
}

// Silence shows in two ways. A request fails as a call, with the channel's code and error text; a
// Ping succeeds as a call and carries the controller's code in the record. The second half shows
// that the same channel works again once the controller answers.
TEST_F(ChannelRequest, SilentControllerFailsRequestsAndPing) {
  controller->SetAnswering(false);
  const CallResult r = Get(channel.get(), name, L"PgmMem");
  EXPECT_EQ(r.call, kChannelNotAnswering.code);
  EXPECT_EQ(ChannelErrorText(channel.get()), L"Controller " + name + L" does not answer; ");

  RobOutParams record{};
  ASSERT_EQ(channel->Ping(nullptr, &record), S_OK);
  EXPECT_EQ(record.hr, kNotAnswering.code);
  // The record is used again for the second Ping, so what its VARIANT holds is freed before it can
  // be overwritten.
  VariantClear(&record.data);

  controller->SetAnswering(true);
  EXPECT_EQ(Get(channel.get(), name, L"PgmMem").hr, S_OK);
  ASSERT_EQ(channel->Ping(nullptr, &record), S_OK);
  EXPECT_EQ(record.hr, S_OK);
  VariantClear(&record.data);
}

TEST_F(ChannelRequest, ControllerName) {
  BSTR text = nullptr;
  ASSERT_EQ(channel->GetControllerName(&text), S_OK);
  // The caller owns the returned string; owned takes it over and frees it at the end of the test.
  // The raw pointer stays usable below because owned is still alive.
  Bstr owned = Bstr::Attach(text);
  EXPECT_EQ(std::wstring(text, SysStringLen(text)), name);
  EXPECT_EQ(channel->GetControllerName(nullptr), E_POINTER);
}

TEST_F(ChannelRequest, DisconnectFailsLaterRequests) {
  EXPECT_EQ(channel->Disconnect(), S_OK);
  EXPECT_EQ(Get(channel.get(), name, L"PgmMem").call, kChannelClosed.code);
  EXPECT_EQ(ChannelErrorText(channel.get()), L"The channel is disconnected; ");
  // Disconnecting twice is allowed, and the second call reports success too.
  EXPECT_EQ(channel->Disconnect(), S_OK);
}

// The accepted form is a slash, a name of 1 to 63 characters, and "/KELVO" in capitals with
// nothing after it. The last entry has a name of 64 characters, one too many; a test below binds
// one of 63.
TEST(ChannelConnect, RefusesWhatIsNotANormalFormUrl) {
  ComPtr<IRobChannelFactory> factory = MakeFactory();
  ASSERT_TRUE(factory);
  const wchar_t* bad[] = {L"", L"C1", L"/C1", L"/C1/", L"/C1/kelvo", L"/C1/KELVOX", L"/C1/KELVO/T1", L"//KELVO",
                          L"/0123456789012345678901234567890123456789012345678901234567890123/KELVO"};
  for (const wchar_t* url : bad) {
    RobOutParams record{};
    Bstr text(url);
    ComPtr<IRobControllerChannel> channel;
    EXPECT_EQ(factory->Connect(nullptr, &record, text.get(), rob::IidOf<IRobControllerChannel>(),
                               channel.out_void()),
              E_INVALIDARG)
        << ::testing::PrintToString(std::wstring(url));
    EXPECT_FALSE(channel);
  }
  RobOutParams record{};
  ComPtr<IRobControllerChannel> channel;
  EXPECT_EQ(factory->Connect(nullptr, &record, nullptr, rob::IidOf<IRobControllerChannel>(), channel.out_void()),
            E_INVALIDARG);
  // With both the record and the URL null the answer is E_POINTER, so the missing record takes
  // precedence over the bad URL.
  EXPECT_EQ(factory->Connect(nullptr, nullptr, nullptr, rob::IidOf<IRobControllerChannel>(), channel.out_void()),
            E_POINTER);
}

TEST(ChannelConnect, SixtyThreeCharacterNameBinds) {
  const std::wstring name(63, L'N');
  ComPtr<IRobControllerChannel> channel = OpenChannel(name);
  ASSERT_TRUE(channel);
  EXPECT_EQ(Get(channel.get(), name, L"PgmMem").hr, S_OK);
}

// A silent controller does not fail Connect. The call returns S_OK and hands out a channel, and
// the refusal is in the record, so a caller has to look at record.hr as well as at the return
// value.
TEST(ChannelConnect, SilentControllerAnswersConnectWithItsRefusal) {
  const std::wstring name = UniqueControllerName();
  // The controller is bound and silenced before any channel exists. It keeps that setting after
  // the temporary pointer is gone, because controllers are held by name.
  BindController(name)->SetAnswering(false);
  ComPtr<IRobChannelFactory> factory = MakeFactory();
  RobOutParams record{};
  Bstr url(UrlOf(name).c_str());
  ComPtr<IRobControllerChannel> channel;
  ASSERT_EQ(factory->Connect(nullptr, &record, url.get(), rob::IidOf<IRobControllerChannel>(), channel.out_void()),
            S_OK);
  EXPECT_EQ(record.hr, kNotAnswering.code);
  ASSERT_EQ(record.data.vt, VT_BSTR);
  EXPECT_EQ(std::wstring(record.data.bstrVal), L"Controller " + name + L" does not answer; ");
  EXPECT_TRUE(channel);  // the caller releases it
  VariantClear(&record.data);
}

TEST(ChannelConnect, AsynchronousConnectIsRefused) {
  ComPtr<IRobChannelFactory> factory = MakeFactory();
  RobInParams rip{};
  rip.callType = Async;
  RobOutParams record{};
  // The URL is in normal form, so the refusal can only come from the call type.
  Bstr url(L"/C1/KELVO");
  ComPtr<IRobControllerChannel> channel;
  EXPECT_EQ(factory->Connect(&rip, &record, url.get(), rob::IidOf<IRobControllerChannel>(), channel.out_void()),
            E_INVALIDARG);
  EXPECT_FALSE(channel);
}

// The factory and the channel are separate objects, so a channel does not answer for the factory's
// interface, while the error info is a second interface of the channel itself.
TEST(ChannelConnect, AnswersOnlyItsInterfaces) {
  const std::wstring name = UniqueControllerName();
  ComPtr<IRobControllerChannel> channel = OpenChannel(name);
  ComPtr<IRobChannelFactory> notThere;
  EXPECT_EQ(channel.As(notThere), E_NOINTERFACE);
  EXPECT_FALSE(notThere);
  ComPtr<IRobChannelErrorInfo> info;
  EXPECT_EQ(channel.As(info), S_OK);
  ComPtr<IUnknown> a, b;
  // COM requires that asking any interface of an object for IUnknown gives the same pointer.
  // Clients compare these pointers to tell whether two interfaces belong to one object.
  channel.As(a);
  info.As(b);
  EXPECT_EQ(a.get(), b.get());  // one identity
}

}  // namespace
}  // namespace rob::vc::testing
