// kelvo cycle [once|forever|N]: sets the execution cycle, or reads it without a value.
#include <string>

#include "tools/kelvo/Commands.h"
#include "tools/kelvo/ExecutionCalls.h"

namespace rob::kelvo {

namespace {

struct CycleOptions {
  std::string value;  // empty: read the cycle
};

// A count as a number, the special values by name.
nlohmann::json CycleJson(ULONG cycle) {
  // CycleName gives a plain count as its decimal text, so a match means a number: 5 gives "5" and
  // is written as 5. A special value gives a word, which differs from its digits and is written as
  // a string.
  const std::string name = CycleName(cycle);
  if (name == std::to_string(cycle)) return cycle;
  return name;
}

int RunCycle(Session& session, Output& output, const CycleOptions& o) {
  if (o.value.empty()) {
    const ULONG cycle = ReadCycle(session);
    if (output.Json()) {
      output.Document({{"url", session.Url()}, {"cycle", CycleJson(cycle)}});
    } else {
      output.Out() << "Cycle of " << session.Url() << ": " << CycleName(cycle) << '\n';
    }
    return kExitOk;
  }
  // The option's check runs ParseCycle with the same arguments and refuses text that gives no
  // value, so the fallback of 1 only keeps the optional from being read while empty.
  const ULONG cycle = ParseCycle(o.value, false).value_or(1);
  WriteCycle(session, cycle);
  if (output.Json()) {
    output.Document({{"url", session.Url()}, {"cycle", CycleJson(cycle)}, {"set", true}});
  } else {
    output.Out() << "Cycle of " << session.Url() << " set to " << CycleName(cycle) << '\n';
  }
  return kExitOk;
}

}  // namespace

// The lambda holds the options object and reads it only when the command runs, after the parser
// has filled in options->value.
void AddCycleCommand(CommandList& commands) {
  auto options = MakeOptions<CycleOptions>();
  Command cycle = commands.Add("cycle", "read the execution cycle, or set it (once, forever or a count)",
                                 [options](Session& session, Output& output) { return RunCycle(session, output, *options); });
  cycle.Option("CYCLE", options->value, "once, forever or a count; none: read the cycle")
      .Check(
          [](const std::string& text) {
            // An empty string means the text is accepted; anything else is the message shown for
            // it.
            return ParseCycle(text, false) ? std::string() : "not once, forever or a count: " + text;
          },
          "CYCLE");
}

}  // namespace rob::kelvo
