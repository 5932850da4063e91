#pragma once
// The program's exit codes, the same for every command (README.md lists them).
namespace rob::kelvo {

enum ExitCode : int {
  kExitOk = 0,
  // The component or the controller refused, or did not give what was asked in
  // time (an asynchronous reply, watch's events before its --count, a paging
  // list that never ends); the error is printed.
  kExitFailed = 1,
  kExitUsage = 2,         // the command line is wrong
  kExitNoConnection = 3,  // no component or channel to create, or Init could not connect to the controller
  kExitInterrupted = 130, // Ctrl-C (128 + the interrupt signal's number, as shells report it)
};

}  // namespace rob::kelvo
