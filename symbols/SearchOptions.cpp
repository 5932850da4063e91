#include "symbols/SearchOptions.h"

#include <string_view>

#include "rob/platform.h"

namespace rob::symbols {
namespace {

// A flag of the options counts as set when it is nonzero, whatever its value.
constexpr LONG Bit(char flag, LONG weight) noexcept { return flag != 0 ? weight : 0; }

// The flags that stand alone, each sent as its word when set.
struct FlagWord {
  char RobSymbolSearchProperties::*flag;
  std::wstring_view word;
};
constexpr FlagWord kEqualityWords[] = {
    {&RobSymbolSearchProperties::aliasEqualToBase, L"-EqAli "},
    {&RobSymbolSearchProperties::equalInReferenceContext, L"-EqRef "},
};

// The value a selection set takes when every member is set: then it is not sent.
constexpr LONG kAllPredefined = 3;
constexpr LONG kAllVisibilities = 3;
constexpr LONG kAllPersistences = 3;
constexpr LONG kAllVariables = 7;

constexpr LONG kDefaultView = RobSymbolSearchMethod_Block;
constexpr LONG kDefaultOutput = RobSymbolSearchOutput_NoProps;

}  // namespace

std::size_t AppendSearchOptions(rob::core::ArgumentText& text, const RobSymbolSearchProperties& props) noexcept {
  const std::size_t before = text.view().size();

  if (props.searchMethod != kDefaultView) text.AppendFormat(L"-View %d ", static_cast<LONG>(props.searchMethod));
  if (props.pos.line != 0 || props.pos.col != 0) {
    // Printed signed, as the controller reads them.
    text.AppendFormat(L"-Pos %d,%d ", static_cast<LONG>(props.pos.line), static_cast<LONG>(props.pos.col));
  }
  if (props.blockURL != nullptr && SysStringLen(props.blockURL) != 0) {
    text.Append(L"-URL ");
    text.Append(std::wstring_view(props.blockURL, SysStringLen(props.blockURL)));
    text.Append(L" ");
  }
  if (props.stackFrame != 0) text.AppendFormat(L"-Stack %d ", static_cast<LONG>(props.stackFrame));
  if (props.recursive != 0) text.Append(L"-Recursive ");
  if (props.output != kDefaultOutput) text.AppendFormat(L"-Output %d ", static_cast<LONG>(props.output));
  for (const FlagWord& f : kEqualityWords) {
    if (props.*f.flag != 0) text.Append(f.word);
  }

  const LONG pdfCat = Bit(props.installed, 2) + Bit(props.builtin, 1);
  if (pdfCat != kAllPredefined) text.AppendFormat(L"-PdfCat %d ", pdfCat);
  const LONG visi = Bit(props.globalVisibility, 2) + Bit(props.localVisibility, 1);
  if (visi != kAllVisibilities) text.AppendFormat(L"-Visi %d ", visi);
  const LONG perTyp = Bit(props.readonly, 2) + Bit(props.readWrite, 1);
  if (perTyp != kAllPersistences) text.AppendFormat(L"-PerTyp %d ", perTyp);
  const LONG varTyp = perTyp + Bit(props.loopVariable, 4);
  if (varTyp != kAllVariables) text.AppendFormat(L"-VarTyp %d ", varTyp);

  if (props.onlyUsed != 0) text.Append(L"-OnlyUsed ");
  return text.view().size() - before;
}

}  // namespace rob::symbols
