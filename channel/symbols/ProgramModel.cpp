/*
 * Stores a program as one flat list of symbols that refer to each other by index, with a URL map
 * for lookup. Add keeps the list, the map and the member lists in step, so parents must be added
 * before their members.
 */
#include "channel/symbols/ProgramModel.h"

#include <algorithm>

namespace rob::vc {

// Counts direct members only, not members of members.
std::int32_t ProgramModel::CountMembers(const ProgramSymbol& symbol, SymbolKind kind) const {
  return static_cast<std::int32_t>(std::count_if(symbol.members.begin(), symbol.members.end(),
                                                 [&](std::size_t m) { return symbols_[m].kind == kind; }));
}

const ProgramSymbol* ProgramModel::Find(std::wstring_view url) const {
  const std::size_t index = IndexOf(url);
  return index == kNoParent ? nullptr : &symbols_[index];
}

std::size_t ProgramModel::IndexOf(std::wstring_view url) const {
  const auto it = byUrl_.find(url);
  return it == byUrl_.end() ? kNoParent : it->second;
}

// Does not refuse a known URL: emplace would keep the earlier entry while the list still grew, so
// callers check IndexOf first.
std::size_t ProgramModel::Add(ProgramSymbol symbol) {
  const std::size_t index = symbols_.size();
  byUrl_.emplace(symbol.url, index);
  if (symbol.parent == kNoParent) {
    top_.push_back(index);
  } else {
    symbols_[symbol.parent].members.push_back(index);
  }
  // Comes last, because the move empties the symbol whose URL and parent are read above.
  symbols_.push_back(std::move(symbol));
  return index;
}

}  // namespace rob::vc
