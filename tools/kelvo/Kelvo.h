#pragma once
// The kelvo client as a function: the whole program but its process entry, so
// that tests run it with their own streams.
//
//   kelvo [--url /NAME/KELVO] [--class 1..6] [--async] [--json] COMMAND ...
#include <ostream>

namespace rob::kelvo {

// argv[0] is the program name. Returns the exit code (see Commands.h).
int RunKelvo(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace rob::kelvo
