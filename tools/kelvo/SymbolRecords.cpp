/*
 * Releases what a symbol record owns, working from the outside in: the record's own strings, then
 * the strings inside its properties block, then the block itself. One template serves both
 * versions of the properties record. Pointers are cleared once freed, so releasing a record again
 * does nothing.
 */
#include "tools/kelvo/SymbolRecords.h"

namespace rob::kelvo {
namespace {

// Both unions: the members that own strings have them at the same names.
template <class Union>
void FreeOwnedStrings(RobSymbolType type, Union& u) {
  // SysFreeString accepts null, so a string that was never filled needs no check.
  const auto free2 = [](BSTR& a, BSTR& b) {
    SysFreeString(a);
    SysFreeString(b);
    a = b = nullptr;
  };
  switch (type) {
    case RobSymbolType_Atomic: free2(u.Atomic.typurl, u.Atomic.dattyp); break;
    case RobSymbolType_Alias: free2(u.Alias.typurl, u.Alias.dattyp); break;
    case RobSymbolType_RecordComponent: free2(u.RecordComponent.typurl, u.RecordComponent.dattyp); break;
    case RobSymbolType_Constant: free2(u.Constant.typurl, u.Constant.dattyp); break;
    case RobSymbolType_Variable: free2(u.Variable.typurl, u.Variable.dattyp); break;
    case RobSymbolType_Persistent: free2(u.Persistent.typurl, u.Persistent.dattyp); break;
    case RobSymbolType_Parameter: free2(u.Parameter.typurl, u.Parameter.dattyp); break;
    case RobSymbolType_Function: free2(u.Function.typurl, u.Function.dattyp); break;
    case RobSymbolType_Module:
      SysFreeString(u.Module.filnam);
      u.Module.filnam = nullptr;
      break;
    // The remaining kinds have no strings to free here.
    default: break;
  }
}

template <class Props>
void Release(Props& props) {
  if (props.pProps == nullptr) return;
  // The strings have to go first: their pointers lie inside the block that the next line frees,
  // and Type must still be the one the block was filled for.
  FreeOwnedStrings(props.Type, *props.pProps);
  CoTaskMemFree(props.pProps);
  props.pProps = nullptr;
}

}  // namespace

void ReleaseProperties(RobSymbolPropertiesEx& props) { Release(props); }
void ReleaseProperties(RobSymbolPropertiesEx2& props) { Release(props); }

void ReleaseSymbol(RobSymbol& symbol) {
  SysFreeString(symbol.symbolURL);
  SysFreeString(symbol.name);
  symbol.symbolURL = symbol.name = nullptr;
  ReleaseProperties(symbol.props);
}

}  // namespace rob::kelvo
