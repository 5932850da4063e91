// Walks a compiled type library with ITypeLib/ITypeInfo and describes every type in
// it as text, in the same vocabulary as ApiTypeNames.h.
#include "TypeLibReader.h"

#include <memory>
#include <stdexcept>

#include "GuidText.h"
#include "rob/owners.h"

namespace rob::api_test {
namespace {

// Keeps the low byte of each character, which is exact for ASCII names. A null pointer gives an
// empty string.
std::string Narrow(const OLECHAR* s) {
  std::string out;
  for (; s && *s; ++s) out += static_cast<char>(*s);
  return out;
}

// Turns a failed call into an exception that ReadTypeLibrary catches; its text names the call,
// such as "GetFuncDesc failed".
void Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) throw std::runtime_error(std::string(what) + " failed");
}

// The attribute blocks of a type description are handed back to it, not freed.
struct TypeAttr {
  // When GetTypeAttr fails the constructor throws, the destructor does not run, and no block is
  // handed back that was never received.
  explicit TypeAttr(ITypeInfo* info) : info_(info) { Check(info->GetTypeAttr(&attr_), "GetTypeAttr"); }
  ~TypeAttr() { info_->ReleaseTypeAttr(attr_); }
  TypeAttr(const TypeAttr&) = delete;
  TypeAttr& operator=(const TypeAttr&) = delete;
  const TYPEATTR* operator->() const { return attr_; }
  const TYPEATTR& get() const { return *attr_; }

 private:
  // Borrowed without a reference of its own, so the type description must outlive this object.
  ITypeInfo* info_;
  TYPEATTR* attr_ = nullptr;
};

// Holds one function description under the same rule as TypeAttr. Copying is deleted because two
// copies would release the same block twice.
struct FuncDesc {
  FuncDesc(ITypeInfo* info, UINT index) : info_(info) { Check(info->GetFuncDesc(index, &desc_), "GetFuncDesc"); }
  ~FuncDesc() { info_->ReleaseFuncDesc(desc_); }
  FuncDesc(const FuncDesc&) = delete;
  FuncDesc& operator=(const FuncDesc&) = delete;
  const FUNCDESC* operator->() const { return desc_; }

 private:
  ITypeInfo* info_;
  FUNCDESC* desc_ = nullptr;
};

struct VarDesc {
  VarDesc(ITypeInfo* info, UINT index) : info_(info) { Check(info->GetVarDesc(index, &desc_), "GetVarDesc"); }
  ~VarDesc() { info_->ReleaseVarDesc(desc_); }
  VarDesc(const VarDesc&) = delete;
  VarDesc& operator=(const VarDesc&) = delete;
  const VARDESC* operator->() const { return desc_; }

 private:
  ITypeInfo* info_;
  VARDESC* desc_ = nullptr;
};

// With the default id the name is that of the type itself; with a member's id it is that of the
// field, enumerator or operation.
std::string NameOf(ITypeInfo* info, MEMBERID id = MEMBERID_NIL) {
  Bstr name;
  Check(info->GetDocumentation(id, name.out(), nullptr, nullptr, nullptr), "GetDocumentation");
  return Narrow(name.get());
}

std::string HelpOf(ITypeInfo* info) {
  Bstr help;
  Check(info->GetDocumentation(MEMBERID_NIL, nullptr, help.out(), nullptr, nullptr), "GetDocumentation");
  return Narrow(help.get());
}

// The C++ spelling of a type description. HRESULT is LONG in C++, and IUnknown*
// is stored as its own variant type.
std::string Describe(ITypeInfo* owner, const TYPEDESC& t) {
  // Pointers and arrays are resolved from the outside in by recursion: a pointer to a pointer to
  // IRobKelvo becomes "IRobKelvo**".
  switch (t.vt) {
    case VT_PTR: return Describe(owner, *t.lptdesc) + "*";
    case VT_CARRAY: {
      std::string s = Describe(owner, t.lpadesc->tdescElem);
      // Bounds follow the element type in order, so a LONG array with bounds 3 and 4 reads
      // "LONG[3][4]".
      for (USHORT d = 0; d < t.lpadesc->cDims; ++d) s += "[" + std::to_string(t.lpadesc->rgbounds[d].cElements) + "]";
      return s;
    }
    case VT_USERDEFINED: {
      ComPtr<ITypeInfo> ref;
      // A type reference has meaning only within the description that holds it, which is why owner
      // is passed through each recursion.
      Check(owner->GetRefTypeInfo(t.hreftype, ref.out()), "GetRefTypeInfo");
      std::string name = NameOf(ref.get());
      return name == "_FILETIME" ? "FILETIME" : name;
    }
    case VT_I1: return "char";
    case VT_UI1: return "unsigned char";
    case VT_I2: return "SHORT";
    case VT_I4: return "LONG";
    case VT_UI4: return "ULONG";
    case VT_INT: return "int";
    case VT_UINT: return "UINT";
    case VT_HRESULT: return "LONG";
    case VT_BSTR: return "BSTR";
    case VT_VARIANT: return "VARIANT";
    case VT_UNKNOWN: return "IUnknown*";
    case VT_VOID: return "void";
    // An unlisted type becomes text such as "vt5", so it shows up as a mismatch in the comparison
    // and does not stop the read.
    default: return "vt" + std::to_string(t.vt);
  }
}

// Both flags together give "default source", the text that the expected class tables use for the
// event interface.
std::string FlagsOf(int flags) {
  std::string s;
  if (flags & IMPLTYPEFLAG_FDEFAULT) s += "default";
  if (flags & IMPLTYPEFLAG_FSOURCE) s += s.empty() ? "source" : " source";
  return s;
}

void ReadMembers(ITypeInfo* info, const TYPEATTR& attr, TypeEntry& entry) {
  for (UINT i = 0; i < attr.cVars; ++i) {
    VarDesc var(info, i);
    Member m{NameOf(info, var->memid), 0, ""};
    // The constant's value and the field offset share a union in VARDESC, so the kind of type
    // decides which may be read. An enumerator without a VT_I4 value gets -999999 as a visible
    // marker.
    if (attr.typekind == TKIND_ENUM) {
      m.value = var->lpvarValue && var->lpvarValue->vt == VT_I4 ? var->lpvarValue->lVal : -999999;
    } else {
      m.value = var->oInst;
      m.type = Describe(info, var->elemdescVar.tdesc);
    }
    entry.members.push_back(m);
  }
}

void ReadMethods(ITypeInfo* info, const TYPEATTR& attr, TypeEntry& entry) {
  // An interface names its base as implemented type 0. Without one, as for IUnknown, base stays
  // empty.
  if (attr.cImplTypes > 0) {
    HREFTYPE href = 0;
    ComPtr<ITypeInfo> base;
    Check(info->GetRefTypeOfImplType(0, &href), "GetRefTypeOfImplType");
    Check(info->GetRefTypeInfo(href, base.out()), "GetRefTypeInfo");
    entry.base = NameOf(base.get());
  }
  for (UINT i = 0; i < attr.cFuncs; ++i) {
    FuncDesc f(info, i);
    // oVft is a byte offset like the one VtableOffset computes: the slot after the three of
    // IUnknown is 24 with 8-byte pointers.
    Method m{NameOf(info, f->memid), f->oVft, {}};
    // Every operation returns HRESULT through a pure virtual standard call.
    if (f->elemdescFunc.tdesc.vt != VT_HRESULT || f->funckind != FUNC_PUREVIRTUAL || f->callconv != CC_STDCALL)
      m.params.push_back("<not an HRESULT standard-call operation>");
    for (SHORT p = 0; p < f->cParams; ++p) m.params.push_back(Describe(info, f->lprgelemdescParam[p].tdesc));
    entry.methods.push_back(m);
  }
}

void ReadClass(ITypeInfo* info, const TYPEATTR& attr, TypeEntry& entry) {
  for (UINT i = 0; i < attr.cImplTypes; ++i) {
    HREFTYPE href = 0;
    INT flags = 0;
    ComPtr<ITypeInfo> itf;
    Check(info->GetRefTypeOfImplType(i, &href), "GetRefTypeOfImplType");
    Check(info->GetImplTypeFlags(i, &flags), "GetImplTypeFlags");
    Check(info->GetRefTypeInfo(href, itf.out()), "GetRefTypeInfo");
    // Entries keep the library's order, which the class tests compare.
    entry.interfaces.push_back({NameOf(itf.get()), FlagsOf(flags)});
  }
}

TypeEntry ReadType(ITypeInfo* info) {
  TypeAttr attr(info);
  TypeEntry entry;
  entry.help = HelpOf(info);
  switch (attr->typekind) {
    case TKIND_ENUM: entry.kind = Kind::Enum; ReadMembers(info, attr.get(), entry); break;
    case TKIND_RECORD: entry.kind = Kind::Record; ReadMembers(info, attr.get(), entry); break;
    case TKIND_UNION: entry.kind = Kind::Union; ReadMembers(info, attr.get(), entry); break;
    case TKIND_INTERFACE: entry.kind = Kind::Interface; ReadMethods(info, attr.get(), entry); break;
    case TKIND_COCLASS: entry.kind = Kind::Class; ReadClass(info, attr.get(), entry); break;
    case TKIND_ALIAS: entry.kind = Kind::Alias; entry.base = Describe(info, attr->tdescAlias); break;
    // A kind outside this list, such as a dispatch interface, ends the whole read with an error.
    default: throw std::runtime_error("unexpected kind of type " + std::to_string(attr->typekind));
  }
  // Size is set for records and unions alone, and the GUID for interfaces and classes alone. The
  // declared entries leave the same fields at their defaults, so filling in more here would break
  // the comparison.
  if (entry.kind == Kind::Record || entry.kind == Kind::Union) entry.size = attr->cbSizeInstance;
  if (entry.kind == Kind::Interface || entry.kind == Kind::Class) entry.guid = GuidText(attr->guid);
  return entry;
}

}  // namespace

TypeLibrary ReadTypeLibrary(const std::wstring& path) {
  TypeLibrary result;
  try {
    ComPtr<ITypeLib> lib;
    // REGKIND_NONE loads the file without registering it, so a test run leaves the registry
    // unchanged.
    Check(LoadTypeLibEx(path.c_str(), REGKIND_NONE, lib.out()), "LoadTypeLibEx");
    TLIBATTR* attr = nullptr;
    Check(lib->GetLibAttr(&attr), "GetLibAttr");
    result.library.guid = GuidText(attr->guid);
    result.library.majorVersion = attr->wMajorVerNum;
    result.library.minorVersion = attr->wMinorVerNum;
    result.library.lcid = attr->lcid;
    result.library.syskind = attr->syskind;
    // The block belongs to the library and is invalid after this call, so the fields are copied
    // out first.
    lib->ReleaseTLibAttr(attr);
    Bstr name, help;
    // Index -1 asks for the name and help string of the library itself, not of one of its types.
    Check(lib->GetDocumentation(-1, name.out(), help.out(), nullptr, nullptr), "GetDocumentation");
    result.library.name = Narrow(name.get());
    result.library.help = Narrow(help.get());
    for (UINT i = 0, n = lib->GetTypeInfoCount(); i < n; ++i) {
      ComPtr<ITypeInfo> info;
      Check(lib->GetTypeInfo(i, info.out()), "GetTypeInfo");
      result.types[NameOf(info.get())] = ReadType(info.get());
    }
  } catch (const std::exception& e) {
    // Types stored before the failure stay in the result, so callers must look at error before
    // they rely on its completeness.
    result.error = e.what();
  }
  return result;
}

}  // namespace rob::api_test
