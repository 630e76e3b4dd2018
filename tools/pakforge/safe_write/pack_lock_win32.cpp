// Windows: LockFileEx on a range far past the lock file's end, so that the
// holder's process id at its start stays readable. The holder marks the file
// for deletion before it lets go; a waiter that then cannot open it (delete
// pending) or finds it gone tries again.
#include <windows.h>

#include <string>

#include "tools/pakforge/output/path_text.h"
#include "tools/pakforge/safe_write/interrupt_cleanup.h"
#include "tools/pakforge/safe_write/pack_lock.h"
#include "tools/pakforge/safe_write/system_message_win32.h"

namespace pakforge {
namespace {

constexpr DWORD kLockOffsetHigh = 0x40000000;  // 2^62: a range no one reads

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
      reason = SystemMessage(code);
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
      reason = SystemMessage(code);
      return Result::kFailed;
    }
    FILE_STANDARD_INFO standard{};
    if (GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) &&
        standard.DeletePending) {
      CloseHandle(handle);
      continue;
    }
    // The id is written before the file is cut to it (the write leaves the
    // file pointer at its end), so that a file left with an older id never
    // reads empty in between.
    const std::string id = std::to_string(GetCurrentProcessId()) + "\r\n";
    DWORD written = 0;
    OVERLAPPED start{};
    if (!WriteFile(handle, id.data(), static_cast<DWORD>(id.size()), &written, &start) ||
        !SetEndOfFile(handle)) {
      reason = SystemMessage(GetLastError());
      CloseHandle(handle);
      return Result::kFailed;
    }
    path_ = path;
    handle_ = handle;
    RemoveOnInterrupt(InterruptSlot::kLock, path_);
    return Result::kLocked;
  }
}

std::string ProgramNameOf(uint32_t process) {
  HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
  if (handle == nullptr) return {};
  wchar_t image[MAX_PATH] = {};
  DWORD length = MAX_PATH;
  const bool named = QueryFullProcessImageNameW(handle, 0, image, &length) != 0;
  CloseHandle(handle);
  return named ? PathToUtf8(std::filesystem::path(std::wstring(image, length)).filename()) : std::string();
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
