#pragma once
// The controller's text of one symbol: fields each ended by ";", the parts that
// the output bits ask for (1 name, 2 URL, 4 kind code, 8 properties), with the
// fields of the format level (the level decides a few fields of variables,
// persistents, modules and tasks).
#include <string>

#include "channel/symbols/ProgramModel.h"

namespace rob::vc {

void AppendSymbolText(std::wstring& text, const ProgramModel& model, const ProgramSymbol& symbol, int output,
                      int level);

}  // namespace rob::vc
