#pragma once
// Making the virtual controller available to a program.
//
// The virtual controller is a class of its own (CLSID_RobVirtualController,
// ProgID RobKelvo.VirtualController). It is never the controller channel of a
// machine: a program that wants it as its channel says so, in its own process.
//
// In the same process (tests, demos, `kelvo --simulate`, a client that links the
// library): RobVirtualControllerRegister registers the class object under the
// channel's identity (CLSID_RobControllerChannel) for this process, and
// CoCreateInstance of the channel (the component does it at Init) reaches it.
// Call it on a thread that entered the component model, and revoke with the
// cookie before the end.
//
// As a module (robvirtualcontroller.dll, librobvirtualcontroller.so): the four
// entry points of an in-process server; DllRegisterServer applies the module's
// registration script (RobVirtualController.rgs) with the registrar of
// platform/registrar:
//   HKCR\CLSID\{CLSID_RobVirtualController}\InprocServer32 = the module's path,
//       ThreadingModel = Both
//   HKCR\CLSID\{...}\ProgID = RobKelvo.VirtualController
//   HKCR\RobKelvo.VirtualController\CLSID = {CLSID_RobVirtualController}
#include "robkelvo/RobVirtualController.h"
