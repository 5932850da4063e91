#include "symbols/SymbolReplyText.h"

#include "platform/text/CompiledScan.h"

namespace rob::symbols {
namespace {

using namespace rob::text::literals;

// Where a scan that stored consumed (or -1) leaves the cursor.
void MoveTo(ReplyRange& reply, std::int32_t consumed) noexcept {
  // The scan stops at the first terminator, so consumed never passes the end.
  reply.cursor = consumed >= 0 ? reply.cursor + consumed : reply.end;
}

}  // namespace

ReplyRange RangeOf(BSTR text) noexcept {
  if (text == nullptr) return {nullptr, nullptr};
  return {text, text + SysStringLen(text)};
}

bool ReadListHeader(ReplyRange& reply, ListHeader& header) noexcept {
  std::int32_t consumed = -1;
  const int fields = rob::text::Scan(reply.cursor, L"%d;%lu;%lu;%d;%n"_scan, &header.output, &header.mark,
                                     &header.count, &header.last, &consumed);
  if (fields != 4) return false;
  MoveTo(reply, consumed);
  return true;
}

bool ReadFormatLevel(ReplyRange& reply, int& level) noexcept {
  level = 0;
  if (reply.cursor == reply.end || *reply.cursor != L'#') return true;
  std::int32_t consumed = -1;
  std::int32_t value = 0;
  if (rob::text::Scan(reply.cursor, L"#%d;%n"_scan, &value, &consumed) != 1) return false;
  level = value;
  MoveTo(reply, consumed);
  return true;
}

}  // namespace rob::symbols
