#include "core/ArgumentText.h"

#include <cstring>
#include <limits>

namespace rob::core {

void ArgumentText::Append(std::wstring_view piece) noexcept {
  if (wchar_t* at = Extend(piece.size())) {
    if (!piece.empty()) std::memcpy(at, piece.data(), piece.size() * sizeof(wchar_t));
    at[piece.size()] = L'\0';
  }
}

wchar_t* ArgumentText::Extend(std::size_t count) noexcept {
  if (failed_) return nullptr;
  if (count > std::numeric_limits<std::size_t>::max() / 2 - length_) {
    failed_ = true;
    return nullptr;
  }
  const std::size_t start = length_;
  const std::size_t total = length_ + count;
  if (!onHeap_ && total < kInlineCapacity) {
    length_ = total;
    return inline_ + start;
  }
  try {
    if (!onHeap_) {
      overflow_.assign(inline_, length_);
      onHeap_ = true;
    }
    overflow_.resize(total);
  } catch (...) {  // bad_alloc or length_error: no memory for the text
    failed_ = true;
    return nullptr;
  }
  length_ = total;
  // resize() keeps a terminator after size(), so count characters and the
  // terminator fit from start on.
  return overflow_.data() + start;
}

rob::Bstr ArgumentText::ToBstr() const noexcept {
  if (null_ || failed_) return rob::Bstr();
  return rob::Bstr(data(), static_cast<UINT>(length_));
}

}  // namespace rob::core
