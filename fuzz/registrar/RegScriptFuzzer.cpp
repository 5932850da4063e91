// The registration-script parser: the module's 7-bit script text widened as the
// module widens it (or, outside 7 bits, one character per byte), parsed, and every
// text of the parsed tree expanded with the module's placeholder. An error's
// offset lies inside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/support/FuzzText.h"
#include "platform/registrar/Placeholders.h"
#include "platform/registrar/RegScript.h"

namespace {

const rob::registrar::Placeholders kPlaceholders{{L"MODULE", L"/opt/robkelvo/librobkelvo.so"}};

void Expand(const std::wstring& text) {
  static_cast<void>(rob::registrar::ExpandPlaceholders(text, kPlaceholders));
}

void ExpandAll(const rob::registrar::RegKey& key) {
  Expand(key.name);
  if (key.defaultValue) Expand(*key.defaultValue);
  for (const rob::registrar::RegNamedValue& v : key.values) {
    Expand(v.name);
    Expand(v.text);
  }
  for (const rob::registrar::RegKey& sub : key.subkeys) ExpandAll(sub);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::wstring text;
  if (auto widened = rob::registrar::WidenScriptText(bytes)) {
    text = std::move(*widened);
  } else {
    text = rob::fuzz::TextFromBytes(data, size).text;
  }
  const rob::registrar::RegScriptParseResult parsed = rob::registrar::ParseRegScript(text);
  if (!parsed.script) {
    if (parsed.error.offset > text.size()) std::abort();
    return 0;
  }
  for (const rob::registrar::RegRootBlock& block : parsed.script->roots) {
    for (const rob::registrar::RegKey& key : block.keys) ExpandAll(key);
  }
  return 0;
}
