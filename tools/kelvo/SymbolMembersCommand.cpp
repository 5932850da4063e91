// kelvo params and kelvo components: the parameters of a routine and the
// components of a record type, with their data types.
#include <string>

#include "tools/kelvo/Commands.h"
#include "tools/kelvo/SymbolCalls.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo {

namespace {

// Shared by both commands as a type only: AddMembersCommand makes a new instance for each, so
// their values stay apart.
struct MembersOptions {
  std::string url;
  LONG pageSize = 0;
};

using ReadMembers = SymbolList (*)(Session&, const std::wstring&, LONG);

// The column of each member kind besides name and data type.
std::string Detail(const SymbolRow& s) {
  const nlohmann::json& p = s.properties;
  // The check guards against a row without properties. One key is enough, since PropertiesJson
  // writes mode, required and alternative together, and reading a missing key of a const object is
  // undefined.
  if (s.kind == RobSymbolType_Parameter && p.contains("mode")) {
    std::string text = "mode " + std::to_string(p["mode"].get<long>());
    // Only the exceptions are spelled out: mode 0, required 0 and alternative 2 give "mode 0,
    // optional, alternative 2", while a required parameter with alternative 0 gives just "mode 0".
    if (p["required"].get<long>() == 0) text += ", optional";
    if (p["alternative"].get<long>() != 0) text += ", alternative " + std::to_string(p["alternative"].get<long>());
    return text;
  }
  if (s.kind == RobSymbolType_RecordComponent && p.contains("offset")) {
    return "offset " + std::to_string(p["offset"].get<long>());
  }
  return "";
}

// The reader supplies the rows, and the word in what serves twice, as the JSON key of the list and
// as the noun in the text heading.
int RunMembers(Session& session, Output& output, const MembersOptions& o, ReadMembers read, const char* what) {
  const SymbolList list = read(session, Widen(o.url), o.pageSize);
  if (output.Json()) {
    output.Document({{"url", session.Url()}, {"of", o.url}, {"pages", list.pages}, {what, SymbolsJson(list.symbols)}});
    return kExitOk;
  }
  output.Out() << o.url << ": " << list.symbols.size() << ' ' << what << '\n';
  TextTable table({"NAME", "DATA TYPE", "DETAIL"});
  for (const SymbolRow& s : list.symbols) table.Add({Narrow(s.name), Narrow(s.dataType), Detail(s)});
  table.Print(output.Out(), "  ");
  return kExitOk;
}

void AddMembersCommand(CommandList& commands, const char* name, const char* description, const char* urlHelp,
                       ReadMembers read) {
  auto o = MakeOptions<MembersOptions>();
  // The lambda keeps name as a bare pointer and reads it when the command runs, so callers must
  // pass a string that lives that long; both pass literals.
  Command command = commands.Add(name, description, [o, read, name](Session& session, Output& output) {
    // Any name other than "params" is reported as components, so a further command registered
    // through here would need its own word.
    return RunMembers(session, output, *o, read, std::string(name) == "params" ? "parameters" : "components");
  });
  command.Option("URL", o->url, urlHelp).Required();
  command.Option("--page", o->pageSize, "members per request: -1 all at once, 0 the controller's default")
      .InRange(-1, 1000000)
      .ShowDefault();
}

}  // namespace

void AddParamsCommand(CommandList& commands) {
  AddMembersCommand(commands, "params", "the parameters of a routine", "the routine's URL", &RoutineParameters);
}

void AddComponentsCommand(CommandList& commands) {
  AddMembersCommand(commands, "components", "the components of a record type", "the record type's URL",
                    &RecordComponents);
}

}  // namespace rob::kelvo
