// kelvo modpos list: every place whose positions can be modified (task, module,
// span). kelvo modpos all: modifies them all at once; a refusal names the task
// in which the modification failed and ends with a failure exit code.
#include <string>

#include "tools/kelvo/Commands.h"
#include "tools/kelvo/ModPosCalls.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo {

namespace {

// Holds the two subcommand handles together with the flags, so that the run function can ask which
// subcommand was given. With neither flag set, limits are checked and deactivated units are not a
// reason to refuse.
struct ModPosOptions {
  Command list;
  Command all;
  bool noLimitCheck = false;
  bool onlyActiveUnits = false;
};

// "12,5-12,40": start line and column, end line and column.
std::string SpanText(const RobPosExt& span) {
  return std::to_string(span.startPos.line) + "," + std::to_string(span.startPos.col) + "-" +
         std::to_string(span.endPos.line) + "," + std::to_string(span.endPos.col);
}

nlohmann::json PosJson(const RobPos& pos) { return {{"line", pos.line}, {"col", pos.col}}; }

// An empty list is a success: JSON then has an empty "places" array, and the text form prints "0
// places" and the bare table header.
int RunList(Session& session, Output& output) {
  const std::vector<ModPosRow> places = ReadModifiablePositions(session);
  if (output.Json()) {
    nlohmann::json rows = nlohmann::json::array();
    for (const ModPosRow& p : places) {
      rows.push_back({{"task", Narrow(p.task)},
                      {"module", Narrow(p.module)},
                      {"span", {{"start", PosJson(p.span.startPos)}, {"end", PosJson(p.span.endPos)}}}});
    }
    output.Document({{"url", session.Url()}, {"places", rows}});
    return kExitOk;
  }
  output.Out() << "Modifiable positions of " << session.Url() << ": " << places.size()
               << (places.size() == 1 ? " place" : " places") << '\n';
  TextTable table({"TASK", "MODULE", "SPAN"});
  for (const ModPosRow& p : places) table.Add({Narrow(p.task), Narrow(p.module), SpanText(p.span)});
  table.Print(output.Out(), "  ");
  return kExitOk;
}

// Catches only ModifyFailure. A plain ComponentFailure, such as the interface query failing before
// the request is made, passes through to RunKelvo.
int RunAll(Session& session, Output& output, const ModPosOptions& options) {
  const RobModPosLimitCheck limit = options.noLimitCheck ? RobModPosLimit_NoCheck : RobModPosLimit_Check;
  const RobModPosMecUnitCheck unit =
      options.onlyActiveUnits ? MecUnitActiveCheck_OnlyIfActive : MecUnitActiveCheck_None;
  try {
    ModifyAllPositions(session, limit, unit);
  } catch (const ModifyFailure& failure) {
    // Empty when no task was named; failure.errorTask itself still tells whether there was one.
    const std::string task = failure.errorTask ? Narrow(*failure.errorTask) : std::string();
    if (output.Json()) {
      // output.Failure is not used in this branch: in JSON mode it prints an error document of its
      // own, and the output would then hold two documents instead of one.
      output.Err() << "kelvo: " << failure.step << " failed (" << HexCode(failure.hr) << ")"
                   << (task.empty() ? "" : " in task " + task) << '\n';
      nlohmann::json document = {{"url", session.Url()},
                                 {"modified", false},
                                 {"error", {{"step", failure.step}, {"hr", HexCode(failure.hr)}, {"text", failure.text}}}};
      // A refusal without a named task gives an explicit null, so the key is present in each
      // refusal document.
      document["errorTask"] = failure.errorTask ? nlohmann::json(task) : nlohmann::json(nullptr);
      output.Document(document);
    } else {
      output.Failure(failure);
      if (failure.errorTask) output.Out() << "Positions not modified: the modification failed in task " << task << '\n';
    }
    // Returned rather than rethrown, because RunKelvo would print the failure a second time. It
    // also means that AddHint does not see this failure.
    return kExitFailed;
  }
  if (output.Json()) {
    output.Document({{"url", session.Url()}, {"modified", true}});
  } else {
    output.Out() << "All positions modified on " << session.Url() << '\n';
  }
  return kExitOk;
}

}  // namespace

void AddModPosCommand(CommandList& commands) {
  auto options = MakeOptions<ModPosOptions>();
  Command modpos = commands.Add("modpos", "the places whose positions can be modified, and modifying them all",
                                  [options](Session& session, Output& output) {
                                    // One subcommand is required below, so if it is not "all" it
                                    // is "list".
                                    if (options->all.Given()) return RunAll(session, output, *options);
                                    return RunList(session, output);
                                  });
  modpos.RequireOneSubcommand();
  // Assigned after the run function was created. That works because the function holds the shared
  // options and reads the handles only when it runs.
  options->list = modpos.Subcommand("list", "every place whose positions can be modified: task, module, span");
  options->all = modpos.Subcommand("all", "modify all positions at once; a refusal names the failing task");
  // Both flags are attached to "all", not to modpos, since listing has no use for them.
  options->all.Flag("--no-limit-check", options->noLimitCheck, "do not check positions against their limits");
  options->all.Flag("--only-active-units", options->onlyActiveUnits,
                         "refuse when a mechanical unit is deactivated");
}

}  // namespace rob::kelvo
