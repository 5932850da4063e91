#pragma once
// What the symbol tests share: a memory that counts every string and block the
// parser and the copy make and can refuse the n-th allocation, and parsing of a
// wide text into a record.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "rob/platform.h"
#include "symbols/SymbolParser.h"

namespace rob::symbols::test {

// Every string and block made through it stays in a set until it is freed, so a
// test sees exactly what is still owned, on every lane and runtime. failAt counts
// allocations of either kind from 0; -1 never fails.
struct CountingMemory {
  static inline std::set<BSTR> strings;
  static inline std::set<void*> blocks;
  static inline int allocations = 0;
  static inline int failAt = -1;

  static void Reset(int fail = -1) {
    allocations = 0;
    failAt = fail;
  }
  static std::size_t Live() { return strings.size() + blocks.size(); }
  static bool Refuse() { return allocations++ == failAt; }

  static const SymbolMemory& Get() {
    static const SymbolMemory memory{
        [](const OLECHAR* text, UINT length) noexcept -> BSTR {
          if (Refuse()) return nullptr;
          BSTR s = SysAllocStringLen(text, length);
          strings.insert(s);
          return s;
        },
        [](BSTR text) noexcept {
          if (!text) return;
          EXPECT_EQ(1u, strings.erase(text)) << "a string freed that is not ours or freed twice";
          SysFreeString(text);
        },
        [](std::size_t bytes) noexcept -> void* {
          if (Refuse()) return nullptr;
          void* block = CoTaskMemAlloc(bytes);
          blocks.insert(block);
          return block;
        },
        [](void* block) noexcept {
          if (!block) return;
          EXPECT_EQ(1u, blocks.erase(block)) << "a block freed that is not ours or freed twice";
          CoTaskMemFree(block);
        },
    };
    return memory;
  }
};

// Clears the counting memory before each test and checks after it that nothing
// it made was left behind.
class CountedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CountingMemory::strings.clear();
    CountingMemory::blocks.clear();
    CountingMemory::Reset();
  }
  void TearDown() override {
    EXPECT_EQ(0u, CountingMemory::strings.size()) << "strings left behind";
    EXPECT_EQ(0u, CountingMemory::blocks.size()) << "blocks left behind";
  }
  CRobSymbolUtils utils{CountingMemory::Get()};
};

// The wide form of an ASCII text (the tests' texts are ASCII, NUL included).
inline std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

inline std::string Ascii(BSTR s) {
  if (!s) return "<null>";
  std::string out;
  for (UINT i = 0; i < SysStringLen(s); ++i) out += s[i] < 128 && s[i] > 0 ? static_cast<char>(s[i]) : '?';
  return out;
}

// One ParseSymbol over the whole of text.
struct Parsed {
  HRESULT hr = E_UNEXPECTED;
  RobSymbol symbol{};
  std::size_t consumed = 0;  // characters behind the cursor after the call
};

inline Parsed ParseText(const CRobSymbolUtils& utils, const std::wstring& text, int output, int level) {
  Parsed p;
  std::memset(&p.symbol, 0xA5, sizeof p.symbol);  // whatever the caller's record held
  const wchar_t* cursor = text.data();
  p.hr = utils.ParseSymbol(output, level, &cursor, text.data() + text.size(), &p.symbol);
  p.consumed = static_cast<std::size_t>(cursor - text.data());
  return p;
}

inline bool IsZero(const void* p, std::size_t n) {
  const auto* bytes = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

}  // namespace rob::symbols::test
