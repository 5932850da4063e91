#pragma once
// Ctrl-C for the commands that run until told to stop (watch): the handler only
// raises a flag, which the command polls.
namespace rob::kelvo {

void InstallInterruptHandler();
void RequestStop();
bool StopRequested();
void ClearStopRequest();

}  // namespace rob::kelvo
