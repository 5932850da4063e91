#pragma once
// The program of a virtual controller's cell as data: tasks, their modules, and
// in them data types, data and routines with their parameters, labels and loop
// variables. Every symbol has a URL in the controller's scheme,
//   KELVO/<task>/<module>/<symbol>[/<member>]   (a program's symbols)
//   KELVO/<type>[/<component>]                   (the built-in and installed types)
// and the properties that the controller's symbol replies carry. A model is
// built once (from a cell file, or the default cell) and then only read.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rob::vc {

// The kinds of symbol, one bit each, as the controller numbers them.
enum class SymbolKind : std::uint32_t {
  Atomic = 1,
  Record = 2,
  Alias = 4,
  RecordComponent = 8,
  Constant = 16,
  Variable = 32,
  Persistent = 64,
  Parameter = 128,
  Label = 256,
  For = 512,
  Function = 1024,
  Procedure = 2048,
  Trap = 4096,
  Module = 8192,
  Task = 16384,
};
constexpr std::uint32_t Bit(SymbolKind kind) { return static_cast<std::uint32_t>(kind); }
inline constexpr std::uint32_t kEveryKind = 32767;

// Where a symbol comes from: the loaded program, or the controller's own.
enum class Storage : std::int32_t { Loaded = 0, Installed = 1, Builtin = 2 };

// Transfer modes of a parameter, as the controller numbers them.
inline constexpr std::int32_t kModeIn = 1, kModeVar = 2, kModePers = 4, kModeInOut = 8, kModeRef = 16;

inline constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

struct ProgramSymbol {
  SymbolKind kind = SymbolKind::Atomic;
  std::wstring name;
  std::wstring url;
  std::size_t parent = kNoParent;  // the enclosing block; kNoParent at the top
  std::vector<std::size_t> members;

  Storage storage = Storage::Loaded;
  bool local = false;     // visible only in its module
  bool used = true;       // referred to by the program
  // The data type of data, parameters, functions, aliases and components; an
  // atomic or record type names itself.
  std::wstring typeName;
  std::wstring typeUrl;
  std::size_t type = kNoParent;  // the data type's symbol
  std::vector<std::int32_t> dims;  // at most three
  bool readonly = false;           // data: constants always
  bool taskWide = false;           // a task-level variable or persistent
  std::int32_t key = 0;            // the classification key of types and routines
  std::int32_t size = 0;           // types
  std::int32_t valueType = 1;      // types: value, semi-value, non-value
  std::int32_t builtinType = 0;    // types: the built-in type they are based on
  // Parameters.
  bool required = true;
  std::int32_t mode = kModeIn;
  std::int32_t number = 0;         // parameter number and component number, from 1
  std::int32_t alternative = 0;    // the group of alternative parameters, 0 for none
  // Record components.
  std::int32_t offset = 0;
  // Modules and tasks.
  bool system = false;
  bool noStepIn = false;
  bool viewOnly = false;
  bool readonlyModule = false;
  std::wstring fileName;
  std::uint32_t changeCount = 0;
};

class ProgramModel {
 public:
  const std::vector<ProgramSymbol>& Symbols() const { return symbols_; }
  const ProgramSymbol& At(std::size_t index) const { return symbols_[index]; }
  const std::vector<std::size_t>& TopLevel() const { return top_; }
  // The symbol of a URL, compared exactly; null when there is none.
  const ProgramSymbol* Find(std::wstring_view url) const;
  std::size_t IndexOf(std::wstring_view url) const;  // kNoParent when there is none
  // How many members of a kind a symbol has (a routine's parameters, a record's components).
  std::int32_t CountMembers(const ProgramSymbol& symbol, SymbolKind kind) const;

  // Building (the cell file reader and the built-in types).
  std::size_t Add(ProgramSymbol symbol);  // the URL must be new; the parent must exist
  ProgramSymbol& Edit(std::size_t index) { return symbols_[index]; }

 private:
  std::vector<ProgramSymbol> symbols_;
  std::vector<std::size_t> top_;
  std::map<std::wstring, std::size_t, std::less<>> byUrl_;
};

}  // namespace rob::vc
