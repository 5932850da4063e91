#pragma once
// A registration script, parsed: root keys of the registry, each with a tree of
// keys below it. The script language is the small subset that the component's
// own scripts use:
//
//   HKCR
//   {
//       NoRemove CLSID
//       {
//           ForceRemove {guid} = s 'Description'
//           {
//               InprocServer32 = s '%MODULE%'
//               {
//                   val ThreadingModel = s 'Both'
//               }
//           }
//       }
//   }
//
// A key may carry a default string value ("= s 'text'"), named string values
// ("val Name = s 'text'") and subkeys. ForceRemove deletes the key with all it
// holds before it is written again; NoRemove keeps the key when the script is
// applied for removal. Names are bare words (anything up to white space, "=" or
// a quote) or quoted like values; a quote inside quotes is written twice.
// Braces stand alone, separated by white space. Placeholders such as %MODULE%
// stay in the parsed text; they are expanded when the script is applied.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rob::registrar {

// What removal does with a key, and what registration does before writing it.
enum class KeyDisposition {
  Normal,       // written on registration, removed with everything below on removal
  ForceRemove,  // deleted with everything below before registration writes it
  NoRemove,     // never removed; removal only walks into it
};

struct RegNamedValue {
  std::wstring name;
  std::wstring text;
};

struct RegKey {
  std::wstring name;
  KeyDisposition disposition = KeyDisposition::Normal;
  std::optional<std::wstring> defaultValue;
  std::vector<RegNamedValue> values;
  std::vector<RegKey> subkeys;
};

// The registry roots a script may name.
enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine };

struct RegRootBlock {
  RegRoot root;
  std::vector<RegKey> keys;
};

struct RegScript {
  std::vector<RegRootBlock> roots;
};

// Where a script is malformed: the offset of the offending token in the text.
struct RegScriptError {
  std::size_t offset = 0;
  std::wstring what;
};

// The deepest nesting of keys below a root that a script may have; a deeper
// key is an error ("keys nested deeper than 64 levels"), not a deeper descent.
inline constexpr std::size_t kMaxKeyDepth = 64;

// Parses a whole script. Either the script or the first error comes back.
struct RegScriptParseResult {
  std::optional<RegScript> script;
  RegScriptError error;
};
RegScriptParseResult ParseRegScript(std::wstring_view text);

// The script as stored in the module is 7-bit text; widens it character by
// character. Fails (nullopt) on any byte outside 7-bit ASCII.
std::optional<std::wstring> WidenScriptText(std::string_view bytes);

}  // namespace rob::registrar
