/*
 * Runs symbol queries against the controller and turns the component's records into SymbolRow
 * values that own their text. The list calls each wrap one component method in a lambda and give
 * it to ReadAllPages, which repeats the request, unpacks the reply where the session asks for it,
 * and lets Drain copy each page. FillProperties turns the kind-dependent union into JSON, for list
 * rows and for the single symbol of SymbolProperties alike. The kind words serve both directions,
 * from the command line to bits and from a kind to its printed name.
 */
#include "tools/kelvo/SymbolCalls.h"

#include <ostream>
#include <type_traits>

#include "tools/kelvo/Output.h"
#include "tools/kelvo/SymbolRecords.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo {

namespace {

// One word of the command line with its bits; a family has several bits set, so one word can
// select several kinds in a search.
struct KindWord {
  const char* word;
  ULONG bits;
};
// The single kinds first (their names are also what KindName gives), then the families.
constexpr KindWord kKindWords[] = {
    {"atomic", RobSymbolType_Atomic},       {"record", RobSymbolType_Record},
    {"alias", RobSymbolType_Alias},         {"component", RobSymbolType_RecordComponent},
    {"constant", RobSymbolType_Constant},   {"variable", RobSymbolType_Variable},
    {"persistent", RobSymbolType_Persistent}, {"parameter", RobSymbolType_Parameter},
    {"label", RobSymbolType_Label},         {"for", RobSymbolType_For},
    {"function", RobSymbolType_Function},   {"procedure", RobSymbolType_Procedure},
    {"trap", RobSymbolType_Trap},           {"module", RobSymbolType_Module},
    {"task", RobSymbolType_Task},
    {"type", RobSymbolType_Atomic | RobSymbolType_Record | RobSymbolType_Alias},
    {"data", RobSymbolType_Constant | RobSymbolType_Variable | RobSymbolType_Persistent},
    {"routine", RobSymbolType_Routine},
};

// A null string becomes an empty one, because Narrow checks the pointer before asking for the
// length.
std::string Utf8(BSTR text) { return Narrow(text); }

// The fields of one kind's properties; both unions (the second has the task flag of variables).
template <class Union>
nlohmann::json PropertiesJson(RobSymbolType kind, const Union& u) {
  using nlohmann::json;
  // The two strings shared by the kinds that have a data type. FillProperties later looks for the
  // "dataType" key written here, so renaming it would empty the data type column.
  const auto typed = [](const auto& r) { return json{{"typeUrl", Utf8(r.typurl)}, {"dataType", Utf8(r.dattyp)}}; };
  // Lists at most three dimensions, whatever count the record claims. With ndim 2 and dim {4, 6,
  // 0} the result is [4,6]; with ndim 0 it is an empty list.
  const auto dims = [](SHORT ndim, const LONG* dim) {
    json list = json::array();
    for (SHORT i = 0; i < ndim && i < 3; ++i) list.push_back(dim[i]);
    return list;
  };
  json j;
  // The kind tells which union member is filled, so each case may read only its own member;
  // FreeOwnedStrings picks the member to free by the same rule.
  switch (kind) {
    case RobSymbolType_Atomic:
      j = typed(u.Atomic);
      j.update({{"size", u.Atomic.size}, {"valueType", u.Atomic.valtyp}, {"storage", u.Atomic.storage},
                {"builtinType", u.Atomic.arltyp}, {"key", u.Atomic.key}});
      break;
    case RobSymbolType_Record:
      j = {{"local", u.Record.local}, {"size", u.Record.size}, {"valueType", u.Record.valtyp},
           {"components", u.Record.ncom}, {"storage", u.Record.storage}, {"builtinType", u.Record.arltyp},
           {"key", u.Record.key}};
      break;
    case RobSymbolType_Alias:
      j = typed(u.Alias);
      j.update({{"local", u.Alias.local}, {"storage", u.Alias.storage}, {"key", u.Alias.key}});
      break;
    case RobSymbolType_RecordComponent:
      j = typed(u.RecordComponent);
      j.update({{"number", u.RecordComponent.comnum}, {"offset", u.RecordComponent.offset}});
      break;
    case RobSymbolType_Constant:
      j = typed(u.Constant);
      j.update({{"local", u.Constant.local}, {"dims", dims(u.Constant.ndim, u.Constant.dim)},
                {"storage", u.Constant.storage}});
      break;
    case RobSymbolType_Variable:
      j = typed(u.Variable);
      j.update({{"local", u.Variable.local}, {"dims", dims(u.Variable.ndim, u.Variable.dim)},
                {"readonly", u.Variable.ro}, {"storage", u.Variable.storage}});
      // Has to be if constexpr: the branch is dropped for the other union, so that union's
      // Variable need not have a taskvar member for the template to compile.
      if constexpr (std::is_same_v<Union, RobSymbolProperties2>) j["taskVariable"] = u.Variable.taskvar;
      break;
    case RobSymbolType_Persistent:
      j = typed(u.Persistent);
      j.update({{"local", u.Persistent.local}, {"taskPersistent", u.Persistent.taskpers},
                {"dims", dims(u.Persistent.ndim, u.Persistent.dim)}, {"readonly", u.Persistent.ro},
                {"storage", u.Persistent.storage}});
      break;
    case RobSymbolType_Parameter:
      j = typed(u.Parameter);
      // For a parameter "dims" is the bare number of dimensions, not a list of sizes as it is for
      // constants, variables and persistents.
      j.update({{"required", u.Parameter.required}, {"mode", u.Parameter.mode}, {"dims", u.Parameter.ndim},
                {"number", u.Parameter.parnum}, {"alternative", u.Parameter.altnum}});
      break;
    case RobSymbolType_Function:
      j = typed(u.Function);
      j.update({{"local", u.Function.local}, {"parameters", u.Function.npar}, {"key", u.Function.key},
                {"storage", u.Function.storage}});
      break;
    case RobSymbolType_Procedure:
      j = {{"local", u.Procedure.local}, {"parameters", u.Procedure.npar}, {"key", u.Procedure.key},
           {"storage", u.Procedure.storage}};
      break;
    case RobSymbolType_Trap:
      j = {{"local", u.Trap.local}, {"key", u.Trap.key}, {"storage", u.Trap.storage}};
      break;
    case RobSymbolType_Module:
      j = {{"system", u.Module.sysmod},     {"noStepIn", u.Module.nostepin}, {"viewOnly", u.Module.viewonly},
           {"readonly", u.Module.readonly}, {"file", Utf8(u.Module.filnam)}, {"changeCount", u.Module.change_count}};
      break;
    case RobSymbolType_Task: j = {{"changeCount", u.Task.change_count}}; break;
    // Kinds without a case, such as label and for, give {} instead of null, so the properties stay
    // a JSON object.
    default: j = json::object(); break;
  }
  return j;
}

template <class Props>
void FillProperties(SymbolRow& row, const Props& props) {
  // Set before the null check, so a symbol that comes without a properties block still shows its
  // kind and keeps the default empty properties.
  row.kind = props.Type;
  if (props.pProps == nullptr) return;
  row.properties = PropertiesJson(props.Type, *props.pProps);
  // Kinds whose case does not call typed, such as record or module, have no such key and leave the
  // row's data type empty.
  if (row.properties.contains("dataType")) row.dataType = Widen(row.properties["dataType"].get<std::string>());
}

rob::ComPtr<IRobKelvoSymbolSearch2> SearchOf(Session& session) {
  rob::ComPtr<IRobKelvoSymbolSearch2> search;
  session.Check("QueryInterface IRobKelvoSymbolSearch2",
                session.Kelvo()->QueryInterface(rob::IidOf<IRobKelvoSymbolSearch2>(), search.out_void()));
  return search;
}
rob::ComPtr<IRobKelvoSymbolInfo2> InfoOf(Session& session) {
  rob::ComPtr<IRobKelvoSymbolInfo2> info;
  session.Check("QueryInterface IRobKelvoSymbolInfo2",
                session.Kelvo()->QueryInterface(rob::IidOf<IRobKelvoSymbolInfo2>(), info.out_void()));
  return info;
}

// Every record of one page; the enumerator hands the copies over.
void Drain(Session& session, IEnumRobSymbol* symbols, std::vector<SymbolRow>& rows) {
  if (symbols == nullptr) return;
  for (;;) {
    // Declared inside the loop so that each record's strings are released before the next fetch,
    // and also when Check throws; the row keeps converted copies, not pointers into the record.
    OwnedRecord<RobSymbol> symbol;
    ULONG fetched = 0;
    const HRESULT hr = symbols->RemNext(1, symbol.get(), &fetched);
    session.Check("reading the symbol enumerator", hr);
    // The end of the page is told by the count and not by the result code, which has already
    // passed Check.
    if (fetched == 0) return;
    SymbolRow row;
    row.name = Widen(Utf8(symbol->name));
    row.url = Widen(Utf8(symbol->symbolURL));
    FillProperties(row, symbol->props);
    rows.push_back(std::move(row));
  }
}

using PageRequest = std::function<HRESULT(RobInParams*, RobRetrievalParams*, IEnumRobSymbol**, ULONG*)>;

// Every page of a list, one request each, until the controller says the last.
SymbolList ReadAllPages(Session& session, const char* step, LONG pageSize, const PageRequest& request) {
  rob::ComPtr<IRobKelvoSymbolSearch2> search = SearchOf(session);
  SymbolList list;
  // Lives across the whole loop because each request gets back what the previous reply wrote into
  // it; only the element count is put back. Without that, a page size of 50 answered with 20
  // elements would make the next request ask for 20.
  RobRetrievalParams ret{};
  for (;;) {
    ret.noOfElts = pageSize;  // the reply wrote the count of the page before
    rob::ComPtr<IEnumRobSymbol> symbols;
    ULONG cc = 0;
    rob::Variant reply;
    // Send tells whether the reply still has to be unpacked. Either way the same ret, symbols and
    // cc are filled, so the code after the unpacking need not know the session's mode.
    const bool unpack = session.Send(step, [&](RobInParams* rip) { return request(rip, &ret, symbols.out(), &cc); },
                                     &reply);
    if (unpack) session.Check("UnpackSearchSymbols", search->UnpackSearchSymbols(reply.get(), &ret, symbols.out(), &cc));
    // Counted before draining, so a search that finds nothing but was answered by one final page
    // reports one page.
    ++list.pages;
    const std::size_t before = list.symbols.size();
    Drain(session, symbols.get(), list.symbols);
    // Tested before the empty-page check: an empty last page is a normal end, while an empty page
    // before it is an error.
    if (ret.bLast) return list;
    // A page that is neither last nor holds anything would never end the list.
    if (list.symbols.size() == before) {
      session.Fail(step, E_UNEXPECTED, L"the controller sent an empty page before the last one");
    }
  }
}

rob::Bstr BstrOf(const std::wstring& text) { return rob::Bstr(text.data(), static_cast<UINT>(text.size())); }

}  // namespace

// Compares the whole value, not single bits, so a mixture such as atomic with variable gives "?".
// The result points to a string literal and stays valid for the life of the program.
const char* KindName(RobSymbolType kind) {
  for (const KindWord& k : kKindWords) {
    if (k.bits == static_cast<ULONG>(kind)) return k.word;
  }
  return "?";
}

// The match is exact and case-sensitive: "data" gives the constant, variable and persistent bits
// together, "Data" gives nullopt.
std::optional<ULONG> KindBitsOf(const std::string& word) {
  for (const KindWord& k : kKindWords) {
    if (word == k.word) return k.bits;
  }
  return std::nullopt;
}

std::string KindWords() {
  std::string words;
  // The separator is left out only while the result is empty, which gives "atomic|record|alias"
  // and so on, in table order.
  for (const KindWord& k : kKindWords) words += std::string(words.empty() ? "" : "|") + k.word;
  return words;
}

SymbolList SearchSymbols(Session& session, const SymbolSearch& s) {
  rob::ComPtr<IRobKelvoSymbolSearch2> search = SearchOf(session);
  // These strings must outlive every page request: the lambdas below capture them by reference and
  // pass their raw pointers, which works because ReadAllPages makes all its calls before it
  // returns.
  rob::Bstr block = BstrOf(s.block);
  rob::Bstr pattern = BstrOf(s.pattern);
  rob::Bstr dataType = BstrOf(s.dataType);
  RobSymbolSearchProperties props{};
  props.searchMethod = RobSymbolSearchMethod_Block;
  // An empty block URL is passed as a null pointer, which stands for the top level.
  props.blockURL = s.block.empty() ? nullptr : block.get();
  props.recursive = s.recursive ? 1 : 0;
  props.output = static_cast<RobSymbolSearchOutput>(s.output);
  // These flags are fixed at 1 for every search; SymbolSearch has no field for them, so a caller
  // cannot narrow by them.
  props.readonly = props.readWrite = props.loopVariable = 1;
  props.builtin = props.installed = props.localVisibility = props.globalVisibility = 1;
  // With a key set, the pattern, data type and kinds of the search are not passed on and have no
  // effect. Because the key is optional and not a plain number, a key of 0 still selects this
  // search.
  if (s.key) {
    // The key search has its own kind set (the kinds that have a key).
    return ReadAllPages(session, "SearchSymbolsByClassificationKey", s.pageSize,
                        [&](RobInParams* rip, RobRetrievalParams* ret, IEnumRobSymbol** e, ULONG* cc) {
                          return search->SearchSymbolsByClassificationKey(rip, props, *s.key, ret, e, cc);
                        });
  }
  return ReadAllPages(session, "SearchSymbols", s.pageSize,
                      [&](RobInParams* rip, RobRetrievalParams* ret, IEnumRobSymbol** e, ULONG* cc) {
                        return search->SearchSymbols(rip, props, dataType.get(), s.kinds, pattern.get(), ret, e, cc);
                      });
}

SymbolList RoutineParameters(Session& session, const std::wstring& routineUrl, LONG pageSize) {
  rob::ComPtr<IRobKelvoSymbolInfo2> info = InfoOf(session);
  // Kept in a local for the whole paged read, since each page's request passes the same pointer
  // again.
  rob::Bstr url = BstrOf(routineUrl);
  return ReadAllPages(session, "GetRoutineParameters", pageSize,
                      [&](RobInParams* rip, RobRetrievalParams* ret, IEnumRobSymbol** e, ULONG* cc) {
                        return info->GetRoutineParameters(rip, url.get(), ret, e, cc);
                      });
}

SymbolList RecordComponents(Session& session, const std::wstring& recordUrl, LONG pageSize) {
  rob::ComPtr<IRobKelvoSymbolInfo2> info = InfoOf(session);
  rob::Bstr url = BstrOf(recordUrl);
  return ReadAllPages(session, "GetRecordComponents", pageSize,
                      [&](RobInParams* rip, RobRetrievalParams* ret, IEnumRobSymbol** e, ULONG* cc) {
                        return info->GetRecordComponents(rip, url.get(), ret, e, cc);
                      });
}

// Reads one symbol with a single request, without paging. The reply carries only kind and
// properties, so the URL is the caller's and the name is taken from it.
SymbolRow SymbolProperties(Session& session, const std::wstring& url) {
  rob::ComPtr<IRobKelvoSymbolInfo2> info = InfoOf(session);
  rob::Bstr bstrUrl = BstrOf(url);
  // The holder frees the properties block on return and also when Check or the conversion throws.
  OwnedRecord<RobSymbolPropertiesEx2> props;
  ULONG cc = 0;
  rob::Variant reply;
  const bool unpack = session.Send(
      "GetSymbolProperties2", [&](RobInParams* rip) { return info->GetSymbolProperties2(rip, bstrUrl.get(), props.get(), &cc); },
      &reply);
  if (unpack) session.Check("UnpackSymbolProperties2", info->UnpackSymbolProperties2(reply.get(), props.get(), &cc));
  SymbolRow row;
  row.url = url;
  // The name is what follows the last slash: KELVO/T_ROB1/MainModule/reg1 gives reg1. A URL
  // without a slash is taken whole as the name.
  const std::size_t slash = url.rfind(L'/');
  row.name = slash == std::wstring::npos ? url : url.substr(slash + 1);
  FillProperties(row, *props);
  return row;
}

// Each entry has the same five keys whatever its kind; a missing data type is "" and missing
// properties are {}, so a reader need not test for the keys.
nlohmann::json SymbolsJson(const std::vector<SymbolRow>& symbols) {
  nlohmann::json list = nlohmann::json::array();
  for (const SymbolRow& s : symbols) {
    list.push_back({{"name", Narrow(s.name)},
                    {"kind", KindName(s.kind)},
                    {"url", Narrow(s.url)},
                    {"dataType", Narrow(s.dataType)},
                    {"properties", s.properties}});
  }
  return list;
}

void PrintSymbols(std::ostream& out, const std::vector<SymbolRow>& symbols) {
  TextTable table({"NAME", "KIND", "URL", "DATA TYPE"});
  // The properties are left out of the table because their names differ from kind to kind; the
  // JSON form has them.
  for (const SymbolRow& s : symbols) table.Add({Narrow(s.name), KindName(s.kind), Narrow(s.url), Narrow(s.dataType)});
  table.Print(out, "  ");
}

}  // namespace rob::kelvo
