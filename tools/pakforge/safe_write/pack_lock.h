// One writer at a time: an edit holds an exclusive lock on its pack for its
// whole run. The lock is taken on a small file beside the pack
// (".<name>.pakforge-lock", holding the holder's process id), so that it
// survives the rename that replaces the pack, and readers of the pack (the
// game, pakmill) never meet it. The holder removes the file when it ends; a
// file left by a killed run is locked by nobody and simply taken over.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace pakforge {

// The lock file of a pack.
std::filesystem::path LockPathOf(const std::filesystem::path& pack);

// The platform's lock: flock on POSIX, LockFileEx on Windows.
class FileLock {
 public:
  enum class Result { kLocked, kHeld, kFailed };
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();  // removes the lock file and releases the lock

  // Locks path (created when missing) and writes this process's id into it.
  // kHeld, with holder set to the id the holder wrote (0 when unknown), when
  // another process holds it; with wait, blocks until it is free instead.
  // kFailed with a reason when the file cannot be made or locked.
  Result Lock(const std::filesystem::path& path, bool wait, uint32_t& holder, std::string& reason);

 private:
  std::filesystem::path path_;
#ifdef _WIN32
  void* handle_ = nullptr;  // the lock file's HANDLE while locked
#else
  int descriptor_ = -1;  // the lock file's descriptor while locked
#endif
};

// The program name of the running process with id process, as UTF-8 (on
// Linux its command name, on Windows its executable's file name); empty when
// the system does not tell.
std::string ProgramNameOf(uint32_t process);

// Takes the lock of pack for lock; false with one line naming the holder (its
// process id, and its program name where the system tells) when another
// process holds it (or, with wait, blocks until it is free).
bool LockPack(const std::filesystem::path& pack, bool wait, FileLock& lock, std::string& error);

}  // namespace pakforge
