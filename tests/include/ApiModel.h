#pragma once
// A plain description of declared types, built once from the C++ declarations and
// once from the compiled type library, so that the two can be compared field by
// field. Types are described as text: "ULONG", "BSTR*", "RobInParams*", "LONG[3]".
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace rob::api_test {

enum class Kind { Enum, Record, Union, Interface, Class, Alias };

struct Member {
  std::string name;
  long value = 0;     // field offset, enumerator value
  std::string type;   // field type; empty for an enumerator
  bool operator==(const Member&) const = default;
};

struct Method {
  std::string name;
  long vtableOffset = 0;
  std::vector<std::string> params;
  bool operator==(const Method&) const = default;
};

// An interface declared by a class, with its flags ("default", "default source").
struct ClassEntry {
  std::string name;
  std::string flags;
  bool operator==(const ClassEntry&) const = default;
};

struct TypeEntry {
  Kind kind = Kind::Record;
  std::string guid;  // interfaces and classes; lower-case text without braces
  long size = 0;     // records and unions
  std::string base;  // interfaces; for an alias the type it names
  std::vector<Member> members;
  std::vector<Method> methods;
  std::vector<ClassEntry> interfaces;
  std::string help;
};

using TypeMap = std::map<std::string, TypeEntry>;

// Readable failure messages.
inline void PrintTo(const Member& m, std::ostream* os) { *os << m.name << " " << m.value << " " << m.type; }
inline void PrintTo(const Method& m, std::ostream* os) {
  *os << m.name << " @" << m.vtableOffset << " (";
  for (const auto& p : m.params) *os << p << ", ";
  *os << ")";
}
inline void PrintTo(const ClassEntry& c, std::ostream* os) { *os << c.name << " [" << c.flags << "]"; }

}  // namespace rob::api_test
