#pragma once
// The C++ declarations of include/robkelvo/, described as data so that a test can
// lay them beside the type library: every interface with its identity, its base
// and its own operations (name, vtable slot, number of parameters), every record
// and union with its size and field offsets, every enumeration with its values.
// The lists name each declaration once; the compiler checks them against the
// headers (a listed name that the header lacks does not compile, and an
// interface with an unlisted operation fails the probes in CppInterfaceTable.cpp).
#include <cstddef>
#include <string>
#include <vector>

#include "rob/platform.h"

namespace rob::shell::testing {

struct CppMethod {
  std::wstring name;
  std::ptrdiff_t slot;  // in the interface's vtable, IUnknown's three first
  int parameters;
};

struct CppInterface {
  std::wstring name;
  const IID* iid;
  std::wstring baseName;
  const IID* baseIid;
  std::vector<CppMethod> methods;  // its own, in declaration order
};

struct CppField {
  std::wstring name;
  std::size_t offset;
};

struct CppRecord {
  std::wstring name;
  std::size_t size;
  bool isUnion;
  std::vector<CppField> fields;
};

struct CppEnumValue {
  std::wstring name;
  LONG value;
};

struct CppEnum {
  std::wstring name;
  std::size_t size;
  std::vector<CppEnumValue> values;
};

const std::vector<CppInterface>& CppInterfaces();
const std::vector<CppRecord>& CppRecords();
const std::vector<CppEnum>& CppEnums();

// The number of slots an interface's vtable has up to its own operations
// (IUnknown's three, then every base's operations).
std::ptrdiff_t InheritedSlots(const CppInterface& itf);

}  // namespace rob::shell::testing
