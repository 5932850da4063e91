#pragma once
// A step of a command that the component (or the controller behind it) refused:
// what was tried, the result code, and the error text that came with it. Thrown
// inside the client only; it never crosses a component interface.
#include <stdexcept>
#include <string>

#include "rob/platform.h"

namespace rob::kelvo {

// The platform's code for a wait that timed out (its error 1460 as an HRESULT):
// no reply or no event came in time.
inline constexpr HRESULT kTimedOut = static_cast<HRESULT>(0x800705B4);

struct ComponentFailure : std::runtime_error {
  ComponentFailure(std::string step, HRESULT hr, std::string text)
      : std::runtime_error(step), step(std::move(step)), hr(hr), text(std::move(text)) {}

  std::string step;
  HRESULT hr;
  std::string text;  // the component's last-error text or the reply's error text, UTF-8
};

}  // namespace rob::kelvo
