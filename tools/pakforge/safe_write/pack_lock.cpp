#include "tools/pakforge/safe_write/pack_lock.h"

#include "tools/pakforge/safe_write/interrupt_cleanup.h"
#include "tools/pakforge/safe_write/replace_file.h"

namespace pakforge {

std::filesystem::path LockPathOf(const std::filesystem::path& pack) {
  return pack.parent_path() / ("." + pack.filename().string() + ".pakforge-lock");
}

bool LockPack(const std::filesystem::path& pack, bool wait, FileLock& lock, std::string& error) {
  InstallInterruptCleanup();  // before the lock file exists, so that Ctrl-C removes it
  uint32_t holder = 0;
  std::string reason;
  switch (lock.Lock(LockPathOf(pack), wait, holder, reason)) {
    case FileLock::Result::kLocked:
      return true;
    case FileLock::Result::kHeld:
      error =
          PathError(pack, "another pakforge (process " + (holder != 0 ? std::to_string(holder) : "unknown") +
                              ") is editing it; nothing written (--wait waits for it)");
      return false;
    case FileLock::Result::kFailed:
      break;
  }
  error = PathError(LockPathOf(pack), "cannot lock the pack: " + reason);
  return false;
}

}  // namespace pakforge
