// The scanner's interpreter: reads the format one step at a time. The format
// has been checked against the targets (at compile time for literals), so
// every conversion finds a target of its kind; the checks here only keep a
// damaged format from reading past it.
#include "platform/text/Scan.h"

#include "platform/text/ScanSteps.h"

namespace rob::text::detail {

int RunScan(const wchar_t* input, const wchar_t* format, const ScanTarget* targets, std::size_t count) noexcept {
  ScanCursor cursor(input);
  std::size_t next = 0;
  ScanOp op;
  ScanFormatError error = ScanFormatError::None;
  for (const wchar_t* f = format; NextScanOp(f, op, error);) {
    const ScanTarget* target = nullptr;
    if (op.kind == ScanOp::Kind::Conversion && op.directive.TakesArgument()) {
      if (next == count) break;
      target = &targets[next++];
    }
    const ScanStep step = RunScanOp(op, cursor, target);
    if (step != ScanStep::Continue) return cursor.Result(step);
  }
  return cursor.done;
}

}  // namespace rob::text::detail
