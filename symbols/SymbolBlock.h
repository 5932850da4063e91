#pragma once
// Reading and writing the fields of a property block by the offsets of the kind
// table (symbols/SymbolKinds.h), and freeing the strings that a block owns.
#include <cstring>

#include "rob/platform.h"
#include "symbols/SymbolKinds.h"
#include "symbols/SymbolParser.h"

namespace rob::symbols {

template <class T>
void StoreAt(void* block, std::size_t offset, T value) noexcept {
  std::memcpy(static_cast<unsigned char*>(block) + offset, &value, sizeof value);
}

template <class T>
T LoadAt(const void* block, std::size_t offset) noexcept {
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(block) + offset, sizeof value);
  return value;
}

// Frees the strings that a block of this kind owns (its Text rows) and nulls
// them; a null kind owns none.
inline void FreeOwnedStrings(const SymbolMemory& memory, const SymbolKind* kind, void* block) noexcept {
  if (!kind || !block) return;
  for (const SymbolFieldRow& row : kind->rows) {
    if (row.syntax != FieldSyntax::Text) continue;
    memory.freeString(LoadAt<BSTR>(block, row.offset));
    StoreAt<BSTR>(block, row.offset, nullptr);
  }
}

// Releases a block: its owned strings by its Type, then the block itself.
inline void FreeBlock(const SymbolMemory& memory, int type, void* block) noexcept {
  if (!block) return;
  FreeOwnedStrings(memory, KindOfType(type), block);
  memory.freeBlock(block);
}

}  // namespace rob::symbols
