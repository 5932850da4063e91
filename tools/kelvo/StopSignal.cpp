/*
 * Turns Ctrl-C, or SIGINT and SIGTERM outside Windows, into one process-wide flag that the
 * handlers raise through RequestStop and a running command polls.
 */
#include "tools/kelvo/StopSignal.h"

#include <atomic>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

namespace rob::kelvo {

namespace {

// Lock-free, so that a signal handler may set it.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

#ifdef _WIN32
BOOL WINAPI OnConsoleControl(DWORD event) {
  // FALSE hands other events, such as closing the console, to the next handler.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  RequestStop();
  // TRUE marks the event as handled; otherwise the default handler would end the process.
  return TRUE;
}
#else
extern "C" void OnInterrupt(int) { RequestStop(); }
#endif

}  // namespace

void InstallInterruptHandler() {
#ifdef _WIN32
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
#else
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
#endif
}

void RequestStop() { stopRequested.store(true); }
bool StopRequested() { return stopRequested.load(); }
void ClearStopRequest() { stopRequested.store(false); }

}  // namespace rob::kelvo
