#pragma once
// Runs a scan format given as a template argument with one target of the
// right kind per conversion, so that tables can hold formats of any shape:
// target k of a format lives in slot k of the array of its kind. Slots start
// poisoned, so a table can tell a stored value from an untouched one.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/CompiledScan.h"
#include "platform/text/Scan.h"

namespace rob::text::testing {


inline constexpr std::size_t kMaxTargets = 16;
inline constexpr std::size_t kWordSlot = 1024;  // larger than any generated input
inline constexpr std::int32_t kPoisonNumber = 0x5A5A5A5A;
inline constexpr wchar_t kPoisonText = L'\x2620';

struct Slots {
  std::int32_t i[kMaxTargets];
  std::uint32_t u[kMaxTargets];
  wchar_t w[kMaxTargets][kWordSlot];
  Slots() { Poison(); }
  void Poison() {
    for (std::size_t k = 0; k < kMaxTargets; ++k) {
      i[k] = kPoisonNumber;
      u[k] = static_cast<std::uint32_t>(kPoisonNumber);
      w[k][0] = kPoisonText;
      w[k][1] = L'\0';
    }
  }
};

struct TargetInfo {
  ScanConversion conversion = ScanConversion::Percent;
  std::uint32_t width = 0;
  bool counted = false;  // counts towards the result (every target but %n)
};

// The targets of a format in order (conversions that store something).
constexpr std::size_t CountTargets(const wchar_t* format) {
  std::size_t n = 0;
  for (const wchar_t* p = format; *p;) {
    if (*p++ != L'%') continue;
    ScanDirective d;
    if (ParseScanDirective(p, d) != ScanFormatError::None) break;
    if (d.TakesArgument()) ++n;
  }
  return n;
}

constexpr TargetInfo TargetAt(const wchar_t* format, std::size_t index) {
  std::size_t n = 0;
  for (const wchar_t* p = format; *p;) {
    if (*p++ != L'%') continue;
    ScanDirective d;
    if (ParseScanDirective(p, d) != ScanFormatError::None) break;
    if (!d.TakesArgument()) continue;
    if (n++ == index) return {d.conversion, d.width, d.conversion != ScanConversion::Count};
  }
  return {};
}

inline std::vector<TargetInfo> TargetsOf(const wchar_t* format) {
  std::vector<TargetInfo> targets;
  for (std::size_t k = 0, n = CountTargets(format); k < n; ++k) targets.push_back(TargetAt(format, k));
  return targets;
}

inline bool IsNumber(const TargetInfo& t) {
  return t.conversion == ScanConversion::Signed || t.conversion == ScanConversion::Unsigned;
}
inline bool IsText(const TargetInfo& t) {
  return t.conversion == ScanConversion::Word || t.conversion == ScanConversion::Set ||
         t.conversion == ScanConversion::Chars;
}

// Target k as our scanner takes it. A %s or %[ without a width gets a
// WideBuffer of the capacity the component uses for it; every other text
// target is the slot array itself (whose size the format check sees).
template <FixedWideString F, std::size_t K, std::size_t Capacity>
decltype(auto) TargetFor(Slots& s) {
  constexpr TargetInfo t = TargetAt(F.text, K);
  if constexpr (t.conversion == ScanConversion::Signed || t.conversion == ScanConversion::Count) {
    return &s.i[K];
  } else if constexpr (t.conversion == ScanConversion::Unsigned) {
    return &s.u[K];
  } else if constexpr (t.width == 0 && t.conversion != ScanConversion::Chars) {
    return WideBuffer{s.w[K], Capacity};
  } else {
    return (s.w[K]);
  }
}

// The format interpreted (a checked literal).
template <FixedWideString F, std::size_t Capacity>
int ScanInto(const wchar_t* input, Slots& s) {
  return [&]<std::size_t... K>(std::index_sequence<K...>) {
    return Scan(input, F.text, TargetFor<F, K, Capacity>(s)...);
  }(std::make_index_sequence<CountTargets(F.text)>{});
}

// The same format compiled (L"..."_scan).
template <FixedWideString F, std::size_t Capacity>
int ScanCompiledInto(const wchar_t* input, Slots& s) {
  return [&]<std::size_t... K>(std::index_sequence<K...>) {
    return Scan(input, CompiledScanFormat<F>{}, TargetFor<F, K, Capacity>(s)...);
  }(std::make_index_sequence<CountTargets(F.text)>{});
}

using ScanFunction = int (*)(const wchar_t* input, Slots& slots);

struct ScanRow {
  const wchar_t* format;
  ScanFunction scan;      // interpreted
  ScanFunction compiled;  // compiled
  std::size_t capacity;   // of %s / %[ targets without a width
};

// The capacity of an unbounded %s: the controller's names hold up to 33 characters.
inline constexpr std::size_t kNameCapacity = 34;

template <FixedWideString F, std::size_t Capacity = kNameCapacity>
ScanRow Row() {
  return {F.text, &ScanInto<F, Capacity>, &ScanCompiledInto<F, Capacity>, Capacity};
}

// Every target as text: the stored value, or "-" when the slot is untouched.
inline std::vector<std::wstring> Render(const wchar_t* format, const Slots& s) {
  std::vector<std::wstring> out;
  const std::vector<TargetInfo> targets = TargetsOf(format);
  for (std::size_t k = 0; k < targets.size(); ++k) {
    const TargetInfo& t = targets[k];
    if (t.conversion == ScanConversion::Signed || t.conversion == ScanConversion::Count) {
      out.push_back(s.i[k] == kPoisonNumber ? L"-" : std::to_wstring(s.i[k]));
    } else if (t.conversion == ScanConversion::Unsigned) {
      out.push_back(s.u[k] == static_cast<std::uint32_t>(kPoisonNumber) ? L"-" : std::to_wstring(s.u[k]));
    } else if (t.conversion == ScanConversion::Chars) {
      const std::size_t n = t.width ? t.width : 1;
      out.push_back(s.w[k][0] == kPoisonText ? L"-" : std::wstring(s.w[k], n));
    } else {
      out.push_back(s.w[k][0] == kPoisonText ? L"-" : std::wstring(s.w[k]));
    }
  }
  return out;
}

inline std::unique_ptr<Slots> NewSlots() { return std::make_unique<Slots>(); }

}  // namespace rob::text::testing
