#pragma once
// Where the module that holds this code lies, and the registration script it
// carries. Linked into a module, these describe that module.
#include <optional>
#include <string>
#include <string_view>

namespace rob::registrar {

// The module's full path (the shared library, not the program that loaded it);
// empty when the platform cannot tell.
std::wstring ModulePath();

// The folder part of a module path, without the last separator.
std::wstring FolderOf(const std::wstring& path);

// The text of the registration script stored in the module; nullopt when it is
// missing or not 7-bit text. On Windows the script is the module's resource 101
// of type "REGISTRY"; on Linux it is `embedded`, the text that the build compiled
// into the module (rob_embed_registration_script in platform/registrar).
std::optional<std::wstring> RegistrationScriptText(std::string_view embedded);

}  // namespace rob::registrar
