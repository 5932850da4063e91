/*
 * Views a BSTR by its counted length and fills a reply record with a newly allocated text.
 */
#include "channel/ReplyRecord.h"

namespace rob::vc {

std::wstring_view View(BSTR text) {
  return text ? std::wstring_view(text, SysStringLen(text)) : std::wstring_view();
}

HRESULT WriteReply(RobOutParams* record, const Reply& reply, ULONG userDef) {
  record->hr = reply.hr;
  VariantInit(&record->data);
  record->userDef = userDef;
  record->reserved = 0;
  BSTR text = SysAllocStringLen(reply.text.data(), static_cast<UINT>(reply.text.size()));
  if (text == nullptr) return E_OUTOFMEMORY;
  // The type is set only once the string exists, so a failed allocation leaves an empty variant.
  record->data.vt = VT_BSTR;
  record->data.bstrVal = text;
  return S_OK;
}

}  // namespace rob::vc
