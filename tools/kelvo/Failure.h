#pragma once
// A step of a command that the component (or the controller behind it) refused:
// what was tried, the result code, and the error text that came with it. Thrown
// inside the client only; it never crosses a component interface.
#include <stdexcept>
#include <string>

#include "rob/platform.h"
#include "tools/kelvo/ExitCode.h"

namespace rob::kelvo {

// The platform's code for a wait that timed out (its error 1460 as an HRESULT):
// no reply or no event came in time.
inline constexpr HRESULT kTimedOut = static_cast<HRESULT>(0x800705B4);

struct ComponentFailure : std::runtime_error {
  ComponentFailure(std::string step, HRESULT hr, std::string text, int exitCode = kExitFailed)
      : std::runtime_error(step), step(std::move(step)), hr(hr), text(std::move(text)), exitCode(exitCode) {}

  std::string step;
  HRESULT hr;
  std::string text;  // the component's last-error text or the reply's error text, UTF-8
  int exitCode;      // what the program exits with when this failure ends it
  std::string hint;  // what the user may do about it; empty when the client knows nothing to add
};

}  // namespace rob::kelvo
