#pragma once
// The checks that a compiled type library describes declared types alike, shared
// by the component's library and the channel family's library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ApiModel.h"
#include "GuidText.h"
#include "TypeLibReader.h"
#include "rob/platform.h"

namespace rob::api_test {

// A file that the build copies next to the test program.
inline std::wstring BesideTheProgram(const wchar_t* file) {
  wchar_t path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring s(path, n);
  return s.substr(0, s.find_last_of(L"\\/") + 1) + file;
}

inline std::vector<std::string> NamesOf(const TypeMap& types) {
  std::vector<std::string> names;
  for (const auto& [name, entry] : types) names.push_back(name);
  return names;
}

// The library's own entry: name, help string, identity, version 1.0, the
// locale 0x409 and the platform kind of this lane.
inline void ExpectLibraryEntry(const LibraryInfo& lib, const char* name, const char* help, const GUID& libid) {
  EXPECT_EQ(lib.name, name);
  EXPECT_EQ(lib.help, help);
  EXPECT_EQ(lib.guid, GuidText(libid));
  EXPECT_EQ(lib.majorVersion, 1);
  EXPECT_EQ(lib.minorVersion, 0);
  EXPECT_EQ(lib.lcid, 0x409u);
  EXPECT_EQ(lib.syskind, sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32);
}

// The declared type `name` against the library's description of it.
inline void ExpectDescribedAlike(const TypeMap& declaredTypes, const TypeLibrary& library, const std::string& name) {
  const TypeEntry& declared = declaredTypes.at(name);
  auto found = library.types.find(name);
  ASSERT_NE(found, library.types.end()) << name << " is not in the type library";
  const TypeEntry& described = found->second;
  EXPECT_EQ(described.kind, declared.kind);
  EXPECT_EQ(described.guid, declared.guid);
  EXPECT_EQ(described.size, declared.size);
  EXPECT_EQ(described.base, declared.base);
  EXPECT_EQ(described.members, declared.members);
  EXPECT_EQ(described.methods, declared.methods);
}

// Every type of the library but its classes is one of the declared types.
inline void ExpectNothingUndeclared(const TypeMap& declaredTypes, const TypeLibrary& library) {
  for (const auto& [name, entry] : library.types) {
    if (entry.kind == Kind::Class) continue;
    EXPECT_TRUE(declaredTypes.count(name)) << name << " is not declared in C++";
  }
}

}  // namespace rob::api_test
