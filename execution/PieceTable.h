#pragma once
// The text that one value of an enumeration contributes to a request: each
// operation keeps one table per enumeration and looks its values up here.
#include <cstddef>
#include <string_view>

namespace rob::execution {

template <class Value>
struct Piece {
  Value value;
  std::wstring_view text;
};

// The piece of value, or null when the table has none (the value is refused).
template <class Value, std::size_t N>
constexpr const std::wstring_view* PieceOf(const Piece<Value> (&table)[N], Value value) noexcept {
  for (const Piece<Value>& piece : table) {
    if (piece.value == value) return &piece.text;
  }
  return nullptr;
}

}  // namespace rob::execution
