/*
 * Runs the checks and the scan shared by the two-valued state decoders, reporting each failure at
 * the calling decoder's own site, so that the decoder only has to map the token.
 */
#include "state/StateReply.h"

namespace rob::state {

HRESULT ReadStateToken(CRobObjectBase& reporter, VARIANT* pData, const void* out, const StateReplySites& sites,
                       StateTokenScan scan, StateToken& token, const wchar_t** text) noexcept {
  const wchar_t* const source = rob::core::kRobKelvoImpl;
  if (pData == nullptr) return reporter.ReportError(E_INVALIDARG, source, sites.nullData);
  if (pData->vt != VT_BSTR) return reporter.ReportError(E_FAIL, source, sites.notString);
  // Tested but never written here, so an untyped pointer serves every enumeration.
  if (out == nullptr) return reporter.ReportError(E_POINTER, source, sites.nullOutput);
  // A null string is an empty reply.
  *text = pData->bstrVal ? pData->bstrVal : L"";
  if (scan(*text, token) < 1) return reporter.ReportError(E_FAIL, source, sites.notParsed, *text);
  return S_OK;
}

}  // namespace rob::state
