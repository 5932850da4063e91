/*
 * Copies text up to each percent sign, then replaces the name between that sign and the next one.
 */
#include "platform/registrar/Placeholders.h"

namespace rob::registrar {

std::optional<std::wstring> ExpandPlaceholders(std::wstring_view text, const Placeholders& placeholders) {
  std::wstring out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find(L'%', pos);
    if (open == std::wstring_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, open - pos));
    const std::size_t close = text.find(L'%', open + 1);
    if (close == std::wstring_view::npos) return std::nullopt;
    const std::wstring_view name = text.substr(open + 1, close - open - 1);
    if (name.empty()) {
      out.push_back(L'%');
    } else {
      const Placeholder* found = nullptr;
      // There is no break, so the last of several entries with the same name wins.
      for (const Placeholder& p : placeholders)
        if (p.name == name) found = &p;
      if (!found) return std::nullopt;
      // The inserted text is not scanned again, so a percent sign inside a module path stays as it
      // is.
      out.append(found->text);
    }
    pos = close + 1;
  }
  return out;
}

}  // namespace rob::registrar
