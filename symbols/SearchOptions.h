#pragma once
// The option builder of the symbol searches: the caller's RobSymbolSearchProperties
// as command-line style options, in the order the controller expects them. Each
// option ends with one blank; an option whose condition fails is left out, so the
// defaults (view 1, position 0,0, stack frame 0, output 7, every member of a
// selection set) are never sent.
#include <cstddef>

#include "core/ArgumentText.h"
#include "robkelvo/RobSymbolRecords.h"

namespace rob::symbols {

// Appends the options to text and returns the number of characters appended.
// The block URL goes in as given; the body refuses one that would split.
std::size_t AppendSearchOptions(rob::core::ArgumentText& text, const RobSymbolSearchProperties& props) noexcept;

}  // namespace rob::symbols
