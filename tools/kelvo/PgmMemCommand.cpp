// kelvo pgmmem: the controller's program memory, total and used.
#include <cstdio>

#include "tools/kelvo/Commands.h"

namespace rob::kelvo {

namespace {

int RunPgmMem(Session& session, Output& output) {
  const ProgramMemory memory = ReadProgramMemory(session);
  // A used count above the total gives 0, because the negative difference would wrap round in the
  // unsigned result.
  const ULONG free = memory.used <= memory.total ? memory.total - memory.used : 0;
  if (output.Json()) {
    output.Document({{"url", session.Url()}, {"total", memory.total}, {"used", memory.used}, {"free", free}});
    return kExitOk;
  }
  // The dash stays when the total is 0, which keeps the division below from running; 250 used of
  // 1000 gives "25.0 %".
  char share[16] = "-";
  // 100.0 comes first so that the whole expression is computed in floating point; integer division
  // would drop the fraction.
  if (memory.total != 0) std::snprintf(share, sizeof(share), "%.1f %%", 100.0 * memory.used / memory.total);
  output.Out() << "Program memory of " << session.Url() << '\n';
  TextTable table({"", "bytes", ""});
  table.Add({"total", std::to_string(memory.total), ""});
  table.Add({"used", std::to_string(memory.used), share});
  table.Add({"free", std::to_string(free), ""});
  table.Print(output.Out(), "  ");
  return kExitOk;
}

}  // namespace

void AddPgmMemCommand(CommandList& commands) {
  commands.Add("pgmmem", "the controller's program memory, total and used", RunPgmMem);
}

}  // namespace rob::kelvo
