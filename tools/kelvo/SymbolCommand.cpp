// kelvo symbol: the kind and every property of one symbol, by its URL.
#include <string>

#include "tools/kelvo/Commands.h"
#include "tools/kelvo/SymbolCalls.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo {

namespace {

int RunSymbol(Session& session, Output& output, const std::string& url) {
  const SymbolRow symbol = SymbolProperties(session, Widen(url));
  if (output.Json()) {
    // Goes through SymbolsJson with a list of one and takes the entry out again, so a symbol has
    // the same JSON shape here as in the lists.
    output.Document({{"url", session.Url()}, {"symbol", SymbolsJson({symbol}).at(0)}});
    return kExitOk;
  }
  output.Out() << Narrow(symbol.name) << ": " << KindName(symbol.kind) << ' ' << url << '\n';
  // The properties come out in alphabetical order, since a nlohmann::json object sorts its keys.
  for (const auto& [name, value] : symbol.properties.items()) {
    // Strings are printed directly because dump() would put them in quotes; numbers and lists go
    // through dump(), so dimensions read as [4,6].
    output.Out() << "  " << name << ": " << (value.is_string() ? value.get<std::string>() : value.dump()) << '\n';
  }
  return kExitOk;
}

}  // namespace

void AddSymbolCommand(CommandList& commands) {
  auto url = MakeOptions<std::string>();
  Command symbol = commands.Add("symbol", "the kind and every property of one symbol",
                                  [url](Session& session, Output& output) { return RunSymbol(session, output, *url); });
  symbol.Option("URL", *url, "the symbol's URL, for example KELVO/T_ROB1/MainModule/reg1").Required();
}

}  // namespace rob::kelvo
