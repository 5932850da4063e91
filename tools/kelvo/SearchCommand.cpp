// kelvo search: the symbols that a search selects, read page by page to the last.
#include <string>
#include <vector>

#include "tools/kelvo/Commands.h"
#include "tools/kelvo/SymbolCalls.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo {

namespace {

// The option parser writes into these fields and RunSearch reads them. The default output of 15 is
// 1 + 2 + 4 + 8, all four parts of a symbol.
struct SearchOptions {
  std::string pattern;
  std::vector<std::string> kinds;
  std::string type;
  std::optional<LONG> key;
  std::string block;
  bool recursive = false;
  LONG output = 15;
  LONG pageSize = 0;
};

int RunSearch(Session& session, Output& output, const SearchOptions& o) {
  SymbolSearch search;
  search.pattern = Widen(o.pattern);
  // Without --kind the default of SymbolSearch stands. With it the mask starts from 0 and collects
  // the bits of each word, so repeated options widen the selection and a word given twice changes
  // nothing.
  if (!o.kinds.empty()) {
    search.kinds = 0;
    // The result is dereferenced without a test, relying on the Check of --kind to have refused
    // words that KindBitsOf does not know.
    for (const std::string& kind : o.kinds) search.kinds |= *KindBitsOf(kind);
  }
  search.dataType = Widen(o.type);
  search.key = o.key;
  search.block = Widen(o.block);
  search.recursive = o.recursive;
  search.output = o.output;
  search.pageSize = o.pageSize;
  // The whole list is gathered before anything is printed, so an exception on a later page leaves
  // no partial output.
  const SymbolList list = SearchSymbols(session, search);
  if (output.Json()) {
    output.Document({{"url", session.Url()}, {"pages", list.pages}, {"symbols", SymbolsJson(list.symbols)}});
    return kExitOk;
  }
  output.Out() << "Symbols of " << session.Url() << ": " << list.symbols.size() << " in " << list.pages
               << (list.pages == 1 ? " page" : " pages") << '\n';
  PrintSymbols(output.Out(), list.symbols);
  return kExitOk;
}

}  // namespace

void AddSearchCommand(CommandList& commands) {
  // The callback captures its own copy of this handle, so the options outlive this function and
  // hold the parsed values when the command runs.
  auto o = MakeOptions<SearchOptions>();
  Command search = commands.Add("search", "the symbols of the program that a search selects, every page",
                                  [o](Session& session, Output& output) { return RunSearch(session, output, *o); });
  search.Option("PATTERN", o->pattern, "regular expression searched in the names (ECMAScript)");
  // The check returns an empty string to accept a word and a message to refuse it.
  search.Option("--kind", o->kinds, "kinds of symbol, repeatable: " + KindWords())
      .Check([](const std::string& word) { return KindBitsOf(word) ? std::string() : "unknown kind " + word; });
  search.Option("--type", o->type, "data type by name, or by type URL (KELVO/...)");
  search.Option("--key", o->key, "classification key (types and routines)");
  search.Option("--in", o->block, "block URL to search in (default: the top level)");
  search.Flag("--recursive", o->recursive, "everything below the block, not only its members");
  search.Option("--output", o->output, "parts of each symbol: 1 name, 2 URL, 4 kind, 8 properties")
      .InRange(0, 15)
      .ShowDefault();
  search.Option("--page", o->pageSize, "symbols per request: -1 all at once, 0 the controller's default")
      .InRange(-1, 1000000)
      .ShowDefault();
}

}  // namespace rob::kelvo
