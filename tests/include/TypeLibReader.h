#pragma once
// Reads a compiled type library through the platform's type library interfaces
// into the plain description of ApiModel.h (Windows lanes only).
#include <string>

#include "ApiModel.h"

namespace rob::api_test {

struct LibraryInfo {
  std::string name;
  std::string help;
  std::string guid;
  int majorVersion = 0;
  int minorVersion = 0;
  unsigned long lcid = 0;
  int syskind = -1;
};

struct TypeLibrary {
  LibraryInfo library;
  TypeMap types;      // every type description the library itself holds
  std::string error;  // empty when the library was read completely
};

TypeLibrary ReadTypeLibrary(const std::wstring& path);

}  // namespace rob::api_test
