// Windows: LockFileEx on a range far past the lock file's end, so that the
// holder's process id at its start stays readable. The holder marks the file
// for deletion before it lets go; a waiter that then cannot open it (delete
// pending) or finds it gone tries again.
#include <windows.h>

#include <string>

#include "tools/pakforge/safe_write/interrupt_cleanup.h"
#include "tools/pakforge/safe_write/pack_lock.h"

namespace pakforge {
namespace {

constexpr DWORD kLockOffsetHigh = 0x40000000;  // 2^62: a range no one reads

std::string Reason(DWORD code) { return "system error " + std::to_string(code); }

}  // namespace

FileLock::Result FileLock::Lock(const std::filesystem::path& path, bool wait, uint32_t& holder,
                                std::string& reason) {
  while (true) {
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      if (code == ERROR_ACCESS_DENIED) {  // being deleted by the holder that just ended
        Sleep(10);
        continue;
      }
      reason = Reason(code);
      return Result::kFailed;
    }
    OVERLAPPED at{};
    at.OffsetHigh = kLockOffsetHigh;
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    if (!LockFileEx(handle, flags, 0, 1, 0, &at)) {
      const DWORD code = GetLastError();
      if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) {
        char text[16] = {};
        DWORD read = 0;
        OVERLAPPED start{};
        holder = ReadFile(handle, text, sizeof text - 1, &read, &start) && read > 0
                     ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10))
                     : 0;
        CloseHandle(handle);
        return Result::kHeld;
      }
      CloseHandle(handle);
      reason = Reason(code);
      return Result::kFailed;
    }
    FILE_STANDARD_INFO standard{};
    if (GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) &&
        standard.DeletePending) {
      CloseHandle(handle);
      continue;
    }
    const std::string id = std::to_string(GetCurrentProcessId()) + "\r\n";
    DWORD written = 0;
    OVERLAPPED start{};
    if (!SetEndOfFile(handle) ||
        !WriteFile(handle, id.data(), static_cast<DWORD>(id.size()), &written, &start)) {
      reason = Reason(GetLastError());
      CloseHandle(handle);
      return Result::kFailed;
    }
    path_ = path;
    handle_ = handle;
    RemoveOnInterrupt(InterruptSlot::kLock, path_);
    return Result::kLocked;
  }
}

FileLock::~FileLock() {
  if (handle_ == nullptr) return;
  ForgetOnInterrupt(InterruptSlot::kLock);
  HANDLE handle = handle_;
  FILE_DISPOSITION_INFO remove{TRUE};
  SetFileInformationByHandle(handle, FileDispositionInfo, &remove, sizeof remove);
  CloseHandle(handle);  // closing releases the lock
}

}  // namespace pakforge
