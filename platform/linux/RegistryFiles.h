#pragma once
// Registrations that outlive a process: registry files, one per registered
// module, that the platform layer reads into its registry when the registry is
// first used. robregsvr writes them; what a process registers itself stays in
// memory.
//
// Folders, in the order they are read (a later file wins where two set the
// same value): ROB_REGISTRY_PATH, a colon-separated list, when it is set (set
// and empty: no files at all); otherwise the system folder, then the user's
// folder ($XDG_CONFIG_HOME/robkelvo/registry.d, or ~/.config/robkelvo/registry.d).
// Every "*.reg" file of a folder is read, in the order of the file names.
//
// A file is UTF-8 text, one item per line:
//   ; a comment (also #)
//   [HKEY_LOCAL_MACHINE\Software\Classes\CLSID\{...}\InprocServer32]
//   @="/usr/lib/librobkelvo.so.1"          the key's default value, a string
//   "ThreadingModel"="Both"                 a named string ("\\" and "\"" inside)
//   "Count"=dword:0000002a                  REG_DWORD, eight hex digits
//   "Path"=expand:"$HOME/x"                 REG_EXPAND_SZ
//   "Blob"=hex:01,ff                        REG_BINARY; hex(N):.. any other type N
// Keys under HKEY_CLASSES_ROOT are HKEY_LOCAL_MACHINE\Software\Classes.
#include <string>
#include <string_view>
#include <vector>

#include "rob/platform.h"

namespace rob::platform {

struct RegFileValue {
  std::wstring name;  // empty: the default value
  DWORD type = REG_SZ;
  std::vector<BYTE> data;  // as the registry stores it (strings with their terminator)
};

struct RegFileKey {
  std::wstring path;  // from the root's name: "HKEY_LOCAL_MACHINE\\Software\\..."
  std::vector<RegFileValue> values;
};

// Parses a file's text. On the first malformed line: false, with the line's
// number and what is wrong in error.
bool ParseRegistryFile(std::string_view text, std::vector<RegFileKey>& keys, std::string& error);
std::string FormatRegistryFile(const std::vector<RegFileKey>& keys, std::string_view comment);

// The folders read at start, in order.
std::vector<std::string> RegistryFileFolders();
// The user's folder (empty when there is no home folder), and the system's.
std::string UserRegistryFolder();
std::string SystemRegistryFolder();

class RegistryStore;
// Reads the files of the folders into a new store (before anyone else can use
// it). A malformed file is left out whole, with a line on the standard error.
void LoadRegistryFiles(RegistryStore& store);

// Splits "ROOT\\path" into the root's handle and the path below it.
bool SplitRegistryRoot(const std::wstring& path, HKEY& root, std::wstring& rest);

}  // namespace rob::platform
