#pragma once
// What keeps the virtual controller's module loaded: its live objects, client
// references to its class object and LockServer calls (the module lock of
// rob/ModuleLock.h, which the object template takes), and its worker threads,
// which count on their own (see ChannelWorker::RunningThreads).
namespace rob::vc {

// True when nothing of the module is in use: no object, no lock, no thread.
bool ModuleUnused() noexcept;

}  // namespace rob::vc
