#pragma once
// Applies a parsed registration script to the registry, for registering or for
// removal, through the platform's registry calls.
#include "rob/platform.h"
#include "platform/registrar/Placeholders.h"
#include "platform/registrar/RegScript.h"

namespace rob::registrar {

enum class RegApplyMode { Register, Unregister };

// The keys that stand for the roots a script names. The module passes the
// predefined roots; tests pass keys of their own so that nothing outside a
// scratch key is touched.
struct RegRootKeys {
  HKEY classesRoot = HKEY_CLASSES_ROOT;
  HKEY currentUser = HKEY_CURRENT_USER;
  HKEY localMachine = HKEY_LOCAL_MACHINE;
};

// Registration: a ForceRemove key is deleted with all it holds, then every key
// is created (or opened) and its values are set. Removal: a NoRemove key is
// walked into (its named values are deleted), every other key is deleted with
// everything below it; keys that are already gone are not an error. The first
// failing registry call ends the walk, and its error comes back as an HRESULT.
// A placeholder that is not given fails with E_UNEXPECTED before the registry
// is touched.
HRESULT ApplyRegScript(const RegScript& script, RegApplyMode mode, const Placeholders& placeholders,
                       const RegRootKeys& roots = {});

// Parses and applies in one step; a malformed script gives E_UNEXPECTED.
HRESULT ApplyRegScriptText(std::wstring_view text, RegApplyMode mode, const Placeholders& placeholders,
                           const RegRootKeys& roots = {});

}  // namespace rob::registrar
