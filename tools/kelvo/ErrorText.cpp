#include "tools/kelvo/ErrorText.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace rob::kelvo {

namespace {

// The component's source names; a source file's extension may follow them.
constexpr std::string_view kSourceNames[] = {"RobKelvoImpl", "RobSymbolSearchImpl"};
constexpr std::string_view kSegmentEnd = "; ";

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Where a location "Source[line]; " that ends text begins; npos when text does
// not end with one.
std::size_t LocationAtEnd(std::string_view text) {
  if (!text.ends_with("]" + std::string(kSegmentEnd))) return std::string_view::npos;
  const std::size_t close = text.size() - kSegmentEnd.size() - 1;
  std::size_t open = close;
  while (open > 0 && IsDigit(text[open - 1])) --open;
  if (open == close || open == 0 || text[open - 1] != '[') return std::string_view::npos;
  const std::string_view before = text.substr(0, open - 1);
  // The name ends at the bracket, or before an extension (".cpp" and the like).
  std::size_t ends[] = {before.size(), std::string_view::npos};
  if (const std::size_t dot = before.find_last_of('.');
      dot != std::string_view::npos && dot + 1 < before.size() &&
      std::all_of(before.begin() + static_cast<std::ptrdiff_t>(dot) + 1, before.end(), IsAlnum)) {
    ends[1] = dot;
  }
  for (const std::size_t nameEnd : ends) {
    if (nameEnd == std::string_view::npos) continue;
    for (const std::string_view name : kSourceNames) {
      // Anything may stand before the name: a controller's text is followed by
      // the trace without a separator of its own.
      if (before.substr(0, nameEnd).ends_with(name)) return nameEnd - name.size();
    }
  }
  return std::string_view::npos;
}

}  // namespace

ErrorText SplitErrorText(std::string_view text) {
  ErrorText split;
  for (;;) {
    const std::size_t start = LocationAtEnd(text);
    if (start == std::string_view::npos) break;
    split.trace.emplace_back(text.substr(start, text.size() - start - kSegmentEnd.size()));
    text = text.substr(0, start);
    if (text.ends_with(':')) {  // the report's own location: what remains is its message
      text.remove_suffix(1);
      break;
    }
  }
  std::reverse(split.trace.begin(), split.trace.end());
  if (text.ends_with(kSegmentEnd)) text.remove_suffix(kSegmentEnd.size());
  split.message = std::string(text);
  return split;
}

std::string TraceText(const std::vector<std::string>& trace) {
  std::string text;
  for (const std::string& segment : trace) text += segment + std::string(kSegmentEnd);
  return text;
}

}  // namespace rob::kelvo
