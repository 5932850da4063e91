#pragma once
// The C++ declarations of include/robkelvo/ described in the vocabulary of
// ApiModel.h: offsets, sizes, enumerator values and vtable slots come from the
// compiler, so a comparison with the type library checks the headers themselves.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ApiModel.h"
#include "ApiTypeNames.h"
#include "GuidText.h"
#include "rob/guid.h"

namespace rob::api_test {

// Byte offset of a virtual operation in its vtable. In the C++ ABI of this
// compiler a pointer to a virtual member holds 1 + that offset, and no adjustment
// for single inheritance.
template <class C, class... A>
long VtableOffset(HRESULT (STDMETHODCALLTYPE C::*m)(A...)) {
  struct Raw {
    std::uintptr_t ptr;
    std::ptrdiff_t adj;
  } raw;
  static_assert(sizeof(m) == sizeof(raw));
  std::memcpy(&raw, &m, sizeof raw);
  return static_cast<long>(raw.ptr - 1);
}

template <class C, class... A>
Method MethodOf(const char* name, HRESULT (STDMETHODCALLTYPE C::*m)(A...)) {
  return Method{name, VtableOffset(m), {TypeName<A>()...}};
}

template <class Itf>
TypeEntry InterfaceOf(std::string base, std::vector<Method> methods) {
  TypeEntry e;
  e.kind = Kind::Interface;
  e.guid = GuidText(rob::IidOf<Itf>());
  e.base = std::move(base);
  e.methods = std::move(methods);
  return e;
}

inline TypeEntry RecordOf(Kind kind, std::size_t size, std::vector<Member> fields) {
  TypeEntry e;
  e.kind = kind;
  e.size = static_cast<long>(size);
  e.members = std::move(fields);
  return e;
}

inline TypeEntry EnumOf(std::vector<Member> values) {
  TypeEntry e;
  e.kind = Kind::Enum;
  e.members = std::move(values);
  return e;
}

// One operation, field or enumerator of the declarations, by its name.
#define ROB_OP(Itf, Op) ::rob::api_test::MethodOf(#Op, &Itf::Op)
#define ROB_FIELD(Rec, Field) \
  ::rob::api_test::Member { #Field, static_cast<long>(offsetof(Rec, Field)), ::rob::api_test::TypeName<decltype(Rec::Field)>() }
#define ROB_VALUE(Value) \
  ::rob::api_test::Member { #Value, static_cast<long>(Value), "" }

void AddDeclaredInterfaces(TypeMap& types);
void AddDeclaredRecords(TypeMap& types);
void AddDeclaredEnums(TypeMap& types);

// The channel family's library: RobChannel.h and the records it carries.
TypeMap DeclaredChannelTypes();

inline TypeMap DeclaredTypes() {
  TypeMap types;
  AddDeclaredInterfaces(types);
  AddDeclaredRecords(types);
  AddDeclaredEnums(types);
  return types;
}

}  // namespace rob::api_test
