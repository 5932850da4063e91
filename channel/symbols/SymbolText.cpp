/*
 * Writes one symbol as a run of fields appended to the caller's string. The output bits choose the
 * parts, which come in a fixed order, and the symbol's kind then chooses the list of properties.
 * Fields carry no names, so a reader knows them only by position: adding, dropping or moving one
 * changes the meaning of those after it. Existing text is never cleared, which lets a caller write
 * a header first and then symbol after symbol.
 */
#include "channel/symbols/SymbolText.h"

#include <cstdint>

#include "channel/TextBuilder.h"

namespace rob::vc {
namespace {

struct KindCode {
  SymbolKind kind;
  const wchar_t* code;
};
constexpr KindCode kKindCodes[] = {
    {SymbolKind::Atomic, L"ATM"},     {SymbolKind::Record, L"REC"},     {SymbolKind::Alias, L"ALI"},
    {SymbolKind::RecordComponent, L"RCP"}, {SymbolKind::Constant, L"CON"}, {SymbolKind::Variable, L"VAR"},
    {SymbolKind::Persistent, L"PER"}, {SymbolKind::Parameter, L"PAR"}, {SymbolKind::Label, L"LAB"},
    {SymbolKind::For, L"FOR"},        {SymbolKind::Function, L"FUN"},   {SymbolKind::Procedure, L"PRC"},
    {SymbolKind::Trap, L"TRP"},       {SymbolKind::Module, L"MOD"},     {SymbolKind::Task, L"TSK"},
};

// A value that is not in the table gives an empty code, which still takes up a field.
const wchar_t* CodeOf(SymbolKind kind) {
  for (const KindCode& k : kKindCodes) {
    if (k.kind == kind) return k.code;
  }
  return L"";
}

// Appends straight to the string it was given, which must outlive it. Each call returns the
// object, so a chain reads in the order of the fields.
class Fields {
 public:
  explicit Fields(std::wstring& text) : text_(text) {}
  Fields& Int(std::int32_t value) {
    AppendFormatted(text_, L"%d;", value);
    return *this;
  }
  Fields& Flag(bool value) { return Int(value ? 1 : 0); }
  // Change counts are unsigned; written with Int, one above 2147483647 would come out negative.
  Fields& Unsigned(std::uint32_t value) {
    AppendFormatted(text_, L"%u;", value);
    return *this;
  }
  Fields& Text(const std::wstring& value) {
    text_ += value;
    text_ += L';';
    return *this;
  }

 private:
  std::wstring& text_;
};

// Fixed values, written alike for every symbol whose layout has the field.
constexpr std::int32_t kNamed = 1;
constexpr std::int32_t kNotLinked = 0;
constexpr std::int32_t kNoHeap = 0;

// For a writable global variable of type num with dimensions 3 and 2, not task-wide, level 2 gives
// 1;0;0;<type URL>;num;2;0;0;0;3;2;0; and level 0 the same without the last field.
void AppendProperties(Fields& f, const ProgramModel& model, const ProgramSymbol& s, int level) {
  const auto ndim = static_cast<std::int32_t>(s.dims.size());
  const auto storage = static_cast<std::int32_t>(s.storage);
  // The sizes vary in number, so the dimension count is always written ahead of them.
  const auto dims = [&] {
    for (std::int32_t d : s.dims) f.Int(d);
  };
  f.Int(kNamed);
  switch (s.kind) {
    case SymbolKind::Atomic:
      f.Int(s.size).Int(s.valueType).Text(s.url).Text(s.name).Int(storage).Int(s.builtinType).Int(s.key);
      break;
    case SymbolKind::Record:
      f.Flag(s.local).Int(s.size).Int(s.valueType).Int(model.CountMembers(s, SymbolKind::RecordComponent));
      f.Int(storage).Int(s.builtinType).Int(s.key);
      break;
    case SymbolKind::Alias:
      f.Int(kNotLinked).Flag(s.local).Text(s.typeUrl).Text(s.typeName).Int(storage).Int(s.builtinType).Int(s.key);
      break;
    case SymbolKind::RecordComponent:
      f.Int(kNotLinked).Text(s.typeUrl).Text(s.typeName).Int(s.number).Int(s.offset);
      break;
    case SymbolKind::Constant:
      f.Int(kNotLinked).Flag(s.local).Text(s.typeUrl).Text(s.typeName).Int(ndim).Int(storage).Int(kNoHeap);
      dims();
      break;
    case SymbolKind::Variable:
      f.Int(kNotLinked).Flag(s.local).Text(s.typeUrl).Text(s.typeName).Int(ndim).Flag(s.readonly).Int(storage);
      f.Int(kNoHeap);
      dims();
      if (level >= 2) f.Flag(s.taskWide);
      break;
    case SymbolKind::Persistent:
      f.Int(kNotLinked).Flag(s.local);
      // The flag goes in the middle here, moving the later fields by one, whereas a variable gets
      // it at the end and only from level 2.
      if (level >= 1) f.Flag(s.taskWide);
      f.Text(s.typeUrl).Text(s.typeName).Int(ndim).Flag(s.readonly).Int(storage).Int(kNoHeap);
      dims();
      break;
    case SymbolKind::Parameter:
      // Parameters report how many dimensions they have but not the sizes.
      f.Int(kNotLinked).Text(s.typeUrl).Text(s.typeName).Flag(s.required).Int(s.mode).Int(ndim).Int(s.number);
      f.Int(s.alternative).Int(kNoHeap);
      break;
    case SymbolKind::Label:
    // Labels and loop variables have nothing beyond the leading field.
    case SymbolKind::For: break;
    case SymbolKind::Function:
      f.Int(kNotLinked).Flag(s.local).Text(s.typeUrl).Text(s.typeName);
      f.Int(model.CountMembers(s, SymbolKind::Parameter)).Int(s.key).Int(storage);
      break;
    case SymbolKind::Procedure:
      f.Flag(s.local).Int(model.CountMembers(s, SymbolKind::Parameter)).Int(s.key).Int(storage);
      break;
    case SymbolKind::Trap: f.Flag(s.local).Int(s.key).Int(storage); break;
    case SymbolKind::Module:
      // Encoded, hidden, modified time and changed since loaded are not modelled.
      f.Flag(s.system).Int(0).Int(0).Flag(s.noStepIn).Flag(s.viewOnly).Flag(s.readonlyModule).Text(s.fileName);
      f.Int(0).Int(0);
      // Level 0 has one more zero field before the change count.
      if (level <= 0) f.Int(0);
      f.Unsigned(s.changeCount);
      break;
    case SymbolKind::Task:
      // A change count of 5 reads 1;0;0;0;5; at level 0 and 1;5; above it.
      if (level <= 0) f.Int(0).Int(0).Int(0);
      f.Unsigned(s.changeCount);
      break;
  }
}

}  // namespace

// Output 7 for a variable speed gives speed;<URL>;VAR; and output 0 appends nothing.
void AppendSymbolText(std::wstring& text, const ProgramModel& model, const ProgramSymbol& symbol, int output,
                      int level) {
  Fields f(text);
  if (output & 1) f.Text(symbol.name);
  if (output & 2) f.Text(symbol.url);
  if (output & 4) f.Text(CodeOf(symbol.kind));
  if (output & 8) AppendProperties(f, model, symbol, level);
}

}  // namespace rob::vc
