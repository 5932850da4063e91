// UnpackHoldToRunState and UnpackHoldToRunEvent: the twin decoders of a state
// reply ("-HdTRState <word>") and of a hold-to-run event ("-HdTREvent <word>").
// The keyword stands at the very start of the text; the word is read up to its
// field width (a longer word is cut there and then matches nothing); text after
// the word is ignored.
#include <cstddef>
#include <string_view>

#include "core/ErrorSite.h"
#include "core/RobKelvoImpl.h"
#include "platform/text/CompiledScan.h"

namespace {

using namespace rob::core;
using namespace rob::text::literals;

template <class Value>
struct Word {
  std::wstring_view text;
  Value value;
};

constexpr Word<RobHoldToRunState> kStateWords[] = {
    {L"NotWaiting", HoldToRunState_NotWaiting},
    {L"Waiting", HoldToRunState_Waiting},
};

constexpr Word<RobHoldToRunEvent> kEventWords[] = {
    {L"WaitEntered", HoldToRunEvent_FirstWaitEntered},
    {L"WaitLeft", HoldToRunEvent_FirstWaitLeft},
};

// What tells the two decoders apart: their sites, their words and their format.
template <class Value, std::size_t WordCount>
struct Decoder {
  ErrorSite<> nullData;
  ErrorSite<> notString;
  ErrorSite<> nullOutput;
  ErrorSite<const wchar_t*> notParsed;
  ErrorSite<const wchar_t*> unknownWord;
  const Word<Value> (&words)[WordCount];
};

constexpr Decoder<RobHoldToRunState, 2> kStateDecoder{
    {L"", 1532},
    {L"UnpackHoldToRunState - Non-BSTR VARIANT", 1536},
    {L"", 1540},
    {L"UnpackHoldToRunState. Could not parse string; %s", 1547},
    {L"UnpackHoldToRunState. Unknown state: %s", 1560},
    kStateWords,
};

constexpr Decoder<RobHoldToRunEvent, 2> kEventDecoder{
    {L"", 1443},
    {L"UnpackHoldToRunEvent - Non-BSTR VARIANT", 1447},
    {L"", 1451},
    {L"UnpackHoldToRunEvent. Could not parse string; %s", 1458},
    {L"UnpackHoldToRunEvent. Unknown event: %s", 1471},
    kEventWords,
};

// WordLength is the field width of the format; the word buffer holds it and the
// terminator.
template <std::size_t WordLength, class Value, std::size_t WordCount, class Format>
HRESULT DecodeWord(CRobObjectBase& object, const Decoder<Value, WordCount>& decoder, Format format, VARIANT* pData,
                   Value* pOut) noexcept {
  const wchar_t* const source = kRobKelvoImpl;
  if (pData == nullptr) return object.ReportError(E_INVALIDARG, source, decoder.nullData);
  if (pData->vt != VT_BSTR) return object.ReportError(E_FAIL, source, decoder.notString);
  if (pOut == nullptr) return object.ReportError(E_POINTER, source, decoder.nullOutput);

  // A null string is an empty text: it fails to parse, and the message shows it empty.
  const wchar_t* const text = pData->bstrVal ? pData->bstrVal : L"";
  wchar_t word[WordLength + 1] = {};
  if (rob::text::Scan(text, format, word) != 1) return object.ReportError(E_FAIL, source, decoder.notParsed, text);
  for (const Word<Value>& entry : decoder.words) {
    if (entry.text == std::wstring_view(word)) {
      *pOut = entry.value;
      return S_OK;
    }
  }
  return object.ReportError(E_FAIL, source, decoder.unknownWord, text);
}

}  // namespace

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::UnpackHoldToRunState(VARIANT* pData, RobHoldToRunState* pState) {
  return DecodeWord<12>(*this, kStateDecoder, L"-HdTRState %12s"_scan, pData, pState);
}

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::UnpackHoldToRunEvent(VARIANT* pData, RobHoldToRunEvent* pEvent) {
  return DecodeWord<14>(*this, kEventDecoder, L"-HdTREvent %14s"_scan, pData, pEvent);
}
