#pragma once
// The controller's answers to the symbol requests, over a program model:
//   Get SymbolProperties "<URL>"  one symbol: "#<level>;" then its kind code and
//                                 properties
//   Get SearchSymbols "<mark> <count> <options>"  a page of the symbols that the
//                                 options select: "<output>;<next mark>;<n>;<last>;",
//                                 "#<level>;", then n symbols with the output's parts
// Unknown options, malformed texts, values out of range, unknown URLs and bad
// regular expressions are refused with the controller's codes.
#include <cstdint>
#include <string_view>

#include "channel/ControllerReply.h"
#include "channel/SoftwareLevel.h"
#include "channel/symbols/ProgramModel.h"

namespace rob::vc {

// The format level of the symbol replies at a software level (0: no "#" prefix).
int SymbolFormatLevel(SoftwareLevel level);

Reply AnswerSymbolProperties(const ProgramModel& model, std::wstring_view args, int level);
// A count of 0 asks for defaultPageSize symbols, -1 for all of them.
Reply AnswerSearchSymbols(const ProgramModel& model, std::wstring_view args, int level, std::uint32_t defaultPageSize);

}  // namespace rob::vc
