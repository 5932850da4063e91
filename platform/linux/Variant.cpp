// VARIANT life cycle: what a value owns is a BSTR (freed) or an interface
// reference (released); by-reference values own nothing. The types accepted are
// the platform's: every base type from VT_EMPTY to VT_UINT except 15, VT_RECORD
// and VT_CLSID, alone or, apart from VT_EMPTY and VT_NULL, with VT_BYREF and/or
// VT_ARRAY.
#include "rob/platform.h"

namespace {

bool IsValidType(VARTYPE vt) {
  const VARTYPE base = vt & VT_TYPEMASK;
  const VARTYPE flags = vt & ~VT_TYPEMASK;
  if (flags & ~(VT_BYREF | VT_ARRAY)) return false;
  const bool known = (base <= VT_UINT && base != 15) || base == VT_RECORD || base == VT_CLSID;
  if (!known) return false;
  return flags == 0 || (base != VT_EMPTY && base != VT_NULL);
}

bool HoldsInterface(VARTYPE vt) { return vt == VT_UNKNOWN || vt == VT_DISPATCH; }

// Arrays and records have no owner here (there is no SAFEARRAY or record
// interface in this layer): only their empty forms can be cleared or copied.
bool HasUnsupportedPayload(const VARIANT& v) {
  if (v.vt & VT_BYREF) return false;
  if (v.vt & VT_ARRAY) return v.byref != nullptr;
  if (v.vt == VT_RECORD) return v.pvRecord != nullptr || v.pRecInfo != nullptr;
  return false;
}

}  // namespace

extern "C" {

void VariantInit(VARIANTARG* pvarg) { pvarg->vt = VT_EMPTY; }

HRESULT VariantClear(VARIANTARG* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  if (!IsValidType(pvarg->vt) || HasUnsupportedPayload(*pvarg)) return DISP_E_BADVARTYPE;
  if (pvarg->vt == VT_BSTR) {
    SysFreeString(pvarg->bstrVal);
  } else if (HoldsInterface(pvarg->vt) && pvarg->punkVal) {
    pvarg->punkVal->Release();
  }
  pvarg->vt = VT_EMPTY;
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (!pvargDest || !pvargSrc) return E_INVALIDARG;
  if (!IsValidType(pvargSrc->vt) || HasUnsupportedPayload(*pvargSrc)) return DISP_E_BADVARTYPE;
  if (pvargDest == pvargSrc) return S_OK;
  if (const HRESULT hr = VariantClear(pvargDest); FAILED(hr)) return hr;
  if (pvargSrc->vt == VT_BSTR) {
    // A null string is copied as an empty one, as the platform does.
    const BSTR copy = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(pvargSrc->bstrVal),
                                            SysStringByteLen(pvargSrc->bstrVal));
    if (!copy) return E_OUTOFMEMORY;
    *pvargDest = *pvargSrc;
    pvargDest->bstrVal = copy;
    return S_OK;
  }
  *pvargDest = *pvargSrc;
  if (HoldsInterface(pvargDest->vt) && pvargDest->punkVal) pvargDest->punkVal->AddRef();
  return S_OK;
}

}  // extern "C"
