#pragma once
// CSmartStruct owners of the symbol records: each starts zeroed and, on every
// path out of the call, releases what its record still holds by the release rule
// (CRobSymbolUtils::ReleaseSymbol / ReleaseProperties), the block's strings
// included, so that a record abandoned half-way leaks nothing. A caller that hands
// the record on moves it out first (std::exchange with a zeroed record).
#include "core/SmartStruct.h"
#include "symbols/SymbolParser.h"

namespace rob::core {

template <>
struct SmartStructTraits<RobSymbol> {
  static void Init(RobSymbol& r) noexcept { r = RobSymbol{}; }
  static void Clear(RobSymbol& r) noexcept {
    CRobSymbolUtils().ReleaseSymbol(&r);
    r = RobSymbol{};
  }
};

template <>
struct SmartStructTraits<RobSymbolPropertiesEx> {
  static void Init(RobSymbolPropertiesEx& r) noexcept { r = RobSymbolPropertiesEx{}; }
  static void Clear(RobSymbolPropertiesEx& r) noexcept {
    CRobSymbolUtils().ReleaseProperties(&r);
    r = RobSymbolPropertiesEx{};
  }
};

template <>
struct SmartStructTraits<RobSymbolPropertiesEx2> {
  static void Init(RobSymbolPropertiesEx2& r) noexcept { r = RobSymbolPropertiesEx2{}; }
  static void Clear(RobSymbolPropertiesEx2& r) noexcept {
    CRobSymbolUtils().ReleaseProperties(&r);
    r = RobSymbolPropertiesEx2{};
  }
};

}  // namespace rob::core
