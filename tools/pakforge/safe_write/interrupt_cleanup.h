// No leftovers after Ctrl-C: SIGINT, SIGTERM and SIGHUP on POSIX, and Ctrl-C,
// Ctrl-Break and closing the console on Windows, remove the files registered
// here (the temporary file of a write, the lock file of an edit, its scratch
// file) before the
// process ends as the signal would have ended it.
#pragma once

#include <filesystem>

namespace pakforge {

enum class InterruptSlot { kTemporary, kLock, kScratch };

// Installs the handlers once; later calls do nothing.
void InstallInterruptCleanup();

// The file the slot removes on an interrupt, until forgotten.
void RemoveOnInterrupt(InterruptSlot slot, const std::filesystem::path& path);
void ForgetOnInterrupt(InterruptSlot slot);

// For the handlers: removes every registered file, calling only what a
// signal handler may (RemoveFileNow is the system's unlink / DeleteFileW).
void RemoveArmedFiles();
void RemoveFileNow(const std::filesystem::path::value_type* path);

}  // namespace pakforge
