// Every compiled reply format of the component, run in its compiled form and in
// its interpreted form on the same text: both must store the same fields and
// return the same result, and neither may read or write outside its text and
// destinations.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/support/FuzzText.h"
#include "platform/text/CompiledScan.h"
#include "platform/text/Scan.h"

namespace {

using rob::text::CompiledScanFormat;

// The formats as the component writes them (core/PgmMem.cpp, core/Init.cpp,
// state/TaskPanelReply.cpp).
constexpr wchar_t kPgmMem[] = L"-tot_mem %u -used_mem %u";
constexpr wchar_t kControllerUrl[] = L"/%63[^/]/KELVO%n";
constexpr wchar_t kTaskPanelHeader[] = L"-noelts,all,mark,cc %d,%d,%lu,%lu";
constexpr wchar_t kTaskElement[] = L"-task \"%32[^\"]\" -state %5s -motion %7s %n";
constexpr wchar_t kTaskElementWithChange[] = L"-task \"%32[^\"]\" -state %5s -motion %7s -change %7s %n";

// Destinations start from one pattern, so that an untouched field compares equal
// and a stored one shows.
template <class T>
void Poison(T& value) {
  std::memset(&value, 0x5A, sizeof value);
}

template <class Fields>
void RequireAgreement(const wchar_t* text) {
  Fields compiled;
  Fields interpreted;
  Poison(compiled);
  Poison(interpreted);
  const int a = compiled.template Run<true>(text);
  const int b = interpreted.template Run<false>(text);
  if (a != b || std::memcmp(&compiled, &interpreted, sizeof(Fields)) != 0) std::abort();
}

struct PgmMemFields {
  ULONG total, used;
  template <bool kCompiled>
  int Run(const wchar_t* t) {
    if constexpr (kCompiled) return rob::text::Scan(t, CompiledScanFormat<kPgmMem>{}, &total, &used);
    else return rob::text::Scan(t, kPgmMem, &total, &used);
  }
};

struct UrlFields {
  wchar_t name[64];
  std::int32_t end;
  template <bool kCompiled>
  int Run(const wchar_t* t) {
    if constexpr (kCompiled) return rob::text::Scan(t, CompiledScanFormat<kControllerUrl>{}, name, &end);
    else return rob::text::Scan(t, kControllerUrl, name, &end);
  }
};

struct HeaderFields {
  LONG count, all;
  ULONG mark, changeCount;
  template <bool kCompiled>
  int Run(const wchar_t* t) {
    if constexpr (kCompiled) {
      return rob::text::Scan(t, CompiledScanFormat<kTaskPanelHeader>{}, &count, &all, &mark, &changeCount);
    } else {
      return rob::text::Scan(t, kTaskPanelHeader, &count, &all, &mark, &changeCount);
    }
  }
};

struct ElementFields {
  wchar_t name[33], state[6], motion[8];
  std::int32_t consumed;
  template <bool kCompiled>
  int Run(const wchar_t* t) {
    if constexpr (kCompiled) return rob::text::Scan(t, CompiledScanFormat<kTaskElement>{}, name, state, motion, &consumed);
    else return rob::text::Scan(t, kTaskElement, name, state, motion, &consumed);
  }
};

struct ElementWithChangeFields {
  wchar_t name[33], state[6], motion[8], change[8];
  std::int32_t consumed;
  template <bool kCompiled>
  int Run(const wchar_t* t) {
    if constexpr (kCompiled) {
      return rob::text::Scan(t, CompiledScanFormat<kTaskElementWithChange>{}, name, state, motion, change, &consumed);
    } else {
      return rob::text::Scan(t, kTaskElementWithChange, name, state, motion, change, &consumed);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The scanner reads up to the first terminator, as it reads a BSTR's text.
  const rob::fuzz::FuzzText input = rob::fuzz::TextFromBytes(data, size);
  const wchar_t* text = input.text.c_str();
  RequireAgreement<PgmMemFields>(text);
  RequireAgreement<UrlFields>(text);
  RequireAgreement<HeaderFields>(text);
  RequireAgreement<ElementFields>(text);
  RequireAgreement<ElementWithChangeFields>(text);
  return 0;
}
