#pragma once
// The component's last-error text read apart for people: the message that
// describes the failure, and the trace of source locations it gathered on its
// way out ("RobKelvoImpl[609]; RobKelvoImpl[529]; "), which only a developer
// needs (--verbose, and the "trace" field of a JSON error).
//
// The text is one first segment, then trace segments "Source[line]; ". The
// first segment is a report ("message:Source[line]; ", whose location opens
// the trace), or the controller's or the channel's own text, unchanged.
#include <string>
#include <string_view>
#include <vector>

namespace rob::kelvo {

struct ErrorText {
  std::string message;             // without the location and the closing "; "
  std::vector<std::string> trace;  // "RobKelvoImpl[609]", where it was found first
};

ErrorText SplitErrorText(std::string_view text);

// The trace as the component writes it: "RobKelvoImpl[609]; RobKelvoImpl[529]; ".
std::string TraceText(const std::vector<std::string>& trace);

}  // namespace rob::kelvo
