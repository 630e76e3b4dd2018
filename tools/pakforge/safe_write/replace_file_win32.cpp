// Windows: a uniquely named file beside the target, FlushFileBuffers, then
// MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "tools/pakforge/safe_write/interrupt_cleanup.h"
#include "tools/pakforge/safe_write/replace_file.h"
#include "tools/pakforge/safe_write/scratch_file.h"
#include "tools/pakforge/safe_write/system_message_win32.h"

namespace pakforge {
namespace {

namespace fs = std::filesystem;

fs::path FolderOf(const fs::path& target) {
  const fs::path parent = target.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// Creates a new file that did not exist, named after the target with a
// counter and the process id; returns INVALID_HANDLE_VALUE with the last error.
HANDLE CreateTemporary(const fs::path& target, fs::path& temporary, DWORD access) {
  const fs::path folder = FolderOf(target);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporary = folder / (target.filename().wstring() + L".pakforge-" +
                          std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt));
    HANDLE handle = CreateFileW(temporary.c_str(), access, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return handle;
  }
  return INVALID_HANDLE_VALUE;
}

// Creates a new file beside target (CreateTemporary) as a binary C stream,
// for writing or, with readBack, for writing and reading back; removed on an interrupt through slot until
// that is forgotten. handle gets the file's handle, which the stream owns.
// nullptr with "<path>: <reason>" in error when it cannot.
std::FILE* OpenTemporary(const fs::path& target, InterruptSlot slot, bool readBack, fs::path& temporary,
                         HANDLE& handle, std::string& error) {
  handle = CreateTemporary(target, temporary, readBack ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE);
  if (handle == INVALID_HANDLE_VALUE) {
    error = PathError(FolderOf(target), "cannot create a temporary file: " + SystemMessage(GetLastError()));
    return nullptr;
  }
  RemoveOnInterrupt(slot, temporary);
  // The handle becomes a C stream; closing the stream closes the handle.
  const int fd =
      _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | (readBack ? _O_RDWR : _O_WRONLY));
  std::FILE* stream = fd >= 0 ? _fdopen(fd, readBack ? "w+b" : "wb") : nullptr;
  if (stream == nullptr) {
    error = PathError(temporary, std::strerror(errno));
    if (fd >= 0) {
      _close(fd);
    } else {
      CloseHandle(handle);
    }
    DeleteFileW(temporary.c_str());
    ForgetOnInterrupt(slot);
  }
  return stream;
}

}  // namespace

bool ScratchFile::Open(const fs::path& beside, std::string& error) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  stream_ = OpenTemporary(beside, InterruptSlot::kScratch, true, path_, handle, error);
  return stream_ != nullptr;
}

bool WriteThroughTemporary(const fs::path& target, const WriteContents& writeContents, std::string& error,
                           const BeforeRename& beforeRename, Flush flush) {
  fs::path temporary;
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::FILE* out = OpenTemporary(target, InterruptSlot::kTemporary, false, temporary, handle, error);
  if (out == nullptr) return false;
  bool ok = writeContents(out, error);
  if (ok && std::fflush(out) != 0) {
    error = PathError(temporary, std::strerror(errno));
    ok = false;
  }
  if (ok && flush == Flush::kToDisk && !FlushFileBuffers(handle)) {
    error = PathError(temporary, SystemMessage(GetLastError()));
    ok = false;
  }
  if (std::fclose(out) != 0 && ok) {
    error = PathError(temporary, std::strerror(errno));
    ok = false;
  }
  if (ok && beforeRename) ok = beforeRename(error);
  const DWORD moveFlags = MOVEFILE_REPLACE_EXISTING | (flush == Flush::kToDisk ? MOVEFILE_WRITE_THROUGH : 0);
  if (ok && !MoveFileExW(temporary.c_str(), target.c_str(), moveFlags)) {
    error = PathError(target, SystemMessage(GetLastError()));
    ok = false;
  }
  if (!ok) DeleteFileW(temporary.c_str());
  ForgetOnInterrupt(InterruptSlot::kTemporary);
  return ok;
}

}  // namespace pakforge
