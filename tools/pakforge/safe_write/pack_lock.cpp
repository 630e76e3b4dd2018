#include "tools/pakforge/safe_write/pack_lock.h"

#include <chrono>
#include <thread>

#include "tools/pakforge/safe_write/interrupt_cleanup.h"
#include "tools/pakforge/safe_write/replace_file.h"

namespace pakforge {

// How often a lock met before its holder wrote its id is asked again, 10 ms apart.
constexpr int kHolderIdAttempts = 200;

std::filesystem::path LockPathOf(const std::filesystem::path& pack) {
  return pack.parent_path() / ("." + pack.filename().string() + ".pakforge-lock");
}

namespace {

// "process 1234 (pakforge)", or "process 1234" when the system does not give the program's name.
std::string HolderText(uint32_t holder) {
  const std::string program = ProgramNameOf(holder);
  return "process " + std::to_string(holder) + (program.empty() ? "" : " (" + program + ")");
}

}  // namespace

bool LockPack(const std::filesystem::path& pack, bool wait, FileLock& lock, std::string& error) {
  InstallInterruptCleanup();  // before the lock file exists, so that Ctrl-C removes it
  uint32_t holder = 0;
  std::string reason;
  FileLock::Result result = lock.Lock(LockPathOf(pack), wait, holder, reason);
  // A holder writes its id just after it takes the lock, into a file it may
  // have only just made: one met in that moment is asked again, briefly.
  for (int attempt = 0; result == FileLock::Result::kHeld && holder == 0 && attempt < kHolderIdAttempts;
       ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    result = lock.Lock(LockPathOf(pack), wait, holder, reason);
  }
  switch (result) {
    case FileLock::Result::kLocked:
      return true;
    case FileLock::Result::kHeld:
      error = PathError(pack, "another pakforge (" + (holder != 0 ? HolderText(holder) : "process unknown") +
                                  ") is editing it; nothing written (--wait waits for it)");
      return false;
    case FileLock::Result::kFailed:
      break;
  }
  error = PathError(LockPathOf(pack), "cannot lock the pack: " + reason);
  return false;
}

}  // namespace pakforge
