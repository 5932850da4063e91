// UnpackSearchSymbols, and UnpackRoutineParameters and UnpackRecordComponents,
// which are the same operation: a list reply as an enumerator of symbols. The
// decoder is SymbolListDecode.h.
#include "core/RobSymbolSearch.h"
#include "symbols/SymbolEnum.h"
#include "symbols/SymbolListDecode.h"

HRESULT STDMETHODCALLTYPE CRobSymbolSearch::UnpackSearchSymbols(VARIANT* var, RobRetrievalParams* pRetPar,
                                                               IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) {
  return rob::symbols::DecodeSymbolList<rob::CRobEnumSymbol>(*this, var, pRetPar, ppEnumSymbols, pCC);
}

// Both forward to the same object's UnpackSearchSymbols, through its interface.
HRESULT STDMETHODCALLTYPE CRobSymbolSearch::UnpackRoutineParameters(VARIANT* var, RobRetrievalParams* pRetPar,
                                                                   IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) {
  return static_cast<IRobKelvoSymbolSearch*>(this)->UnpackSearchSymbols(var, pRetPar, ppEnumSymbols, pCC);
}

HRESULT STDMETHODCALLTYPE CRobSymbolSearch::UnpackRecordComponents(VARIANT* var, RobRetrievalParams* pRetPar,
                                                                  IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) {
  return static_cast<IRobKelvoSymbolSearch*>(this)->UnpackSearchSymbols(var, pRetPar, ppEnumSymbols, pCC);
}
