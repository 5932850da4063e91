#pragma once
// The symbol operations as the commands use them, in the session's mode:
// searches read page by page to the last, the properties of one symbol, the
// parameters of a routine and the components of a record. Each throws
// ComponentFailure when the component or the controller refuses.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "robkelvo/RobKelvo.h"
#include "tools/kelvo/Session.h"

namespace rob::kelvo {

// What a search selects.
struct SymbolSearch {
  std::wstring pattern;        // regular expression on names; empty: any
  ULONG kinds = 32767;         // RobSymbolType bits
  std::wstring dataType;       // name, or type URL (KELVO/...); empty: any
  std::optional<LONG> key;     // classification key
  std::wstring block;          // block URL; empty: the top level
  bool recursive = false;
  LONG output = 15;            // parts of each symbol (1 name, 2 URL, 4 kind, 8 properties)
  LONG pageSize = 0;           // -1 all at once, 0 the controller's default, N at most N
};

// One symbol of a list; its properties as name/value pairs.
struct SymbolRow {
  std::wstring name;
  std::wstring url;
  RobSymbolType kind = RobSymbolType_NoSymbol;
  std::wstring dataType;  // empty for kinds without one, or without properties
  nlohmann::json properties = nlohmann::json::object();
};

struct SymbolList {
  std::vector<SymbolRow> symbols;
  int pages = 0;
};

SymbolList SearchSymbols(Session& session, const SymbolSearch& search);
SymbolList RoutineParameters(Session& session, const std::wstring& routineUrl, LONG pageSize);
SymbolList RecordComponents(Session& session, const std::wstring& recordUrl, LONG pageSize);
SymbolRow SymbolProperties(Session& session, const std::wstring& url);

// "variable", "function", ...; "?" for none of the kinds.
const char* KindName(RobSymbolType kind);
// The kind bits of a word of the command line: a kind, or a family
// (data, routine, type); nullopt for an unknown word.
std::optional<ULONG> KindBitsOf(const std::string& word);
// The words KindBitsOf takes, for the help text.
std::string KindWords();

nlohmann::json SymbolsJson(const std::vector<SymbolRow>& symbols);
void PrintSymbols(std::ostream& out, const std::vector<SymbolRow>& symbols);

}  // namespace rob::kelvo
