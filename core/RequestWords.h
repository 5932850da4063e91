#pragma once
// Every verb and resource that the component sends to the controller channel,
// named once, and the table of the requests made of them. Each operation's
// shape takes its verb and resource from the words here (and asserts that its
// pair is a row of the table); the subscription types take their resources from
// here too. The table is what channel/README.md documents, row by row, and a
// test holds the two in step.
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace rob::core {

namespace words {

// Verbs. The symbol requests are sent in mixed case, all others in capitals.
inline constexpr wchar_t kGet[] = L"GET";
inline constexpr wchar_t kSet[] = L"SET";
inline constexpr wchar_t kSymbolGet[] = L"Get";

// Resources of requests.
inline constexpr wchar_t kPgmMem[] = L"PgmMem";
inline constexpr wchar_t kTaskPanel[] = L"TaskPanel";
inline constexpr wchar_t kCycleOn[] = L"CycleOn";
inline constexpr wchar_t kTaskSyncState[] = L"TaskSyncState";
inline constexpr wchar_t kStart[] = L"Start";
inline constexpr wchar_t kStop[] = L"Stop";
inline constexpr wchar_t kResetPP[] = L"ResetPP";
inline constexpr wchar_t kCycle[] = L"Cycle";  // also a subscription resource
inline constexpr wchar_t kHdTRCmd[] = L"HdTRCmd";
inline constexpr wchar_t kHdTRState[] = L"HdTRState";
inline constexpr wchar_t kModposAll[] = L"ModposAll";
inline constexpr wchar_t kModpossibleAll[] = L"ModpossibleAll";
inline constexpr wchar_t kSearchSymbols[] = L"SearchSymbols";
inline constexpr wchar_t kSymbolProperties[] = L"SymbolProperties";

// Resources of subscriptions (Subscribe puts one in place of the shape's null).
inline constexpr wchar_t kExecStateSub[] = L"ExecStateSub";
inline constexpr wchar_t kHdTRSub[] = L"HdTRSub";
inline constexpr wchar_t kTaskPanelSub[] = L"TaskPanelSub";
inline constexpr wchar_t kCycleOnSub[] = L"CycleOnSub";
inline constexpr wchar_t kExecStateChange[] = L"ExecStateChange";
inline constexpr wchar_t kBuildLogChange[] = L"BuildLogChange";
inline constexpr wchar_t kChangeCount[] = L"ChangeCount";
inline constexpr wchar_t kExecStateChange2[] = L"ExecStateChange2";

}  // namespace words

// Which operation of the channel carries a row.
enum class ChannelOperation : std::uint8_t {
  Request,    // IRobControllerChannel::Request with verb and resource
  Subscribe,  // IRobControllerChannel::Subscribe with the resource alone (no verb)
};

// The verb of a subscription row: Subscribe takes none. An empty text rather than
// null, since GCC's sanitizer lanes do not compare the address of a global with
// null in a constant expression; the words are read through instead.
inline constexpr wchar_t kNoVerb[] = L"";

struct RequestRow {
  ChannelOperation operation;
  const wchar_t* verb;  // kNoVerb for a subscription
  const wchar_t* resource;
};

// What the component sends, each pair once, in the order of the documentation.
inline constexpr RequestRow kRequestRows[] = {
    {ChannelOperation::Request, words::kGet, words::kPgmMem},
    {ChannelOperation::Request, words::kGet, words::kTaskPanel},
    {ChannelOperation::Request, words::kSet, words::kTaskPanel},
    {ChannelOperation::Request, words::kGet, words::kCycleOn},
    {ChannelOperation::Request, words::kGet, words::kTaskSyncState},
    {ChannelOperation::Request, words::kSet, words::kStart},
    {ChannelOperation::Request, words::kSet, words::kStop},
    {ChannelOperation::Request, words::kSet, words::kResetPP},
    {ChannelOperation::Request, words::kGet, words::kCycle},
    {ChannelOperation::Request, words::kSet, words::kCycle},
    {ChannelOperation::Request, words::kSet, words::kHdTRCmd},
    {ChannelOperation::Request, words::kGet, words::kHdTRState},
    {ChannelOperation::Request, words::kGet, words::kModpossibleAll},
    {ChannelOperation::Request, words::kSet, words::kModposAll},
    {ChannelOperation::Request, words::kSymbolGet, words::kSymbolProperties},
    {ChannelOperation::Request, words::kSymbolGet, words::kSearchSymbols},
    {ChannelOperation::Subscribe, kNoVerb, words::kExecStateSub},
    {ChannelOperation::Subscribe, kNoVerb, words::kHdTRSub},
    {ChannelOperation::Subscribe, kNoVerb, words::kTaskPanelSub},
    {ChannelOperation::Subscribe, kNoVerb, words::kCycleOnSub},
    {ChannelOperation::Subscribe, kNoVerb, words::kExecStateChange},
    {ChannelOperation::Subscribe, kNoVerb, words::kBuildLogChange},
    {ChannelOperation::Subscribe, kNoVerb, words::kChangeCount},
    {ChannelOperation::Subscribe, kNoVerb, words::kExecStateChange2},
    {ChannelOperation::Subscribe, kNoVerb, words::kCycle},
};

// Texts compared by their characters; neither may be null.
constexpr bool SameWord(const wchar_t* a, const wchar_t* b) noexcept {
  for (; *a != L'\0' && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

constexpr bool IsListed(ChannelOperation operation, const wchar_t* verb, const wchar_t* resource) noexcept {
  for (const RequestRow& row : kRequestRows) {
    if (row.operation == operation && SameWord(row.verb, verb) && SameWord(row.resource, resource)) return true;
  }
  return false;
}

// For a shape: its verb and resource are a request row of the table.
constexpr bool IsListedRequest(const wchar_t* verb, const wchar_t* resource) noexcept {
  return IsListed(ChannelOperation::Request, verb, resource);
}

constexpr bool IsListedSubscription(const wchar_t* resource) noexcept {
  return IsListed(ChannelOperation::Subscribe, kNoVerb, resource);
}

constexpr std::size_t CountRows(ChannelOperation operation) noexcept {
  std::size_t n = 0;
  for (const RequestRow& row : kRequestRows) n += row.operation == operation ? 1 : 0;
  return n;
}

constexpr bool RowsAreDistinct() noexcept {
  for (std::size_t i = 0; i < std::size(kRequestRows); ++i) {
    for (std::size_t j = i + 1; j < std::size(kRequestRows); ++j) {
      const RequestRow& a = kRequestRows[i];
      const RequestRow& b = kRequestRows[j];
      if (a.operation == b.operation && SameWord(a.verb, b.verb) && SameWord(a.resource, b.resource)) return false;
    }
  }
  return true;
}
static_assert(RowsAreDistinct(), "kRequestRows: every pair once");

}  // namespace rob::core
