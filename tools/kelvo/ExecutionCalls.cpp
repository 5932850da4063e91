/*
 * Runs the execution operations through the newest interface the session's object offers. Offered
 * asks quietly, while Required turns a missing interface into a failure that names it.
 * StartExecution and StopExecution work down from IRobExecution3 and refuse a request rather than
 * drop a setting the older call cannot carry. The operations go through Session::Send, whose
 * result tells the read functions whether a reply has to be unpacked.
 */
#include "tools/kelvo/ExecutionCalls.h"


namespace rob::kelvo {

namespace {

// The interface of the session's object, or null when its class lacks it.
template <class Itf>
rob::ComPtr<Itf> Offered(Session& session) {
  rob::ComPtr<Itf> itf;
  // Every failure code counts as "not offered", not just E_NOINTERFACE, so the caller can fall
  // back to an older interface.
  if (FAILED(session.Kelvo()->QueryInterface(rob::IidOf<Itf>(), itf.out_void()))) return {};
  return itf;
}

template <class Itf>
rob::ComPtr<Itf> Required(Session& session, const char* step, const wchar_t* name) {
  rob::ComPtr<Itf> itf = Offered<Itf>(session);
  if (!itf) {
    // Fail throws, so callers use the returned pointer without testing it.
    session.Fail(step, E_NOINTERFACE,
                 std::wstring(session.ProgId()) + L" does not offer " + name + L" (try a later --class)");
  }
  return itf;
}

}  // namespace

// The named values are picked out before the number is printed: 4294967295 gives "forever", 1
// gives "once" and 5 gives "5".
std::string CycleName(ULONG cycle) {
  switch (cycle) {
    case kCycleForever: return "forever";
    case kCycleUndefined: return "undefined";
    case kCycleAsIs: return "as-is";
    case 1: return "once";
  }
  return std::to_string(cycle);
}

std::optional<ULONG> ParseCycle(const std::string& text, bool allowAsIs) {
  if (text == "once") return 1;
  if (text == "forever") return kCycleForever;
  if (allowAsIs && text == "as-is") return kCycleAsIs;
  // Ten digits are enough for the largest 32-bit value and keep stoull far from overflow.
  // Requiring digits alone also refuses the signs and leading spaces that stoull would accept.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const unsigned long long value = std::stoull(text);
  // Ten digits can still exceed 32 bits: 4294967295 passes and 4294967296 is refused.
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<ULONG>(value);
}

void StartExecution(Session& session, const StartSettings& s) {
  const auto stopAtBreakpoint = s.stopAtBreakpoint ? RobStopAtBreakpoint_Enabled : RobStopAtBreakpoint_Disabled;
  const auto allTasks = s.allTasks ? RobUseTSPState_AllTasks : RobUseTSPState_NormalTasks;
  if (rob::ComPtr<IRobExecution3> e3 = Offered<IRobExecution3>(session)) {
    // The null last argument asks for no reply, because a start has no value to unpack.
    session.Send(
        "Start3", [&](RobInParams* rip) { return e3->Start3(rip, s.regain, s.mode, s.cycle, s.preCheck, stopAtBreakpoint, allTasks); },
        nullptr);
    return;
  }
  // Start2 and Start have no argument for the task selection, so a request for all tasks must fail
  // here instead of starting only the normal ones.
  if (s.allTasks) Required<IRobExecution3>(session, "Start3", L"IRobExecution3");
  if (rob::ComPtr<IRobExecution2> e2 = Offered<IRobExecution2>(session)) {
    session.Send(
        "Start2", [&](RobInParams* rip) { return e2->Start2(rip, s.regain, s.mode, s.cycle, s.preCheck, stopAtBreakpoint); },
        nullptr);
    return;
  }
  // Start cannot carry the breakpoint setting either, so the request is refused when
  // IRobExecution2 is missing too.
  if (s.stopAtBreakpoint) Required<IRobExecution2>(session, "Start2", L"IRobExecution2");
  rob::ComPtr<IRobExecution> e = Required<IRobExecution>(session, "Start", L"IRobExecution");
  session.Send("Start", [&](RobInParams* rip) { return e->Start(rip, s.regain, s.mode, s.cycle, s.preCheck); }, nullptr);
}

void StopExecution(Session& session, RobStopMode mode, bool allTasks) {
  if (rob::ComPtr<IRobExecution3> e3 = Offered<IRobExecution3>(session)) {
    const auto tsp = allTasks ? RobUseTSPState_AllTasks : RobUseTSPState_NormalTasks;
    session.Send("Stop3", [&](RobInParams* rip) { return e3->Stop3(rip, mode, tsp); }, nullptr);
    return;
  }
  // IRobExecution2 is not tried for a stop: without IRobExecution3 the choice is plain Stop, or a
  // failure when all tasks were asked for.
  if (allTasks) Required<IRobExecution3>(session, "Stop3", L"IRobExecution3");
  rob::ComPtr<IRobExecution> e = Required<IRobExecution>(session, "Stop", L"IRobExecution");
  session.Send("Stop", [&](RobInParams* rip) { return e->Stop(rip, mode); }, nullptr);
}

void ResetProgramPointer(Session& session) {
  rob::ComPtr<IRobExecution> e = Required<IRobExecution>(session, "ResetPCP", L"IRobExecution");
  session.Send("ResetPCP", [&](RobInParams* rip) { return e->ResetPCP(rip); }, nullptr);
}

ULONG ReadCycle(Session& session) {
  rob::ComPtr<IRobExecution> e = Required<IRobExecution>(session, "GetCycle", L"IRobExecution");
  ULONG cycle = 0;
  rob::Variant reply;
  // When Send returns true, the value has to be unpacked from the reply; otherwise cycle keeps
  // what GetCycle wrote through the pointer.
  if (session.Send("GetCycle", [&](RobInParams* rip) { return e->GetCycle(rip, &cycle); }, &reply)) {
    session.Check("UnpackCycle", e->UnpackCycle(reply.get(), &cycle));
  }
  return cycle;
}

void WriteCycle(Session& session, ULONG cycle) {
  rob::ComPtr<IRobExecution> e = Required<IRobExecution>(session, "SetCycle", L"IRobExecution");
  session.Send("SetCycle", [&](RobInParams* rip) { return e->SetCycle(rip, cycle); }, nullptr);
}

void SendHoldToRun(Session& session, RobHoldToRunCommand command) {
  rob::ComPtr<IRobHoldToRun> h = Required<IRobHoldToRun>(session, "HoldToRunCommand", L"IRobHoldToRun");
  session.Send("HoldToRunCommand", [&](RobInParams* rip) { return h->HoldToRunCommand(rip, command); }, nullptr);
}

RobHoldToRunState ReadHoldToRunState(Session& session) {
  rob::ComPtr<IRobHoldToRun> h = Required<IRobHoldToRun>(session, "GetHoldToRunState", L"IRobHoldToRun");
  RobHoldToRunState state = HoldToRunState_NotWaiting;
  rob::Variant reply;
  // The same two ways to a result as in ReadCycle, with the state in place of the cycle.
  if (session.Send("GetHoldToRunState", [&](RobInParams* rip) { return h->GetHoldToRunState(rip, &state); }, &reply)) {
    session.Check("UnpackHoldToRunState", h->UnpackHoldToRunState(reply.get(), &state));
  }
  return state;
}

}  // namespace rob::kelvo
