#pragma once
// What every example does first: make the component known to this process,
// register the virtual controller in-process as the controller channel, create
// RobKelvo6 by its ProgID and bind it with Init. Each example then shows one way
// of calling it.
#include <string>

#include "rob/owners.h"
#include "rob/platform.h"
#include "robkelvo/RobKelvo.h"

namespace example {

class ExampleSession {
 public:
  // Prints what failed and leaves Ok() false.
  explicit ExampleSession(const wchar_t* url);
  ~ExampleSession();
  ExampleSession(const ExampleSession&) = delete;
  ExampleSession& operator=(const ExampleSession&) = delete;

  bool Ok() const { return kelvo_.get() != nullptr; }
  IRobKelvo3* Kelvo() const { return kelvo_.get(); }
  // The object's last-error text (what the last failing call wrote).
  std::string LastError() const;

 private:
  HRESULT initialized_;
  DWORD channelCookie_ = 0;
  rob::ComPtr<IRobKelvo3> kelvo_;
};

// Prints what failed; true when hr is a success.
bool Succeeded(const char* what, HRESULT hr);
// Wide text as UTF-8 for printing (the examples print ASCII names only).
std::string Narrow(const wchar_t* text);

}  // namespace example
