#pragma once
// Where the module that holds this code lies, and the registration script it
// carries.
#include <optional>
#include <string>

namespace rob::shell {

// The module's full path (the shared library, not the program that loaded it);
// empty when the platform cannot tell.
std::wstring ModulePath();

// The folder part of a module path, without the last separator.
std::wstring FolderOf(const std::wstring& path);

// The text of the registration script stored in the module; nullopt when it is
// missing or not 7-bit text.
std::optional<std::wstring> RegistrationScriptText();

}  // namespace rob::shell
