#pragma once
// The C library's swscanf (glibc) as the reference for the scanner, used by
// the differential test and the benchmark only. glibc reads the same scan
// with another format text: there "l" on d/u/x/n means a 64-bit long and a
// plain %s/%[ stores narrow characters, so the reference format drops the
// "l" of numbers (32-bit int targets) and adds it to %s, %[ and %c (wide
// targets).
#include <cwchar>
#include <string>
#include <vector>

#include "ScanHarness.h"

namespace rob::text::testing {

inline std::wstring ToCLibraryFormat(const wchar_t* format) {
  std::wstring out;
  for (const wchar_t* p = format; *p != L'\0';) {
    if (*p != L'%') {
      out += *p++;
      continue;
    }
    out += *p++;
    const wchar_t* begin = p;
    ScanDirective d;
    if (ParseScanDirective(p, d) != ScanFormatError::None) break;
    std::wstring conversion(begin, p);
    std::size_t at = 0;
    while (at < conversion.size() && (conversion[at] == L'*' || IsDecimalDigit(conversion[at]))) ++at;
    if (at < conversion.size() && conversion[at] == L'l') conversion.erase(at, 1);
    if (d.IsText()) conversion.insert(at, 1, L'l');
    out += conversion;
  }
  return out;
}

// One prepared call: the reference format and a pointer per target into the slots.
struct CLibraryCall {
  std::wstring format;
  void* targets[kMaxTargets] = {};
};

inline CLibraryCall PrepareCLibraryScan(const wchar_t* format, Slots& s) {
  CLibraryCall call;
  call.format = ToCLibraryFormat(format);
  const std::vector<TargetInfo> targets = TargetsOf(format);
  for (std::size_t k = 0; k < kMaxTargets; ++k) {
    const ScanConversion c = k < targets.size() ? targets[k].conversion : ScanConversion::Signed;
    if (c == ScanConversion::Signed || c == ScanConversion::Count) call.targets[k] = &s.i[k];
    else if (c == ScanConversion::Unsigned) call.targets[k] = &s.u[k];
    else call.targets[k] = s.w[k];
  }
  return call;
}

inline int CallCLibrary(const wchar_t* input, const CLibraryCall& call) {
  void* const* p = call.targets;
  return std::swscanf(input, call.format.c_str(), p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10],
                      p[11], p[12], p[13], p[14], p[15]);
}

inline int CLibraryScan(const wchar_t* input, const wchar_t* format, Slots& s) {
  return CallCLibrary(input, PrepareCLibraryScan(format, s));
}

}  // namespace rob::text::testing
