#pragma once
// The fifteen kinds of symbol: each kind's code in the controller's text, its
// Type bit, and the fields of its property section in reply order, each with its
// syntax, the format levels at which the controller sends it and the place in the
// property block that receives it. The parser, the release rule and the copy all
// read these rows: the strings a block owns are the Text rows of its kind.
//
// Offsets are those of the member records; every member of the unions starts at
// the union's first byte, and the Variable member of the second union extends the
// first one's layout by its last field, so one table serves both unions.
#include <bit>
#include <cstddef>
#include <iterator>
#include <cstdint>
#include <span>
#include <string_view>

#include "robkelvo/RobSymbolRecords.h"

namespace rob::symbols {

enum class FieldSyntax : std::uint8_t {
  Integer,     // 32-bit signed, into a LONG, int or enumeration
  Short,       // read as Integer, the low 16 bits into a SHORT
  Unsigned,    // 32-bit unsigned, into a ULONG
  Text,        // a new BSTR of the field's characters, owned by the block
  Skip,        // any text, passed over
  Checked,     // read as Integer, stored nowhere
  Dimensions,  // as many Integers as the SHORT at countOffset says (0 to 3), into a LONG[3]
};

// Which union a row is for: RobSymbolProperties, RobSymbolProperties2 or both.
enum SymbolForm : std::uint8_t { kFirstForm = 1, kSecondForm = 2, kBothForms = 3 };

inline constexpr int kNoLevelLimit = 0x7FFFFFFF;  // no upper limit: sent at every level from fromLevel on
inline constexpr std::int16_t kMaxDimensions = 3;

struct SymbolFieldRow {
  FieldSyntax syntax;
  std::uint16_t offset = 0;       // in the block
  int fromLevel = 0;              // sent at this level and above ...
  int belowLevel = kNoLevelLimit; // ... and below this one
  std::uint8_t forms = kBothForms;
  std::uint16_t countOffset = 0;  // Dimensions: where the count (ndim) is

  constexpr bool SentAt(int level) const noexcept {
    return level >= fromLevel && (belowLevel == kNoLevelLimit || level < belowLevel);
  }
  constexpr bool For(SymbolForm form) const noexcept { return (forms & form) != 0; }
};

struct SymbolKind {
  std::wstring_view code;
  RobSymbolType type;
  std::span<const SymbolFieldRow> rows;
};

namespace kinds {

constexpr SymbolFieldRow Row(FieldSyntax syntax, std::size_t offset) noexcept {
  return {syntax, static_cast<std::uint16_t>(offset)};
}
constexpr SymbolFieldRow I(std::size_t offset) noexcept { return Row(FieldSyntax::Integer, offset); }
constexpr SymbolFieldRow S(std::size_t offset) noexcept { return Row(FieldSyntax::Short, offset); }
constexpr SymbolFieldRow U(std::size_t offset) noexcept { return Row(FieldSyntax::Unsigned, offset); }
constexpr SymbolFieldRow T(std::size_t offset) noexcept { return Row(FieldSyntax::Text, offset); }
constexpr SymbolFieldRow Dims(std::size_t offset, std::size_t countOffset) noexcept {
  SymbolFieldRow r = Row(FieldSyntax::Dimensions, offset);
  r.countOffset = static_cast<std::uint16_t>(countOffset);
  return r;
}
constexpr SymbolFieldRow FromLevel(SymbolFieldRow r, int level) noexcept {
  r.fromLevel = level;
  return r;
}
constexpr SymbolFieldRow BelowLevel(SymbolFieldRow r, int level) noexcept {
  r.belowLevel = level;
  return r;
}
constexpr SymbolFieldRow OnlyIn(SymbolFieldRow r, SymbolForm form) noexcept {
  r.forms = form;
  return r;
}
inline constexpr SymbolFieldRow kSkip{FieldSyntax::Skip};


inline constexpr SymbolFieldRow kAtomic[] = {
    I(offsetof(RobAtomic, size)),    I(offsetof(RobAtomic, valtyp)),  T(offsetof(RobAtomic, typurl)),
    T(offsetof(RobAtomic, dattyp)),  I(offsetof(RobAtomic, storage)), I(offsetof(RobAtomic, arltyp)),
    I(offsetof(RobAtomic, key)),
};
inline constexpr SymbolFieldRow kRecord[] = {
    I(offsetof(RobRecord, local)),   I(offsetof(RobRecord, size)),   I(offsetof(RobRecord, valtyp)),
    S(offsetof(RobRecord, ncom)),    I(offsetof(RobRecord, storage)), I(offsetof(RobRecord, arltyp)),
    I(offsetof(RobRecord, key)),
};
inline constexpr SymbolFieldRow kAlias[] = {
    I(offsetof(RobAlias, linked)),  I(offsetof(RobAlias, local)),   T(offsetof(RobAlias, typurl)),
    T(offsetof(RobAlias, dattyp)),  I(offsetof(RobAlias, storage)), I(offsetof(RobAlias, arltyp)),
    I(offsetof(RobAlias, key)),
};
inline constexpr SymbolFieldRow kRecordComponent[] = {
    I(offsetof(RobRecordComponent, linked)), T(offsetof(RobRecordComponent, typurl)),
    T(offsetof(RobRecordComponent, dattyp)), S(offsetof(RobRecordComponent, comnum)),
    I(offsetof(RobRecordComponent, offset)),
};
// ndim comes before storage and heap, its dimensions after them.
inline constexpr SymbolFieldRow kConstant[] = {
    I(offsetof(RobConstant, linked)),  I(offsetof(RobConstant, local)),
    T(offsetof(RobConstant, typurl)),  T(offsetof(RobConstant, dattyp)),
    S(offsetof(RobConstant, ndim)),    I(offsetof(RobConstant, storage)),
    I(offsetof(RobConstant, heap)),    Dims(offsetof(RobConstant, dim), offsetof(RobConstant, ndim)),
};
// ndim before ro, storage and heap, the dimensions after them; the task-variable
// flag from level 2, which only the second union has a place for.
inline constexpr SymbolFieldRow kVariable[] = {
    I(offsetof(RobVariable, linked)),
    I(offsetof(RobVariable, local)),
    T(offsetof(RobVariable, typurl)),
    T(offsetof(RobVariable, dattyp)),
    S(offsetof(RobVariable, ndim)),
    I(offsetof(RobVariable, ro)),
    I(offsetof(RobVariable, storage)),
    I(offsetof(RobVariable, heap)),
    Dims(offsetof(RobVariable, dim), offsetof(RobVariable, ndim)),
    OnlyIn(FromLevel(I(offsetof(RobVariable2, taskvar)), 2), kSecondForm),
    OnlyIn(FromLevel(Row(FieldSyntax::Checked, 0), 2), kFirstForm),
};
// The task-persistent flag is sent from level 1; below it the field stays 0.
inline constexpr SymbolFieldRow kPersistent[] = {
    I(offsetof(RobPersistent, linked)),
    I(offsetof(RobPersistent, local)),
    FromLevel(I(offsetof(RobPersistent, taskpers)), 1),
    T(offsetof(RobPersistent, typurl)),
    T(offsetof(RobPersistent, dattyp)),
    S(offsetof(RobPersistent, ndim)),
    I(offsetof(RobPersistent, ro)),
    I(offsetof(RobPersistent, storage)),
    I(offsetof(RobPersistent, heap)),
    Dims(offsetof(RobPersistent, dim), offsetof(RobPersistent, ndim)),
};
// A parameter's ndim has no dimensions after it.
inline constexpr SymbolFieldRow kParameter[] = {
    I(offsetof(RobParameter, linked)),   T(offsetof(RobParameter, typurl)), T(offsetof(RobParameter, dattyp)),
    I(offsetof(RobParameter, required)), I(offsetof(RobParameter, mode)),   S(offsetof(RobParameter, ndim)),
    S(offsetof(RobParameter, parnum)),   S(offsetof(RobParameter, altnum)), I(offsetof(RobParameter, heap)),
};
inline constexpr SymbolFieldRow kFunction[] = {
    I(offsetof(RobFunction, linked)), I(offsetof(RobFunction, local)), T(offsetof(RobFunction, typurl)),
    T(offsetof(RobFunction, dattyp)), S(offsetof(RobFunction, npar)),  I(offsetof(RobFunction, key)),
    I(offsetof(RobFunction, storage)),
};
inline constexpr SymbolFieldRow kProcedure[] = {
    I(offsetof(RobProcedure, local)), S(offsetof(RobProcedure, npar)), I(offsetof(RobProcedure, key)),
    I(offsetof(RobProcedure, storage)),
};
inline constexpr SymbolFieldRow kTrap[] = {
    I(offsetof(RobTrap, local)), I(offsetof(RobTrap, key)), I(offsetof(RobTrap, storage)),
};
// Level 0 sends one more field between changed and change_count.
inline constexpr SymbolFieldRow kModule[] = {
    I(offsetof(RobModule, sysmod)),   I(offsetof(RobModule, encode)),   I(offsetof(RobModule, noview)),
    I(offsetof(RobModule, nostepin)), I(offsetof(RobModule, viewonly)), I(offsetof(RobModule, readonly)),
    T(offsetof(RobModule, filnam)),   I(offsetof(RobModule, m_time)),   I(offsetof(RobModule, changed)),
    BelowLevel(kSkip, 1),           U(offsetof(RobModule, change_count)),
};
// Level 0 sends three fields before the change count.
inline constexpr SymbolFieldRow kTask[] = {
    BelowLevel(kSkip, 1), BelowLevel(kSkip, 1), BelowLevel(kSkip, 1), U(offsetof(RobTask, change_count)),
};


}  // namespace kinds

inline constexpr SymbolKind kSymbolKinds[] = {
    {L"ATM", RobSymbolType_Atomic, kinds::kAtomic},
    {L"REC", RobSymbolType_Record, kinds::kRecord},
    {L"ALI", RobSymbolType_Alias, kinds::kAlias},
    {L"RCP", RobSymbolType_RecordComponent, kinds::kRecordComponent},
    {L"CON", RobSymbolType_Constant, kinds::kConstant},
    {L"VAR", RobSymbolType_Variable, kinds::kVariable},
    {L"PER", RobSymbolType_Persistent, kinds::kPersistent},
    {L"PAR", RobSymbolType_Parameter, kinds::kParameter},
    {L"LAB", RobSymbolType_Label, {}},
    {L"FOR", RobSymbolType_For, {}},
    {L"FUN", RobSymbolType_Function, kinds::kFunction},
    {L"PRC", RobSymbolType_Procedure, kinds::kProcedure},
    {L"TRP", RobSymbolType_Trap, kinds::kTrap},
    {L"MOD", RobSymbolType_Module, kinds::kModule},
    {L"TSK", RobSymbolType_Task, kinds::kTask},
};

// The kind of a Type value; null for 0 and for anything not one of the fifteen.
constexpr const SymbolKind* KindOfType(int type) noexcept {
  // The kinds are the bits 0 to 14 in table order: one bit picks its row.
  const auto bits = static_cast<unsigned>(type);
  if (type <= 0 || (bits & (bits - 1)) != 0) return nullptr;
  const int index = std::countr_zero(bits);
  return index < static_cast<int>(std::size(kSymbolKinds)) ? &kSymbolKinds[index] : nullptr;
}

// The kind of a code (exact, case-sensitive); null when there is none.
constexpr const SymbolKind* KindOfCode(std::wstring_view code) noexcept {
  // Every code has three characters; compared in place, as this runs per symbol.
  if (code.size() != 3) return nullptr;
  for (const SymbolKind& k : kSymbolKinds) {
    if (k.code[0] == code[0] && k.code[1] == code[1] && k.code[2] == code[2]) return &k;
  }
  return nullptr;
}

// The longest name, URL and kind code a symbol may have.
inline constexpr std::size_t kMaxNameLength = 39;
inline constexpr std::size_t kMaxUrlLength = 299;
inline constexpr std::size_t kMaxKindCodeLength = 9;

// One table serves both unions.
static_assert(sizeof(RobSymbolType) == 4 && sizeof(RobSymbolValueType) == 4 && sizeof(RobSymbolStorage) == 4 &&
              sizeof(RobSymbolBuiltinType) == 4 && sizeof(RobSymbolTransferMode) == 4);
static_assert(offsetof(RobVariable, linked) == offsetof(RobVariable2, linked) &&
              offsetof(RobVariable, local) == offsetof(RobVariable2, local) &&
              offsetof(RobVariable, typurl) == offsetof(RobVariable2, typurl) &&
              offsetof(RobVariable, dattyp) == offsetof(RobVariable2, dattyp) &&
              offsetof(RobVariable, ndim) == offsetof(RobVariable2, ndim) &&
              offsetof(RobVariable, dim) == offsetof(RobVariable2, dim) &&
              offsetof(RobVariable, ro) == offsetof(RobVariable2, ro) &&
              offsetof(RobVariable, storage) == offsetof(RobVariable2, storage) &&
              offsetof(RobVariable, heap) == offsetof(RobVariable2, heap) &&
              offsetof(RobVariable, refcount) == offsetof(RobVariable2, refcount));
static_assert([] {
  for (std::size_t i = 0; i < std::size(kSymbolKinds); ++i) {
    if (kSymbolKinds[i].code.size() != 3 || kSymbolKinds[i].type != (1 << i)) return false;
  }
  return true;
}());
static_assert(sizeof(RobSymbolProperties) <= 0xFFFF && sizeof(RobSymbolProperties2) <= 0xFFFF);

}  // namespace rob::symbols
