#include "tools/kelvo/ModPosCalls.h"

#include "tools/kelvo/Text.h"

namespace rob::kelvo {

namespace {

rob::ComPtr<IRobModifyAllPositions> ModPosOf(Session& session) {
  rob::ComPtr<IRobModifyAllPositions> modpos;
  session.Check("QueryInterface(IRobModifyAllPositions)",
                session.Kelvo()->QueryInterface(rob::IidOf<IRobModifyAllPositions>(), modpos.out_void()));
  return modpos;
}

std::wstring TextOf(const rob::Bstr& s) { return s ? std::wstring(s.get(), s.Length()) : std::wstring(); }

// Takes the records out of an enumerator, which hands over their names.
std::vector<ModPosRow> DrainPlaces(Session& session, IEnumRobModulePos* places) {
  std::vector<ModPosRow> rows;
  if (places == nullptr) return rows;
  for (;;) {
    RobModulePos items[16] = {};
    ULONG fetched = 0;
    const HRESULT hr = places->RemNext(16, items, &fetched);
    for (ULONG i = 0; i < fetched; ++i) {
      rob::Bstr task = rob::Bstr::Attach(items[i].taskName);
      rob::Bstr module = rob::Bstr::Attach(items[i].moduleName);
      rows.push_back(ModPosRow{TextOf(task), TextOf(module), items[i].posExt});
    }
    session.Check("reading the module position enumerator", hr);
    if (hr != S_OK || fetched == 0) return rows;
  }
}

}  // namespace

std::vector<ModPosRow> ReadModifiablePositions(Session& session) {
  const rob::ComPtr<IRobModifyAllPositions> modpos = ModPosOf(session);
  RobRetrievalParams ret{};
  ret.noOfElts = -1;  // the controller answers the whole list at once
  rob::ComPtr<IEnumRobModulePos> places;
  rob::Variant reply;
  const bool unpack = session.Send(
      "GetAllModPossible", [&](RobInParams* rip) { return modpos->GetAllModPossible(rip, &ret, places.out()); },
      &reply);
  if (unpack) session.Check("UnpackAllModPossible", modpos->UnpackAllModPossible(reply.get(), &ret, places.out()));
  return DrainPlaces(session, places.get());
}

void ModifyAllPositions(Session& session, RobModPosLimitCheck limitCheck, RobModPosMecUnitCheck unitCheck) {
  const rob::ComPtr<IRobModifyAllPositions> modpos = ModPosOf(session);
  rob::Bstr errorTask;
  bool accepted = false;  // the request reached the controller, which answered later
  try {
    session.Send(
        "ModifyAllPositions",
        [&](RobInParams* rip) {
          const HRESULT hr = modpos->ModifyAllPositions(rip, limitCheck, unitCheck, errorTask.out());
          accepted = rip != nullptr && SUCCEEDED(hr);
          return hr;
        },
        nullptr);
  } catch (const ComponentFailure& failure) {
    if (accepted) {
      // Asynchronously the refusal's data is the text that came with it: the
      // client reads the task from it as the component does for a synchronous call.
      rob::Variant data;
      const std::wstring text = Widen(failure.text);
      data.SetBstr(rob::Bstr(text.c_str(), static_cast<UINT>(text.size())));
      session.Check("UnpackModifyAllPositions", modpos->UnpackModifyAllPositions(data.get(), errorTask.out()));
    }
    std::optional<std::wstring> task;
    if (errorTask && errorTask.Length() != 0) task = TextOf(errorTask);
    throw ModifyFailure(failure, std::move(task));
  }
}

}  // namespace rob::kelvo
