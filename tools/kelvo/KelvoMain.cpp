// The kelvo program: the client's command line on the process's own streams,
// with Ctrl-C ending a watch.
#include <iostream>
#include <string>
#include <vector>

#include "tools/kelvo/Kelvo.h"
#include "tools/kelvo/StopSignal.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "tools/kelvo/Text.h"
#endif

int main(int argc, char** argv) {
  rob::kelvo::InstallInterruptHandler();
#ifdef _WIN32
  // The command line as the platform has it, in UTF-8 like everything the client reads.
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide != nullptr) {
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(rob::kelvo::Narrow(std::wstring_view(wide[i])));
    LocalFree(wide);
    std::vector<const char*> pointers;
    for (const std::string& a : arguments) pointers.push_back(a.c_str());
    return rob::kelvo::RunKelvo(count, pointers.data(), std::cout, std::cerr);
  }
#endif
  return rob::kelvo::RunKelvo(argc, argv, std::cout, std::cerr);
}
