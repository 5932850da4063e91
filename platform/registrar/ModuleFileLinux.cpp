// The module on Linux: its path from the dynamic loader, the script from the text
// that the build embedded in the module.
#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/registrar/ModuleFile.h"
#include "platform/registrar/RegScript.h"

namespace rob::registrar {
namespace {

// UTF-8 to the platform's 32-bit wide characters; empty on a malformed sequence.
std::wstring WidenPath(std::string_view utf8) {
  std::wstring wide;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t extra = 0;
    char32_t code = lead;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, code = lead & 0x07;
    } else if (lead >= 0x80) {
      return {};
    }
    if (utf8.size() - i <= extra) return {};
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return {};
      code = (code << 6) | (next & 0x3F);
    }
    wide.push_back(static_cast<wchar_t>(code));
    i += extra + 1;
  }
  return wide;
}

}  // namespace

std::wstring ModulePath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ModulePath), &info) == 0 || !info.dli_fname) return {};
  // The loader reports the name it was given, which may be relative.
  std::unique_ptr<char, decltype(&std::free)> absolute(realpath(info.dli_fname, nullptr), &std::free);
  if (!absolute) return {};
  return WidenPath(absolute.get());
}

std::optional<std::wstring> RegistrationScriptText(std::string_view embedded) {
  if (embedded.empty()) return std::nullopt;
  return WidenScriptText(embedded);
}

}  // namespace rob::registrar
