#pragma once
// The parser of the controller's symbol text and the ownership rules of the
// symbol records (robkelvo/RobSymbolRecords.h).
//
// One symbol is a run of fields, each ended by ";": the name, the URL, the kind
// code and the property section, each present only when its bit is set in the
// output value (1 name, 2 URL, 4 kind, 8 properties). The format level of the
// reply decides a few fields of Variable, Persistent, Module and Task.
//
// The text is a range: the cursor and the end of the reply (for a BSTR, its first
// character plus SysStringLen). Nothing at or past the end is read, and a
// terminator inside the range is not a character of any field, so a reply with
// an embedded terminator fails where the terminator stands.
//
// Results: S_OK; E_INVALIDARG for a text that is not a symbol (a field missing,
// empty, too long, not a number or out of range, an unknown kind code, a
// property section without a kind, more than three array dimensions, a field
// without its ";"); E_OUTOFMEMORY. Nothing here sets the last-error text.
//
// Ownership: a RobSymbol owns symbolURL, name and its block pProps; the block
// (one task-allocator allocation of the size of the union) owns the strings of
// the member that Type selects. A failed parse leaves nothing behind: the record
// holds no string and no block (see each operation). A successful parse belongs to
// the caller, who releases it with ReleaseSymbol / ReleaseProperties.
#include <cstddef>

#include "rob/platform.h"
#include "robkelvo/RobSymbolRecords.h"

namespace rob::symbols {

// Where the parser and the copy get their strings and blocks, and how they give
// them back. Every record handed to a client uses kPlatformMemory (BSTRs of the
// platform, blocks of the task allocator); tests give a counting one.
struct SymbolMemory {
  BSTR (*allocString)(const OLECHAR* text, UINT length) noexcept;  // like SysAllocStringLen
  void (*freeString)(BSTR text) noexcept;                          // like SysFreeString
  void* (*allocBlock)(std::size_t bytes) noexcept;                 // like CoTaskMemAlloc
  void (*freeBlock)(void* block) noexcept;                         // like CoTaskMemFree
};

extern const SymbolMemory kPlatformMemory;

}  // namespace rob::symbols

// Has no data of its own besides the memory it allocates from; callers make one
// on the stack for each call. May be used on any thread.
class CRobSymbolUtils {
 public:
  CRobSymbolUtils() noexcept : memory_(&rob::symbols::kPlatformMemory) {}
  explicit CRobSymbolUtils(const rob::symbols::SymbolMemory& memory) noexcept : memory_(&memory) {}
  virtual ~CRobSymbolUtils() = default;

  // Reads one symbol at *cursor (output: the parts present, level: the format
  // level, negative meaning 0) into *symbol, which is overwritten without being
  // released. Parts not in output are null (name, symbolURL, pProps) or 0 (Type,
  // named). On success *cursor stands behind the symbol's last ";". On failure
  // *symbol is all zero (whatever the parse made is released) and *cursor is
  // unchanged.
  HRESULT ParseSymbol(int output, int level, const wchar_t** cursor, const wchar_t* end,
                      RobSymbol* symbol) const noexcept;

  // The kind step alone: with bit 4 of output it reads a kind code into *type
  // (an unknown code gives 0 and E_INVALIDARG); without it *type is 0. On failure
  // *cursor is unchanged.
  HRESULT ParseSymbolKind(int output, const wchar_t** cursor, const wchar_t* end,
                          RobSymbolType* type) const noexcept;

  // The property step alone, for the kind already in props->Type: with bit 8 of
  // output it reads named and the kind's fields into a new block in
  // props->pProps; without it pProps is null and named 0. The first form has no
  // place for a Variable's task-variable flag (it is checked and passed over);
  // the second stores it. On failure pProps is null, named 0, Type untouched and
  // *cursor unchanged.
  HRESULT ParseSymbolProperties(int output, int level, const wchar_t** cursor, const wchar_t* end,
                                RobSymbolPropertiesEx* props) const noexcept;
  HRESULT ParseSymbolProperties(int output, int level, const wchar_t** cursor, const wchar_t* end,
                                RobSymbolPropertiesEx2* props) const noexcept;

  // The release rule: frees symbolURL and name, and, if there is a block, the
  // strings its kind owns and the block; the pointers become null, Type and named
  // stay. A block whose Type is none of the fifteen kinds owns no strings. A null
  // record pointer is accepted.
  void ReleaseSymbol(RobSymbol* symbol) const noexcept;
  void ReleaseProperties(RobSymbolPropertiesEx* props) const noexcept;
  void ReleaseProperties(RobSymbolPropertiesEx2* props) const noexcept;

  // Deep copy of src into *dest (overwritten without being released): new
  // strings for symbolURL and name when not null, a new block with new strings
  // for the strings its kind owns. E_OUTOFMEMORY when any of them cannot be had;
  // *dest then holds no string and no block (Type and named are copied).
  HRESULT CopySymbol(RobSymbol* dest, const RobSymbol& src) const noexcept;

 private:
  const rob::symbols::SymbolMemory* memory_;
};
