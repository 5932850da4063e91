#pragma once
// Records, enumerators and reads shared by the enumerator tests. Every record is
// made from an integer key that shows in all of its fields, so a read can be
// checked against the key it must carry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "enum/RobEnumBuild.h"
#include "enum/RobEnumInstances.h"
#include "symbols/SymbolEnum.h"

namespace rob::test {

inline Bstr MakeBstr(const std::string& ascii) {
  std::vector<OLECHAR> chars(ascii.begin(), ascii.end());
  chars.push_back(0);
  return Bstr(chars.data(), static_cast<UINT>(ascii.size()));
}

inline std::string Ascii(BSTR s) {
  if (!s) return "<null>";
  std::string out;
  for (UINT i = 0; i < SysStringLen(s); ++i) out += s[i] < 128 ? static_cast<char>(s[i]) : '?';
  return out;
}

// The key of a record is the number after the one-letter prefix of its first string.
inline int KeyOf(BSTR first) { return std::stoi(Ascii(first).substr(1)); }

struct TaskPanelTraits {
  static constexpr const char* kName = "TaskPanel";
  using Enum = CRobEnumTaskPanel;
  using Record = RobTaskPanelItem;
  static Record Make(int key) {
    return {MakeBstr("T" + std::to_string(key)).Detach(), static_cast<RobTaskSelectionState>(key % 3),
            static_cast<LONG>(key % 2)};
  }
  static std::vector<BSTR Record::*> Strings() { return {&Record::name}; }
  static std::string Plain(const Record& r) {
    return std::to_string(static_cast<int>(r.state)) + "," + std::to_string(r.motion);
  }
  static int Key(const Record& r) { return KeyOf(r.name); }
};

struct ExecStateTraits {
  static constexpr const char* kName = "ExecStateChange";
  using Enum = CRobEnumExecStateChange;
  using Record = RobKelvoExecStateChangeItem;
  static Record Make(int key) {
    return {MakeBstr("T" + std::to_string(key)).Detach(), static_cast<RobExecutionState>(key % 4)};
  }
  static std::vector<BSTR Record::*> Strings() { return {&Record::Task}; }
  static std::string Plain(const Record& r) { return std::to_string(static_cast<int>(r.ExecutionState)); }
  static int Key(const Record& r) { return KeyOf(r.Task); }
};

struct ModulePosTraits {
  static constexpr const char* kName = "ModulePos";
  using Enum = CRobEnumModulePos;
  using Record = RobModulePos;
  static Record Make(int key) {
    const ULONG k = static_cast<ULONG>(key);
    Record r{};
    r.posExt.startPos.line = k;
    r.posExt.startPos.col = k + 1;
    r.posExt.endPos.line = k + 2;
    r.posExt.endPos.col = k + 3;
    r.taskName = MakeBstr("T" + std::to_string(key)).Detach();
    r.moduleName = MakeBstr("M" + std::to_string(key)).Detach();
    return r;
  }
  static std::vector<BSTR Record::*> Strings() { return {&Record::taskName, &Record::moduleName}; }
  static std::string Plain(const Record& r) {
    return std::to_string(r.posExt.startPos.line) + "," + std::to_string(r.posExt.startPos.col) + "," +
           std::to_string(r.posExt.endPos.line) + "," + std::to_string(r.posExt.endPos.col);
  }
  static int Key(const Record& r) { return KeyOf(r.taskName); }
};

// Symbols carry a property block besides their two strings: by the key a Module
// (one string in the block), a Label (a block without strings) or no block.
struct SymbolTraits {
  static constexpr const char* kName = "Symbol";
  using Enum = CRobEnumSymbol;
  using Record = RobSymbol;
  static Record Make(int key) {
    Record r{};
    r.name = MakeBstr("N" + std::to_string(key)).Detach();
    r.symbolURL = MakeBstr("U" + std::to_string(key)).Detach();
    r.props.named = key % 2;
    if (key % 3 == 2) return r;
    r.props.pProps = static_cast<RobSymbolProperties*>(CoTaskMemAlloc(sizeof(RobSymbolProperties)));
    std::memset(r.props.pProps, 0, sizeof(RobSymbolProperties));
    if (key % 3 == 0) {
      r.props.Type = RobSymbolType_Module;
      r.props.pProps->Module.filnam = MakeBstr("F" + std::to_string(key)).Detach();
      r.props.pProps->Module.change_count = static_cast<ULONG>(key);
    } else {
      r.props.Type = RobSymbolType_Label;
      r.props.pProps->Label.dummy = key;
    }
    return r;
  }
  static std::vector<BSTR Record::*> Strings() { return {&Record::name, &Record::symbolURL}; }
  static std::string Plain(const Record& r) {
    std::string text = std::to_string(static_cast<int>(r.props.Type)) + "," + std::to_string(r.props.named);
    if (!r.props.pProps) return text + ",no block";
    if (r.props.Type == RobSymbolType_Module) {
      return text + "," + Ascii(r.props.pProps->Module.filnam) + "," +
             std::to_string(r.props.pProps->Module.change_count);
    }
    return text + "," + std::to_string(r.props.pProps->Label.dummy);
  }
  static int Key(const Record& r) { return KeyOf(r.name); }
};

using StringRecordInstances = ::testing::Types<TaskPanelTraits, ExecStateTraits, ModulePosTraits>;
using AllInstances = ::testing::Types<TaskPanelTraits, ExecStateTraits, ModulePosTraits, SymbolTraits>;

// Names the typed tests by instance instead of by index.
struct InstanceName {
  template <class Traits>
  static std::string GetName(int) { return Traits::kName; }
};

// Every field of a record, for comparisons with readable failures.
template <class Traits>
std::string Describe(const typename Traits::Record& r) {
  std::string text = Traits::Plain(r);
  for (auto member : Traits::Strings()) text += "|" + Ascii(r.*member);
  return text;
}

template <class Traits>
std::string DescribeKey(int key) {
  auto r = Traits::Make(key);
  std::string text = Describe<Traits>(r);
  Traits::Enum::CopyPolicy::Release(r);
  return text;
}

template <class Traits>
std::vector<std::string> DescribeKeys(const std::vector<int>& keys) {
  std::vector<std::string> out;
  for (int k : keys) out.push_back(DescribeKey<Traits>(k));
  return out;
}

inline std::vector<int> Keys(int from, int to) {
  std::vector<int> out;
  for (int k = from; k <= to; ++k) out.push_back(k);
  return out;
}

// An array of records with the given keys, owned for the enumerator Enum.
template <class Traits, class Enum = typename Traits::Enum>
typename RobEnumBuilder<Enum>::Records MakeRecords(const std::vector<int>& keys) {
  typename RobEnumBuilder<Enum>::Records records;
  EXPECT_EQ(S_OK, records.Allocate(static_cast<long long>(keys.size())));
  for (std::size_t i = 0; i < keys.size(); ++i) records[i] = Traits::Make(keys[i]);
  return records;
}

// A handed-out enumerator over records with the given keys, built the way the
// reply parsers build theirs.
template <class Traits, class Enum = typename Traits::Enum>
ComPtr<typename Enum::Interface> MakeEnum(const std::vector<int>& keys) {
  auto records = MakeRecords<Traits, Enum>(keys);
  ComPtr<typename Enum::Interface> out;
  const RobEnumBuildResult result = RobEnumBuild<Enum>(records, out.out());
  EXPECT_TRUE(result.Succeeded()) << "hr " << std::hex << result.hr;
  return out;
}

template <class Traits, class Enum = typename Traits::Enum>
ComPtr<typename Enum::Interface> MakeEnum(int count) {
  return MakeEnum<Traits, Enum>(Keys(1, count));
}

// One RemNext of up to count records: its result, and the records fetched,
// described and released.
struct Fetched {
  HRESULT hr = E_UNEXPECTED;
  ULONG count = 0;
  std::vector<std::string> records;
};

// Copy is the policy that releases the fetched records (the enumerator's own).
template <class Traits, class Copy = typename Traits::Enum::CopyPolicy, class Interface>
Fetched Next(Interface* e, ULONG count) {
  using Record = typename Traits::Record;
  std::vector<Record> slots(count + 1);
  Fetched f;
  f.count = 0xDEADu;
  f.hr = e->RemNext(count, slots.data(), &f.count);
  if (SUCCEEDED(f.hr)) {
    for (ULONG i = 0; i < f.count && i < count; ++i) {
      f.records.push_back(Describe<Traits>(slots[i]));
      Copy::Release(slots[i]);
    }
  }
  return f;
}

// Reads to the end in pages of one record.
template <class Traits, class Copy = typename Traits::Enum::CopyPolicy, class Interface>
std::vector<std::string> ReadRest(Interface* e) {
  std::vector<std::string> out;
  for (int guard = 0; guard < 100000; ++guard) {
    Fetched f = Next<Traits, Copy>(e, 1);
    if (f.hr != S_OK) {
      EXPECT_EQ(S_FALSE, f.hr) << "at the end";
      EXPECT_EQ(0u, f.count) << "at the end";
      return out;
    }
    out.insert(out.end(), f.records.begin(), f.records.end());
  }
  ADD_FAILURE() << "RemNext never reported the end";
  return out;
}

template <class Interface>
ComPtr<IRobEnumInternal> InternalOf(const ComPtr<Interface>& e) {
  ComPtr<IRobEnumInternal> internal;
  EXPECT_EQ(S_OK, e.As(internal));
  return internal;
}

}  // namespace rob::test
