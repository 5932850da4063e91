// The last-error text of the helper object: how it is written, extended, read
// and delivered. Every read and write takes errorLock; formatting and allocation
// happen outside it, so the lock is held only for a pointer swap or a copy.
#include <cstddef>
#include <string_view>

#include "core/BstrText.h"
#include "core/RobObjectBase.h"
#include "core/SmartStruct.h"
#include "platform/text/Format.h"
#include "robkelvo/RobChannel.h"

using rob::core::JoinText;
using rob::core::TextOf;

namespace {

constexpr wchar_t kNoControllerText[] = L"Controller error, no errinfo available; ";

// A location segment: "RobKelvoImpl[262]; ", and with a colon in front for a report.
constexpr std::size_t kLocationCapacity = 200;
enum class Colon { With, Without };

std::wstring_view FormatLocation(wchar_t (&buffer)[kLocationCapacity], Colon colon, const wchar_t* source,
                                 LONG line) noexcept {
  const wchar_t* name = CRobObjectBase::SourceFileName(source);
  const std::size_t length = colon == Colon::With
                                 ? rob::text::FormatInto(buffer, kLocationCapacity, L":%s[%d]; ", name, line)
                                 : rob::text::FormatInto(buffer, kLocationCapacity, L"%s[%d]; ", name, line);
  return {buffer, length < kLocationCapacity ? length : kLocationCapacity - 1};
}

}  // namespace

const wchar_t* CRobObjectBase::SourceFileName(const wchar_t* source) noexcept {
  if (source == nullptr) return L"";
  const wchar_t* name = source;
  for (const wchar_t* p = source; *p != L'\0'; ++p) {
    if (*p == L'\\') name = p + 1;
  }
  return name;
}

HRESULT STDMETHODCALLTYPE CRobObjectBase::GetErrorText(BSTR* text) {
  if (text == nullptr) return E_POINTER;
  rob::CritSecLock lock(errorLock);
  if (!errorText) {
    *text = nullptr;
    return S_OK;
  }
  *text = SysAllocStringLen(errorText.get(), errorText.Length());
  return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE CRobObjectBase::SetErrorText(const wchar_t* text) {
  rob::Bstr copy(text);
  if (text != nullptr && !copy) return E_OUTOFMEMORY;
  ReplaceText(std::move(copy));
  return S_OK;
}

void CRobObjectBase::ReplaceText(rob::Bstr text) noexcept {
  {
    rob::CritSecLock lock(errorLock);
    BSTR previous = errorText.Detach();
    errorText.Reset(text.Detach());
    text.Reset(previous);
  }
  // text now holds the previous one and frees it here, outside the lock.
}

HRESULT CRobObjectBase::ReportMessage(HRESULT hr, const wchar_t* source, LONG line, const wchar_t* message,
                                      std::size_t length) noexcept {
  wchar_t location[kLocationCapacity];
  // Without memory for the new text the old one would describe another failure,
  // so the text becomes null; the result is the caller's code all the same.
  ReplaceText(JoinText({std::wstring_view(message, length), FormatLocation(location, Colon::With, source, line)}));
  return hr;
}

HRESULT CRobObjectBase::ReportControllerError(const RobOutParams* reply, const wchar_t* source, LONG line) noexcept {
  if (SUCCEEDED(reply->hr)) return reply->hr;
  wchar_t location[kLocationCapacity];
  const std::wstring_view controllerText =
      reply->data.vt == VT_BSTR ? TextOf(reply->data.bstrVal) : std::wstring_view(kNoControllerText);
  ReplaceText(JoinText({controllerText, FormatLocation(location, Colon::Without, source, line)}));
  return reply->hr;
}

void CRobObjectBase::ReportChannelError(IUnknown* channel, const wchar_t* source, LONG line) noexcept {
  rob::ComPtr<IRobChannelErrorInfo> errorInfo;
  if (channel != nullptr) channel->QueryInterface(rob::IidOf<IRobChannelErrorInfo>(), errorInfo.out_void());
  // The channel is asked before the lock is taken: its text is copied in under
  // the lock afterwards, so no foreign code ever runs while the lock is held.
  rob::Bstr channelText;
  if (errorInfo) errorInfo->GetLastErrorText(channelText.out());
  wchar_t location[kLocationCapacity];
  ReplaceText(JoinText({TextOf(channelText.get()), FormatLocation(location, Colon::Without, source, line)}));
}

void CRobObjectBase::AppendTrace(const wchar_t* source, LONG line) noexcept {
  wchar_t location[kLocationCapacity];
  const std::wstring_view trace = FormatLocation(location, Colon::Without, source, line);
  rob::CritSecLock lock(errorLock);
  const std::wstring_view current(errorText.get() ? errorText.get() : L"", errorText.Length());
  // Without memory for the longer text the existing one stays: it still names
  // the failure, only this trace segment is missing.
  if (rob::Bstr extended = JoinText({current, trace})) errorText = std::move(extended);
}

HRESULT CRobObjectBase::DeliverError(const RobInParams* pRip, HRESULT hr) noexcept {
  if (pRip == nullptr || pRip->pCallback == nullptr) return hr;
  // Only a sink that names the result sink's identity is ever called.
  if (pRip->riid == nullptr || !IsEqualIID(*pRip->riid, rob::IidOf<IRobResultSink>())) return hr;
  CSmartStruct<RobOutParams> record;
  record->hr = hr;
  record->data.vt = VT_BSTR;
  record->data.bstrVal = nullptr;
  GetErrorText(&record->data.bstrVal);
  record->userDef = pRip->userDef;
  record->reserved = 0;
  static_cast<IRobResultSink*>(pRip->pCallback)->OnResult(record.get());
  return hr;
}
