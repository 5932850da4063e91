// Operations whose subsystem has not been built yet. Each answers E_NOTIMPL and
// says so in the last-error text.
//
// One line per operation: the subsystem that builds an operation deletes its line
// here in the same change in which it defines the member in its own folder (a
// member defined twice does not link, so a forgotten line shows at once).
#include "core/RobKelvoImpl.h"

namespace {

HRESULT NotAvailableYet(CRobObjectBase& object, const wchar_t* source, const wchar_t* operation) noexcept {
  return object.ReportError(E_NOTIMPL, source, 0, L"%s is not available yet", operation);
}

}  // namespace

#define ROB_WIDE_(text) L##text
#define ROB_WIDE(text) ROB_WIDE_(text)
#define ROB_PENDING(Class, Source, Name, ...)                   \
  HRESULT STDMETHODCALLTYPE Class::Name(__VA_ARGS__) {          \
    return NotAvailableYet(*this, rob::core::Source, ROB_WIDE(#Name)); \
  }


// Symbol info (symbols/)
ROB_PENDING(CRobSymbolSearch, kRobSymbolSearchImpl, GetSymbolProperties, RobInParams*, BSTR, RobSymbolPropertiesEx*, ULONG*)
ROB_PENDING(CRobSymbolSearch, kRobSymbolSearchImpl, UnpackSymbolProperties, VARIANT*, RobSymbolPropertiesEx*, ULONG*)
ROB_PENDING(CRobSymbolSearch, kRobSymbolSearchImpl, GetRoutineParameters, RobInParams*, BSTR, RobRetrievalParams*,
            IEnumRobSymbol**, ULONG*)
ROB_PENDING(CRobSymbolSearch, kRobSymbolSearchImpl, UnpackRoutineParameters, VARIANT*, RobRetrievalParams*,
            IEnumRobSymbol**, ULONG*)
ROB_PENDING(CRobSymbolSearch, kRobSymbolSearchImpl, GetRecordComponents, RobInParams*, BSTR, RobRetrievalParams*,
            IEnumRobSymbol**, ULONG*)
ROB_PENDING(CRobSymbolSearch, kRobSymbolSearchImpl, UnpackRecordComponents, VARIANT*, RobRetrievalParams*,
            IEnumRobSymbol**, ULONG*)
ROB_PENDING(CRobSymbolSearch, kRobSymbolSearchImpl, GetSymbolProperties2, RobInParams*, BSTR, RobSymbolPropertiesEx2*,
            ULONG*)
ROB_PENDING(CRobSymbolSearch, kRobSymbolSearchImpl, UnpackSymbolProperties2, VARIANT*, RobSymbolPropertiesEx2*, ULONG*)

// Symbol search (symbols/)
ROB_PENDING(CRobSymbolSearch, kRobSymbolSearchImpl, SearchSymbols, RobInParams*, RobSymbolSearchProperties, BSTR, ULONG,
            BSTR, RobRetrievalParams*, IEnumRobSymbol**, ULONG*)
ROB_PENDING(CRobSymbolSearch, kRobSymbolSearchImpl, SearchSymbolsBySymbolTypes, RobInParams*, RobSymbolSearchProperties,
            ULONG, RobRetrievalParams*, IEnumRobSymbol**, ULONG*)
ROB_PENDING(CRobSymbolSearch, kRobSymbolSearchImpl, SearchSymbolsByRegularExpression, RobInParams*,
            RobSymbolSearchProperties, BSTR, RobRetrievalParams*, IEnumRobSymbol**, ULONG*)
ROB_PENDING(CRobSymbolSearch, kRobSymbolSearchImpl, SearchSymbolsByDataType, RobInParams*, RobSymbolSearchProperties, BSTR,
            RobRetrievalParams*, IEnumRobSymbol**, ULONG*)
ROB_PENDING(CRobSymbolSearch, kRobSymbolSearchImpl, SearchSymbolsByDataTypeAndRegExp, RobInParams*,
            RobSymbolSearchProperties, BSTR, BSTR, RobRetrievalParams*, IEnumRobSymbol**, ULONG*)
ROB_PENDING(CRobSymbolSearch, kRobSymbolSearchImpl, SearchSymbolsByClassificationKey, RobInParams*,
            RobSymbolSearchProperties, LONG, RobRetrievalParams*, IEnumRobSymbol**, ULONG*)
ROB_PENDING(CRobSymbolSearch, kRobSymbolSearchImpl, UnpackSearchSymbols, VARIANT*, RobRetrievalParams*, IEnumRobSymbol**,
            ULONG*)
ROB_PENDING(CRobSymbolSearch, kRobSymbolSearchImpl, SearchSymbols2, RobInParams*, RobSymbolSearchProperties, BSTR, ULONG,
            BSTR, ULONG, RobRetrievalParams*, IEnumRobSymbol**, ULONG*)

// The common body of the symbol searches (symbols/); not an interface slot.
HRESULT CRobSymbolSearch::SearchSymbolsBody(RobInParams*, const RobSymbolSearchProperties&, const wchar_t*,
                                            RobRetrievalParams*, IEnumRobSymbol**, ULONG*) {
  return NotAvailableYet(*this, rob::core::kRobSymbolSearchImpl, L"SearchSymbolsBody");
}
