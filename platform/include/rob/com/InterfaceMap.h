#pragma once
// Interface tables: which identities an object answers to QueryInterface, and
// with which of its interface pointers. A class declares its table as a list,
//
//   using Interfaces = InterfaceList<Answer<IRobKelvo, IRobKelvo3>, Answer<IRobHelperBase>, ...>;
//
// and a newer class extends an older one with Plus<...>. Answer<Itf, Via> answers
// the identity of Itf with the object's Via pointer: the members of one interface
// family name the family's newest member as Via, so that they all hand out one
// and the same pointer. The first row is the object's identity: IUnknown is
// answered with its pointer. Nothing outside the table is answered.
#include <array>
#include <cstddef>
#include <type_traits>

#include "rob/guid.h"
#include "rob/platform.h"

namespace rob::com {

template <class T>
struct InterfaceEntry {
  const IID* iid;
  IUnknown* (*get)(T* object) noexcept;
};

template <class Itf, class Via = Itf>
struct Answer {
  static_assert(std::is_base_of_v<IUnknown, Itf>, "an answered interface derives from IUnknown");
  static_assert(std::is_base_of_v<Itf, Via>, "the shared pointer must be of the same interface family");

  template <class T>
  static constexpr InterfaceEntry<T> EntryFor() noexcept {
    return {&IidOf<Itf>(), [](T* object) noexcept -> IUnknown* {
              return static_cast<Itf*>(static_cast<Via*>(object));
            }};
  }
};

template <class... Answers>
struct InterfaceList {
  static_assert(sizeof...(Answers) > 0, "an object answers at least its identity");

  // This list, then the rows given.
  template <class... More>
  using Plus = InterfaceList<Answers..., More...>;

  static constexpr std::size_t size = sizeof...(Answers);

  template <class T>
  static constexpr std::array<InterfaceEntry<T>, size> kTable{Answers::template EntryFor<T>()...};
};

// The row of the table that answers riid, as the object's pointer, or null.
// IUnknown is not looked up here: the roots answer it themselves.
template <class T, std::size_t N>
IUnknown* FindInterface(T* object, const std::array<InterfaceEntry<T>, N>& table, REFIID riid) noexcept {
  for (const InterfaceEntry<T>& entry : table)
    if (IsEqualIID(*entry.iid, riid)) return entry.get(object);
  return nullptr;
}

// The object's identity: the pointer of the first row.
template <class T, std::size_t N>
IUnknown* IdentityOf(T* object, const std::array<InterfaceEntry<T>, N>& table) noexcept {
  return table[0].get(object);
}

// QueryInterface over the table of T: IUnknown is the identity, every other
// identity its row; the pointer handed out is counted.
template <class T>
HRESULT QueryTable(T* object, REFIID riid, void** ppv) noexcept {
  if (!ppv) return E_POINTER;
  constexpr const auto& table = T::Interfaces::template kTable<T>;
  IUnknown* found = IsEqualIID(riid, IidOf<IUnknown>()) ? IdentityOf(object, table) : FindInterface(object, table, riid);
  *ppv = found;
  if (!found) return E_NOINTERFACE;
  found->AddRef();
  return S_OK;
}

}  // namespace rob::com
