#pragma once
// The framing of the controller's symbol replies, before the symbols themselves:
// the header of a list reply and the optional format level "#<level>;" of both
// kinds of reply. Each reader moves a cursor through the reply, which is the
// range [text, end) of its BSTR.
#include <cstdint>

#include "rob/platform.h"

namespace rob::symbols {

// The text of a reply as a range; empty for a null string.
struct ReplyRange {
  const wchar_t* cursor;
  const wchar_t* end;
};
ReplyRange RangeOf(BSTR text) noexcept;

// "<output>;<mark>;<count>;<last>;" of a list reply.
struct ListHeader {
  std::int32_t output = 0;
  ULONG mark = 0;
  ULONG count = 0;
  std::int32_t last = 0;
};

// True when the four values were read; the cursor then stands after the
// header's last ";" (at the end of the text when that ";" is missing, since
// nothing can follow then).
bool ReadListHeader(ReplyRange& reply, ListHeader& header) noexcept;

// Without a "#" at the cursor the level is 0 and the cursor stays. With one,
// true when "#<integer>;" was read, the cursor then behind it (at the end of the
// text when the ";" is missing).
bool ReadFormatLevel(ReplyRange& reply, int& level) noexcept;

}  // namespace rob::symbols
