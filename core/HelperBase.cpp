// IRobHelperBase: a client reads and sets the last-error text. IRobBase's one
// operation is the root's GetErrorText.
#include "core/RobHelperBase.h"

HRESULT STDMETHODCALLTYPE CRobHelperBase::GetLastErrorInfo(BSTR* pErrorText) {
  if (pErrorText == nullptr) return E_POINTER;
  return GetErrorText(pErrorText);
}

HRESULT STDMETHODCALLTYPE CRobHelperBase::SetLastErrorInfo(VARIANT* pData) {
  if (pData == nullptr) return E_POINTER;
  // Exactly a string: a string by reference, or any other value, sets the empty text.
  if (pData->vt == VT_BSTR) return SetErrorText(pData->bstrVal);
  SetErrorText(L"");
  return E_FAIL;
}

HRESULT STDMETHODCALLTYPE CRobHelperBase::GetErrorText(BSTR* text) { return CRobObjectBase::GetErrorText(text); }
