#pragma once
// What the event decoders' fuzz targets share: one helper object for the whole
// run (decoders keep no state), and the fuzzer's bytes as a BSTR variant.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/support/FuzzText.h"
#include "tests/support/TestKelvoObject.h"

namespace rob::fuzz {

inline CRobKelvoImpl& Decoder() {
  static rob::ComPtr<rob::testing::TestKelvoObject> object = rob::testing::TestKelvoObject::Create(6);
  return *object.get();
}

inline void MakeVariant(const std::uint8_t* data, std::size_t size, rob::Variant& v) {
  MakeTextVariant(TextFromBytes(data, size), v);
}

// A broken promise of a decoder: stop the run here, where the input shows.
inline void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace rob::fuzz
