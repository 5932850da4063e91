#pragma once
// The virtual controller's own result codes and their texts, in one table.
//
// Controller codes come back in RobOutParams::hr of a carried-out request, with
// the refusal's text (ending in "; ", like every segment of an error text) in
// data: the controller was reached and said no. Channel codes are results of the
// channel operations themselves: the request was not carried out, and the
// channel's error text (IRobChannelErrorInfo) tells why.
#include <cstddef>
#include <string>

#include "platform/text/Format.h"
#include "rob/platform.h"

namespace rob::vc {

using rob::text::CountedText;

// A code with the message that goes with it; "%s" takes a CountedText.
template <class... Args>
struct CodedMessage {
  HRESULT code;
  rob::text::MessageFormat<Args...> message;
};

constexpr HRESULT MakeCode(unsigned long value) { return static_cast<HRESULT>(value); }

// Refusals of the controller (severity error, customer bit, facility 4).
inline constexpr CodedMessage<CountedText> kUnknownVerb{MakeCode(0xC0048411), L"Unknown verb %s"};
inline constexpr CodedMessage<CountedText> kUnknownResource{MakeCode(0xC0048412), L"Unknown resource %s"};
inline constexpr CodedMessage<CountedText, CountedText> kVerbNotAllowed{MakeCode(0xC0048413),
                                                                        L"Verb %s not allowed on resource %s"};
inline constexpr CodedMessage<CountedText, CountedText> kBadArguments{MakeCode(0xC0048414),
                                                                      L"Bad arguments for %s: \"%s\""};
inline constexpr CodedMessage<CountedText> kUnknownTask{MakeCode(0xC0048415), L"Unknown task %s"};
inline constexpr CodedMessage<CountedText> kTaskNotAvailable{MakeCode(0xC0048416),
                                                             L"Task %s is not available for selection"};
inline constexpr CodedMessage<CountedText> kNotAnswering{MakeCode(0xC0048417), L"Controller %s does not answer"};
inline constexpr CodedMessage<unsigned> kUnknownCookie{MakeCode(0xC0048418), L"No subscription with cookie %u"};
inline constexpr CodedMessage<int, CountedText> kBadSubscriptionKind{MakeCode(0xC0048419),
                                                                     L"Subscription kind %d does not fit %s"};
// A refused modification of positions names the task in error first.
inline constexpr CodedMessage<CountedText, CountedText> kPositionOutOfLimits{
    MakeCode(0xC0048440), L"-ErrorTask %s Position out of limits in module %s"};
inline constexpr CodedMessage<CountedText> kUnitDeactivated{MakeCode(0xC0048441),
                                                            L"-ErrorTask %s Mechanical unit is deactivated"};

// Failures of the channel itself (severity error, customer bit, facility 4).
inline constexpr CodedMessage<> kChannelClosed{MakeCode(0xA0048421), L"The channel is disconnected"};
inline constexpr CodedMessage<CountedText, CountedText> kWrongController{
    MakeCode(0xA0048422), L"The channel is open to %s, not to %s"};
inline constexpr CodedMessage<CountedText> kChannelNotAnswering{MakeCode(0xA0048423),
                                                                L"Controller %s does not answer"};
inline constexpr CodedMessage<> kNoResultSink{MakeCode(0x80004002),  // E_NOINTERFACE
                                              L"The result sink does not offer IRobResultSink"};
inline constexpr CodedMessage<> kNoEventSink{MakeCode(0x80004002),  // E_NOINTERFACE
                                             L"The event sink is not an IRobEventSink"};
inline constexpr CodedMessage<> kNullArgument{MakeCode(0x80004003), L"A required pointer is null"};  // E_POINTER
inline constexpr CodedMessage<> kAsyncConnect{MakeCode(0x80070057),  // E_INVALIDARG
                                              L"Connect is synchronous only"};
inline constexpr CodedMessage<CountedText> kBadUrl{MakeCode(0x80070057),  // E_INVALIDARG
                                                   L"Not a controller URL: %s"};
inline constexpr CodedMessage<> kNoWorker{MakeCode(0x8007000E),  // E_OUTOFMEMORY
                                          L"No worker thread for asynchronous delivery"};

// Formats a code's message into a text ending in "; ".
template <class... Args>
std::wstring CodedText(const CodedMessage<Args...>& entry, const Args&... args) {
  wchar_t buffer[rob::text::kMessageCapacity];
  const std::size_t length = rob::text::FormatMessageText(buffer, entry.message, args...);
  std::wstring text(buffer, length);
  text += L"; ";
  return text;
}

}  // namespace rob::vc
