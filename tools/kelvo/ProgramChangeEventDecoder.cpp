// Program changes: a module change with the stretches before and after it, a
// structural change of a task, a program load, or one the component could not
// read (type unknown).
#include "tools/kelvo/EventDecoders.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo {

namespace {

const char* ChangeTypeName(RobKelvoChangeType type) {
  switch (type) {
    case RobKelvoChangeType_Module: return "module";
    case RobKelvoChangeType_TaskStructural: return "structural";
    case RobKelvoChangeType_ProgramLoad: return "program-load";
    case RobKelvoChangeType_Unknown: break;
  }
  return "unknown";
}

nlohmann::json StretchJson(const RobPosExt& s) {
  return {{"start", {{"line", s.startPos.line}, {"col", s.startPos.col}}},
          {"end", {{"line", s.endPos.line}, {"col", s.endPos.col}}}};
}

std::string StretchText(const RobPosExt& s) {
  return std::to_string(s.startPos.line) + "," + std::to_string(s.startPos.col) + "-" +
         std::to_string(s.endPos.line) + "," + std::to_string(s.endPos.col);
}

}  // namespace

EventFields DecodeProgramChangeEventData(Session& session, VARIANT* data) {
  RobKelvoChangeInfo info{};
  const HRESULT hr = Kelvo2Of(session)->UnpackKelvoTaskChange(data, &info);
  // The record's two strings are ours on every path.
  rob::Bstr task = rob::Bstr::Attach(info.Task);
  rob::Bstr module = rob::Bstr::Attach(info.ModuleChangeInfo.Module);
  session.Check("UnpackKelvoTaskChange", hr);

  EventFields fields;
  const char* type = ChangeTypeName(info.Type);
  fields.members = {{"change", type}, {"changeCount", info.ChangeCount}};
  fields.line = std::string(type) + " change";
  if (task) {
    fields.members["task"] = Narrow(task.get());
    fields.line += " of " + Narrow(task.get());
  }
  fields.line += ", change count " + std::to_string(info.ChangeCount);
  if (module) {
    const RobKelvoModuleChangeInfo& m = info.ModuleChangeInfo;
    fields.members["module"] = Narrow(module.get());
    fields.members["prevChangeCount"] = m.PrevChangeCount;
    fields.members["prevExt"] = StretchJson(m.PrevExt);
    fields.members["newExt"] = StretchJson(m.NewExt);
    fields.line += ", module " + Narrow(module.get()) + " " + StretchText(m.PrevExt) + " -> " + StretchText(m.NewExt);
  }
  return fields;
}

}  // namespace rob::kelvo
