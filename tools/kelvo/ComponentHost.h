#pragma once
// What a client process needs around the component: its thread in the
// platform's component model, the built-in virtual controller, and the public
// classes created by ProgID.
#include <string>

#include "rob/owners.h"
#include "rob/platform.h"
#include "robkelvo/RobKelvo.h"

namespace rob::kelvo {

// The calling thread in the multithreaded apartment for the life of this object
// (events and asynchronous results arrive on the channel's own threads).
class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

// The virtual controller's class object, registered in this process for the
// life of this object, so that the component's Init reaches it (and the
// controller's configuration API reaches the same controllers). Registrations
// are counted: the class object is registered once however many are alive.
class BuiltInController {
 public:
  BuiltInController();
  ~BuiltInController();
  BuiltInController(const BuiltInController&) = delete;
  BuiltInController& operator=(const BuiltInController&) = delete;

  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

// "RobKelvo.RobKelvo" for class version 1, "RobKelvo.RobKelvoN" for N = 2 to 6;
// null for any other version.
const wchar_t* ProgIdOf(LONG classVersion);

// Creates the public class of that version by its ProgID through the platform's
// component model. *step names what failed.
HRESULT CreateComponent(LONG classVersion, rob::ComPtr<IRobKelvo>& object, const char** step);

// The object's last-error text (empty when there is none).
std::wstring LastErrorText(IUnknown* object);

}  // namespace rob::kelvo
