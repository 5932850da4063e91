#pragma once
// Readers of the request argument texts the controller accepts. Argument texts
// come from outside: each reader takes the exact grammar, checks every number for
// range, and refuses anything left over.
//   GET TaskPanel:  -mark <0..4294967295> -noelts <-1..2147483647>
//   SET TaskPanel:  -task "<name>" -state On|Off
//   PgmMem, subscriptions: empty (blanks only)
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "channel/TaskPanel.h"

namespace rob::vc {

struct PageRequest {
  std::uint32_t mark = 0;
  std::int32_t noElts = 0;
};

struct SelectionRequest {
  std::wstring task;  // may be empty or unknown: the controller judges it
  Selection selection = Selection::Off;
};

// A text of white space only (also the empty text).
bool IsBlankArgs(std::wstring_view args);

std::optional<PageRequest> ReadPageRequest(std::wstring_view args);
std::optional<SelectionRequest> ReadSelectionRequest(std::wstring_view args);

// Decimal numbers of exactly 32 bits: digits only (one leading "-" for the
// signed form), no blanks, no overflow.
std::optional<std::uint32_t> ReadUnsigned32(std::wstring_view digits);
std::optional<std::int32_t> ReadSigned32(std::wstring_view digits);

}  // namespace rob::vc
