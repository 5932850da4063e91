// The deep copy of a symbol record, for the symbol enumerator: the copy shares no
// string and no block with its source, and a copy that cannot be completed is
// undone entirely.
#include <cstring>

#include "symbols/SymbolBlock.h"
#include "symbols/SymbolParser.h"

namespace rob::symbols {
namespace {

// A new string with the same characters (terminators included) as source; null
// stays null. False when memory runs out.
bool Duplicate(const SymbolMemory& memory, BSTR source, BSTR& copy) noexcept {
  copy = nullptr;
  if (!source) return true;
  copy = memory.allocString(source, SysStringLen(source));
  return copy != nullptr;
}

// A new block with the content of source and its own copies of the strings that
// its kind owns. A block of no known kind is copied byte for byte. A string that
// cannot be duplicated fails the whole copy: a copy with a string missing would
// be a different symbol handed out as if it were the same.
void* DuplicateBlock(const SymbolMemory& memory, int type, const RobSymbolProperties* source) noexcept {
  void* block = memory.allocBlock(sizeof(RobSymbolProperties));
  if (!block) return nullptr;
  std::memcpy(block, source, sizeof(RobSymbolProperties));
  const SymbolKind* kind = KindOfType(type);
  if (!kind) return block;
  // First no string is shared, so that undoing frees only our own copies.
  for (const SymbolFieldRow& row : kind->rows) {
    if (row.syntax == FieldSyntax::Text) StoreAt<BSTR>(block, row.offset, nullptr);
  }
  for (const SymbolFieldRow& row : kind->rows) {
    if (row.syntax != FieldSyntax::Text) continue;
    BSTR copy = nullptr;
    if (!Duplicate(memory, LoadAt<BSTR>(source, row.offset), copy)) {
      FreeOwnedStrings(memory, kind, block);
      memory.freeBlock(block);
      return nullptr;
    }
    StoreAt<BSTR>(block, row.offset, copy);
  }
  return block;
}

}  // namespace
}  // namespace rob::symbols

using namespace rob::symbols;

HRESULT CRobSymbolUtils::CopySymbol(RobSymbol* dest, const RobSymbol& src) const noexcept {
  if (!dest) return E_POINTER;
  RobSymbol copy = src;
  copy.symbolURL = nullptr;
  copy.name = nullptr;
  copy.props.pProps = nullptr;
  bool complete = Duplicate(*memory_, src.symbolURL, copy.symbolURL) && Duplicate(*memory_, src.name, copy.name);
  if (complete && src.props.pProps) {
    copy.props.pProps = static_cast<RobSymbolProperties*>(DuplicateBlock(*memory_, src.props.Type, src.props.pProps));
    complete = copy.props.pProps != nullptr;
  }
  if (!complete) {
    ReleaseSymbol(&copy);
    *dest = copy;  // Type and named, no string, no block
    return E_OUTOFMEMORY;
  }
  *dest = copy;
  return S_OK;
}
