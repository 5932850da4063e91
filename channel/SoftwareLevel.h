#pragma once
// A controller's software level decides what it sends. Levels are ordered: a
// feature of one level is in every later one.

namespace rob::vc {

enum class SoftwareLevel : int {
  Older = 1,   // task panel elements without the "-change" field
  Newest = 2,  // task panel elements with "-change" (the default)
};

// Whether the task panel's elements carry the user-change field.
constexpr bool SendsTaskChangeField(SoftwareLevel level) { return level >= SoftwareLevel::Newest; }

}  // namespace rob::vc
