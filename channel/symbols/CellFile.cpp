/*
 * Turns a JSON cell description into a ProgramModel in two passes. The first walks the
 * controller's built-in symbols, the cell's own top level and then its tasks, modules and
 * routines, adding symbols below their parents and queueing the type names still to be found. The
 * second runs once every symbol is known: it looks up the queued names, then works out sizes and
 * offsets. The Reader carries the model, the queue and the storage in force from one step to the
 * next. Content that breaks a rule ends the read with a CellError naming the place, and callers
 * get the finished model as const.
 */
#include "channel/symbols/CellFile.h"

#include <climits>
#include <cstdint>
#include <fstream>
#include <functional>
#include <span>
#include <sstream>

#include <nlohmann/json.hpp>

namespace rob::vc {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kLongestName = 32;
constexpr std::size_t kMostDimensions = 3;

// Being noreturn, it lets checks read as plain statements and lets WordOf end without a return
// value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw CellError(where + ": " + what); }

// Names are identifiers of the robot language: a letter, then letters, digits
// and "_", at most 32 characters. They become parts of URLs and reply fields,
// so nothing else is taken.
std::wstring NameOf(const Json& node, const std::string& where) {
  // The order matters: operator[] on a const JSON object must not be given a missing key, so
  // contains comes first, and is_object before both.
  if (!node.is_object() || !node.contains("name") || !node["name"].is_string()) Fail(where, "a \"name\" is required");
  const std::string name = node["name"].get<std::string>();
  // Plain range tests give the same answer in every locale and turn away the bytes of a UTF-8
  // sequence.
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  bool ok = !name.empty() && name.size() <= kLongestName && isLetter(name[0]);
  for (char c : name) ok = ok && (isLetter(c) || isDigit(c) || c == '_');
  if (!ok) Fail(where, "\"" + name + "\" is not a name (a letter, then letters, digits and _, at most 32)");
  // Widening byte by byte is correct only because the checks above leave nothing but ASCII.
  return std::wstring(name.begin(), name.end());
}

// A text field that goes into a reply as it is: printable ASCII without ";".
std::wstring PlainText(const Json& node, const char* key, const std::string& where) {
  if (!node.contains(key)) return {};
  if (!node[key].is_string()) Fail(where, std::string("\"") + key + "\" is a string");
  const std::string text = node[key].get<std::string>();
  for (char c : text) {
    // Bytes from 0x80 up fail either way: where char is signed they are negative and so below
    // 0x20, elsewhere they are above 0x7E.
    if (c < 0x20 || c > 0x7E || c == ';') Fail(where, std::string("\"") + key + "\" holds a character it cannot carry");
  }
  return std::wstring(text.begin(), text.end());
}

bool Flag(const Json& node, const char* key, bool otherwise, const std::string& where) {
  if (!node.contains(key)) return otherwise;
  if (!node[key].is_boolean()) Fail(where, std::string("\"") + key + "\" is true or false");
  return node[key].get<bool>();
}

std::int32_t Number(const Json& node, const char* key, std::int32_t otherwise, const std::string& where) {
  if (!node.contains(key)) return otherwise;
  // A number written with a fraction or exponent, such as 4.0, is refused too, since JSON parsing
  // stores it as floating point.
  if (!node[key].is_number_integer()) Fail(where, std::string("\"") + key + "\" is a whole number");
  const auto value = node[key].get<long long>();
  // The value is read as 64 bits first, so 3000000000 is refused here instead of being cut down by
  // the cast below.
  if (value < INT32_MIN || value > INT32_MAX) Fail(where, std::string("\"") + key + "\" does not fit 32 bits");
  return static_cast<std::int32_t>(value);
}

// Gives a reference into node, so the document must outlive the loop over it. A missing list
// counts as an empty one, which makes every list in a cell optional.
const Json& List(const Json& node, const char* key, const std::string& where) {
  // Static, because the reference handed out must stay valid after the call.
  static const Json kEmpty = Json::array();
  if (!node.contains(key)) return kEmpty;
  if (!node[key].is_array()) Fail(where, std::string("\"") + key + "\" is a list");
  return node[key];
}

struct Word {
  const char* text;
  std::int32_t value;
};
constexpr Word kModes[] = {{"in", kModeIn}, {"var", kModeVar}, {"pers", kModePers}, {"inout", kModeInOut},
                           {"ref", kModeRef}};
// Common casts these numbers to Storage and casts a Storage back for the default, so they must
// agree with that enum.
constexpr Word kStorages[] = {{"loaded", 0}, {"installed", 1}, {"builtin", 2}};
constexpr Word kValueTypes[] = {{"value", 1}, {"semivalue", 2}, {"nonvalue", 3}};

// Maps a keyword to its number. A missing key gives otherwise; an unknown word and a value that is
// no string both reach the message at the end, which lists the accepted words.
std::int32_t WordOf(const Json& node, const char* key, std::span<const Word> words, std::int32_t otherwise,
                    const std::string& where) {
  if (!node.contains(key)) return otherwise;
  if (node[key].is_string()) {
    const std::string text = node[key].get<std::string>();
    for (const Word& w : words) {
      if (text == w.text) return w.value;
    }
  }
  std::string known;
  for (const Word& w : words) known += std::string(known.empty() ? "" : ", ") + w.text;
  Fail(where, std::string("\"") + key + "\" is one of " + known);
}

// What the reader keeps beside the model while it builds it: the data type
// each symbol names, resolved once every type is known.
struct PendingType {
  // An index and not a pointer, since it is taken while the model is still growing.
  std::size_t symbol;
  std::size_t module;  // where the name is looked up first; kNoParent at the controller
  std::wstring name;
  std::string where;
};

// Builds one model and is used once: ReadControllerLevel for each top-level document, then
// ReadTasks, then ResolveTypes last. Parents are added before their members, because a member
// needs its parent's index and URL.
class Reader {
 public:
  explicit Reader(ProgramModel& model) : model_(model) {}

  // The controller's own types, routines and data (top level of a document).
  void ReadControllerLevel(const Json& doc, Storage storage) {
    // Common, Numbered and Leaves read this member, so it has to be set before the three lists are
    // walked.
    storage_ = storage;
    ReadTypes(List(doc, "types", "types"), kNoParent, kNoParent, L"KELVO", "types");
    ReadData(List(doc, "data", "data"), kNoParent, kNoParent, L"KELVO", "data");
    ReadRoutines(List(doc, "routines", "routines"), kNoParent, kNoParent, L"KELVO", "routines");
    // What ReadTasks adds afterwards counts as loaded unless a symbol says otherwise.
    storage_ = Storage::Loaded;
  }

  void ReadTasks(const Json& tasks) {
    std::size_t i = 0;
    for (const Json& t : tasks) {
      const std::string where = "tasks[" + std::to_string(i++) + "]";
      ProgramSymbol task;
      task.kind = SymbolKind::Task;
      task.name = NameOf(t, where);
      // Tasks sit directly below KELVO beside the controller's own types, routines and data, so a
      // task that shares a name with one of those is refused as a second symbol.
      task.url = L"KELVO/" + task.name;
      task.changeCount = static_cast<std::uint32_t>(Number(t, "changeCount", 0, where));
      const std::size_t taskIndex = AddNew(std::move(task), where);
      std::size_t m = 0;
      for (const Json& mod : List(t, "modules", where)) ReadModule(mod, taskIndex, where + ".modules[" + std::to_string(m++) + "]");
    }
  }

  // Runs after all reading, so a symbol may name a type that stands later in its module or in a
  // later module of the task. No symbols are added here, only filled in.
  void ResolveTypes() {
    for (const PendingType& p : pending_) {
      const std::size_t type = FindType(p.name, p.module);
      if (type == kNoParent) Fail(p.where, "no data type " + std::string(p.name.begin(), p.name.end()));
      ProgramSymbol& s = model_.Edit(p.symbol);
      s.type = type;
      s.typeName = model_.At(type).name;
      s.typeUrl = model_.At(type).url;
    }
    // Sizes and offsets follow from the types.
    for (std::size_t i = 0; i < model_.Symbols().size(); ++i) SizeOf(i, 0);
  }

 private:
  // The module's index is passed twice below: as the parent of the new symbols and as the place
  // where their type names are looked up first.
  void ReadModule(const Json& m, std::size_t task, const std::string& where) {
    ProgramSymbol mod;
    mod.kind = SymbolKind::Module;
    mod.name = NameOf(m, where);
    mod.url = model_.At(task).url + L"/" + mod.name;
    mod.parent = task;
    mod.system = Flag(m, "system", false, where);
    mod.noStepIn = Flag(m, "noStepIn", false, where);
    mod.viewOnly = Flag(m, "viewOnly", false, where);
    mod.readonlyModule = Flag(m, "readonly", false, where);
    mod.fileName = PlainText(m, "file", where);
    mod.changeCount = static_cast<std::uint32_t>(Number(m, "changeCount", 0, where));
    // Copied out before the move below empties mod; the members build their URLs from it.
    const std::wstring url = mod.url;
    const std::size_t index = AddNew(std::move(mod), where);
    ReadTypes(List(m, "types", where), index, index, url, where + ".types");
    ReadData(List(m, "data", where), index, index, url, where + ".data");
    ReadRoutines(List(m, "routines", where), index, index, url, where + ".routines");
  }

  void ReadTypes(const Json& types, std::size_t parent, std::size_t module, const std::wstring& base,
                 const std::string& where) {
    std::size_t i = 0;
    for (const Json& t : types) {
      const std::string at = where + "[" + std::to_string(i++) + "]";
      ProgramSymbol type = Common(t, parent, base, at);
      // A missing kind becomes the empty string and ends in the refusal below. A kind that is no
      // string throws a JSON exception, which ReadCell turns into a CellError.
      const std::string kind = t.value("kind", "");
      type.key = Number(t, "key", 0, at);
      type.valueType = WordOf(t, "value", kValueTypes, 1, at);
      type.builtinType = Number(t, "builtinType", 0, at);
      if (kind == "atomic") {
        type.kind = SymbolKind::Atomic;
        type.size = Number(t, "size", 4, at);
        // An atomic is its own type by name and URL, so it never enters the pending queue.
        type.typeName = type.name;
        type.typeUrl = type.url;
        AddNew(std::move(type), at);
      } else if (kind == "alias") {
        type.kind = SymbolKind::Alias;
        const std::wstring typeName = TypeNameOf(t, at);
        // The alias itself is queued: its type is the base it stands for, and SizeOf follows that
        // link later.
        pending_.push_back({AddNew(std::move(type), at), module, typeName, at});
      } else if (kind == "record") {
        type.kind = SymbolKind::Record;
        const std::wstring url = type.url;
        const std::size_t record = AddNew(std::move(type), at);
        // Components have nothing beyond a name and a type, hence the empty reader. The record's
        // size stays open until SizeOf adds them up.
        Numbered(List(t, "components", at), SymbolKind::RecordComponent, record, module, url, at + ".components",
                 [](const Json&, ProgramSymbol&, const std::string&) {});
      } else {
        Fail(at, "\"kind\" of a type is atomic, record or alias");
      }
    }
  }

  void ReadData(const Json& data, std::size_t parent, std::size_t module, const std::wstring& base,
                const std::string& where) {
    std::size_t i = 0;
    for (const Json& d : data) {
      const std::string at = where + "[" + std::to_string(i++) + "]";
      ProgramSymbol symbol = Common(d, parent, base, at);
      const std::string kind = d.value("kind", "");
      if (kind == "constant") {
        symbol.kind = SymbolKind::Constant;
        symbol.readonly = true;
      } else if (kind == "variable") {
        symbol.kind = SymbolKind::Variable;
        symbol.readonly = Flag(d, "readonly", false, at);
        symbol.taskWide = Flag(d, "task", false, at);
      } else if (kind == "persistent") {
        symbol.kind = SymbolKind::Persistent;
        symbol.readonly = Flag(d, "readonly", false, at);
        symbol.taskWide = Flag(d, "task", false, at);
      } else {
        Fail(at, "\"kind\" of data is constant, variable or persistent");
      }
      symbol.dims = Dimensions(d, at);
      const std::wstring typeName = TypeNameOf(d, at);
      // The queue entry holds the index that AddNew returns, so the symbol is complete, dimensions
      // included, before it is moved into the model.
      pending_.push_back({AddNew(std::move(symbol), at), module, typeName, at});
    }
  }

  void ReadRoutines(const Json& routines, std::size_t parent, std::size_t module, const std::wstring& base,
                    const std::string& where) {
    std::size_t i = 0;
    for (const Json& r : routines) {
      const std::string at = where + "[" + std::to_string(i++) + "]";
      ProgramSymbol routine = Common(r, parent, base, at);
      const std::string kind = r.value("kind", "");
      routine.key = Number(r, "key", 0, at);
      // Stays empty for procedures and traps, which is how the code below knows that there is no
      // return type to queue.
      std::wstring typeName;
      if (kind == "function") {
        routine.kind = SymbolKind::Function;
        typeName = TypeNameOf(r, at);
      } else if (kind == "procedure") {
        routine.kind = SymbolKind::Procedure;
      } else if (kind == "trap") {
        routine.kind = SymbolKind::Trap;
      } else {
        Fail(at, "\"kind\" of a routine is function, procedure or trap");
      }
      const std::wstring url = routine.url;
      const std::size_t index = AddNew(std::move(routine), at);
      if (!typeName.empty()) pending_.push_back({index, module, typeName, at});
      if (kind == "trap" && !List(r, "parameters", at).empty()) Fail(at, "a trap has no parameters");
      // Parameters, data, labels and loops all get URLs directly below the routine, so a local
      // variable with the name of a parameter is refused as a duplicate.
      Numbered(List(r, "parameters", at), SymbolKind::Parameter, index, module, url, at + ".parameters",
               [this](const Json& p, ProgramSymbol& parameter, const std::string& pat) {
                 parameter.mode = WordOf(p, "mode", kModes, kModeIn, pat);
                 parameter.required = !Flag(p, "optional", false, pat);
                 parameter.alternative = Number(p, "alternative", 0, pat);
                 parameter.dims = Dimensions(p, pat);
               });
      // The parent is the routine but the lookup module is still the enclosing one, as FindType
      // expects a module index or kNoParent.
      ReadData(List(r, "data", at), index, module, url, at + ".data");
      Leaves(List(r, "labels", at), SymbolKind::Label, index, url, at + ".labels");
      Leaves(List(r, "loops", at), SymbolKind::For, index, url, at + ".loops");
    }
  }

  // Members numbered from 1 that each have a data type: a record's components,
  // a routine's parameters. more reads what else a member of that kind has.
  template <class More>
  void Numbered(const Json& list, SymbolKind kind, std::size_t parent, std::size_t module, const std::wstring& base,
                const std::string& where, More more) {
    std::int32_t number = 0;
    for (const Json& node : list) {
      // Messages count from 0 while members count from 1: the entry reported as components[0]
      // becomes member number 1.
      const std::string at = where + "[" + std::to_string(number) + "]";
      ProgramSymbol member;
      member.kind = kind;
      member.name = NameOf(node, at);
      member.url = base + L"/" + member.name;
      member.parent = parent;
      member.storage = storage_;
      member.number = ++number;
      // Must run before AddNew, which moves the member into the model.
      more(node, member, at);
      const std::wstring typeName = TypeNameOf(node, at);
      pending_.push_back({AddNew(std::move(member), at), module, typeName, at});
    }
  }

  // Labels and loop variables: names only.
  void Leaves(const Json& names, SymbolKind kind, std::size_t parent, const std::wstring& base, const std::string& where) {
    std::size_t i = 0;
    for (const Json& n : names) {
      const std::string at = where + "[" + std::to_string(i++) + "]";
      ProgramSymbol leaf;
      leaf.kind = kind;
      // An entry may be a bare string or an object with a name. "retry" is wrapped as an object,
      // so both forms pass the same check.
      leaf.name = NameOf(n.is_string() ? Json{{"name", n}} : n, at);
      leaf.url = base + L"/" + leaf.name;
      leaf.parent = parent;
      leaf.storage = storage_;
      leaf.local = true;
      AddNew(std::move(leaf), at);
    }
  }

  ProgramSymbol Common(const Json& node, std::size_t parent, const std::wstring& base, const std::string& where) {
    ProgramSymbol s;
    s.name = NameOf(node, where);
    s.url = base + L"/" + s.name;
    s.parent = parent;
    // A symbol can name its own storage; otherwise it takes that of the level being read: builtin,
    // installed or loaded.
    s.storage = static_cast<Storage>(WordOf(node, "storage", kStorages, static_cast<std::int32_t>(storage_), where));
    s.local = Flag(node, "local", false, where);
    s.used = Flag(node, "used", true, where);
    return s;
  }

  // Wraps the type in a small object so that NameOf applies the same rules to it. A type is
  // therefore given by its bare name, never by a path.
  std::wstring TypeNameOf(const Json& node, const std::string& where) {
    if (!node.contains("type") || !node["type"].is_string()) Fail(where, "a \"type\" is required");
    return NameOf(Json{{"name", node["type"]}}, where + ".type");
  }

  std::vector<std::int32_t> Dimensions(const Json& node, const std::string& where) {
    std::vector<std::int32_t> dims;
    for (const Json& d : List(node, "dims", where)) {
      // The integer test comes first so that the conversions after it cannot throw. 0 and negative
      // sizes are refused; 1 is the smallest accepted.
      if (!d.is_number_integer() || d.get<long long>() < 1 || d.get<long long>() > INT32_MAX) {
        Fail(where, "each of \"dims\" is a size from 1");
      }
      dims.push_back(static_cast<std::int32_t>(d.get<long long>()));
    }
    if (dims.size() > kMostDimensions) Fail(where, "at most three \"dims\"");
    return dims;
  }

  // The one way from the reader into the model. It checks the URL first because ProgramModel::Add
  // does not refuse a duplicate.
  std::size_t AddNew(ProgramSymbol symbol, const std::string& where) {
    if (model_.IndexOf(symbol.url) != kNoParent) {
      Fail(where, "a second symbol " + std::string(symbol.url.begin(), symbol.url.end()));
    }
    return model_.Add(std::move(symbol));
  }

  bool IsType(const ProgramSymbol& s) const {
    return s.kind == SymbolKind::Atomic || s.kind == SymbolKind::Record || s.kind == SymbolKind::Alias;
  }

  // A module's own types first, then the global types of its task's other
  // modules, then the controller's.
  std::size_t FindType(const std::wstring& name, std::size_t module) const {
    // Members of a module include its data and routines, so the kind is tested as well as the
    // name. With globalOnly, types marked local are passed over.
    const auto among = [&](const std::vector<std::size_t>& members, bool globalOnly) {
      for (std::size_t m : members) {
        const ProgramSymbol& s = model_.At(m);
        if (IsType(s) && s.name == name && !(globalOnly && s.local)) return m;
      }
      return kNoParent;
    };
    if (module != kNoParent) {
      if (const std::size_t own = among(model_.At(module).members, false); own != kNoParent) return own;
      // The module's parent is its task. The modules are tried in document order, so the first one
      // with a global type of that name wins.
      for (std::size_t other : model_.At(model_.At(module).parent).members) {
        if (other == module) continue;
        if (const std::size_t found = among(model_.At(other).members, true); found != kNoParent) return found;
      }
    }
    // A type named in no module of the task ends up here: toolDefault in BASE finds toolframe at
    // the controller.
    return among(model_.TopLevel(), false);
  }

  // Types: an atomic's own size, a record's the sum of its components', an
  // alias its base's; a component's offset follows the one before it. A type
  // that contains itself has no size.
  std::int32_t SizeOf(std::size_t index, int depth) {
    ProgramSymbol& s = model_.Edit(index);
    // The limit is what ends the recursion for a cycle of aliases or records; a chain nested
    // deeper than 64 steps gets the same message.
    if (depth > 64) Fail(std::string(s.url.begin(), s.url.end()), "a type that contains itself");
    switch (s.kind) {
      case SymbolKind::Atomic: return s.size;
      case SymbolKind::Alias: return s.size = SizeOf(s.type, depth + 1);
      case SymbolKind::Record: {
        std::int32_t total = 0;
        const std::vector<std::size_t> members = s.members;
        for (std::size_t c : members) {
          // For partdata of the default cell, count gets offset 0, label 4 and home 88 (4 + 84),
          // and the total becomes 100 with the 12 of pos.
          model_.Edit(c).offset = total;
          total += SizeOf(model_.At(c).type, depth + 1);
        }
        return model_.Edit(index).size = total;
      }
      default: return 0;
    }
  }

  ProgramModel& model_;
  Storage storage_ = Storage::Loaded;
  std::vector<PendingType> pending_;
};

Json ParseDocument(std::string_view text, const std::string& name) {
  try {
    Json doc = Json::parse(text.begin(), text.end());
    // The CellError thrown here is no JSON exception, so the handler below lets it pass unchanged.
    if (!doc.is_object()) Fail(name, "the document is an object");
    return doc;
  } catch (const Json::exception& e) {
    throw CellError(name + ": " + e.what());
  }
}

}  // namespace

// The built-in symbols go in first, so a cell cannot define a second num at its top level. If a
// step throws, the half-built model is dropped with its pointer.
std::shared_ptr<const ProgramModel> ReadCell(std::string_view cellText, const std::string& name) {
  auto model = std::make_shared<ProgramModel>();
  Reader reader(*model);
  try {
    reader.ReadControllerLevel(ParseDocument(kControllerSymbols, "controller symbols"), Storage::Builtin);
    // Kept in a named variable because List hands out references into it; the controller document
    // above lives just long enough as a temporary.
    const Json cell = ParseDocument(cellText, name);
    reader.ReadControllerLevel(cell, Storage::Installed);
    reader.ReadTasks(List(cell, "tasks", "tasks"));
    reader.ResolveTypes();
  } catch (const Json::exception& e) {
    throw CellError(name + ": " + e.what());
  }
  return model;
}

// An empty file gives empty text, which the JSON parser refuses, so it also ends in a CellError
// that names the path.
std::shared_ptr<const ProgramModel> ReadCellFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw CellError(path + ": cannot be read");
  std::ostringstream text;
  text << file.rdbuf();
  return ReadCell(text.str(), path);
}

// Parsed at the first call and shared from then on. Initialisation of a local static is
// thread-safe, and the const model lets all holders read the same object.
const std::shared_ptr<const ProgramModel>& DefaultProgram() {
  static const std::shared_ptr<const ProgramModel> program = ReadCell(kDefaultCell, "default cell");
  return program;
}

}  // namespace rob::vc
