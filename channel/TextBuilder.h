#pragma once
// Appends printf-style formatted text to a std::wstring with the component's own
// formatter: measured first, then formatted into place, never cut.
#include <string>

#include "platform/text/Format.h"

namespace rob::vc {

template <class... Args>
void AppendFormatted(std::wstring& text, rob::text::RequestFormat<Args...> format, const Args&... args) {
  const std::size_t length = rob::text::FormattedLength(format, args...);
  const std::size_t start = text.size();
  text.resize(start + length + 1);  // room for the terminator the formatter writes
  rob::text::FormatInto(text.data() + start, length + 1, format, args...);
  text.resize(start + length);
}

}  // namespace rob::vc
