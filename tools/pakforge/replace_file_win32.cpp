// Windows: a uniquely named file beside the target, FlushFileBuffers, then
// MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "tools/pakforge/interrupt_cleanup.h"
#include "tools/pakforge/replace_file.h"
#include "tools/pakforge/scratch_file.h"

namespace pakforge {
namespace {

namespace fs = std::filesystem;

// FormatMessageA allocates the text itself, hence the cast of a pointer to the pointer and the
// LocalFree, which accepts null. A code without a message reads "error" and its number.
std::string SystemReason(DWORD code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason =
      length != 0 && text != nullptr ? std::string(text, length) : "error " + std::to_string(code);
  LocalFree(text);
  // System messages end in a line break, which is cut so that the error stays on one line.
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
    reason.pop_back();
  return reason;
}

fs::path FolderOf(const fs::path& target) {
  const fs::path parent = target.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// Creates a new file that did not exist, named after the target with a
// counter and the process id; returns INVALID_HANDLE_VALUE with the last error.
HANDLE CreateTemporary(const fs::path& target, fs::path& temporary, DWORD access = GENERIC_WRITE) {
  const fs::path folder = FolderOf(target);
  // CREATE_NEW fails when the name is taken, so a file left as scene.pak.pakforge-4242-0 moves
  // process 4242 on to the name ending in -1. An error other than ERROR_FILE_EXISTS ends the
  // search at once, since another number would not help.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporary = folder / (target.filename().wstring() + L".pakforge-" +
                          std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt));
    // Sharing deletion lets the interrupt cleanup delete the file while this handle is still open.
    HANDLE handle = CreateFileW(temporary.c_str(), access, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return handle;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

bool ScratchFile::Open(const fs::path& beside, std::string& error) {
  // The scratch file is written and read back through one stream, so it needs both access rights,
  // unlike the write-only temporary file.
  HANDLE handle = CreateTemporary(beside, path_, GENERIC_READ | GENERIC_WRITE);
  if (handle == INVALID_HANDLE_VALUE) {
    error = PathError(FolderOf(beside), "cannot create a temporary file: " + SystemReason(GetLastError()));
    return false;
  }
  RemoveOnInterrupt(InterruptSlot::kScratch, path_);
  // The handle becomes a C stream; closing the stream closes the handle.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_RDWR);
  // Ownership moves in two steps: the descriptor takes over the handle, then the stream takes over
  // the descriptor.
  stream_ = fd >= 0 ? _fdopen(fd, "w+b") : nullptr;
  if (stream_ == nullptr) {
    error = PathError(path_, std::strerror(errno));
    // Once the descriptor exists, closing it closes the handle too, so exactly one of the two is
    // closed here.
    if (fd >= 0) {
      _close(fd);
    } else {
      CloseHandle(handle);
    }
    DeleteFileW(path_.c_str());
    ForgetOnInterrupt(InterruptSlot::kScratch);
    return false;
  }
  return true;
}

// Writes, flushes, closes and then moves the new file over target. Each step needs the ones before
// it to have succeeded, and a failure at any point deletes the temporary file and returns the
// first error.
bool WriteThroughTemporary(const fs::path& target, const WriteContents& writeContents, std::string& error,
                           const BeforeRename& beforeRename) {
  fs::path temporary;
  HANDLE handle = CreateTemporary(target, temporary);
  if (handle == INVALID_HANDLE_VALUE) {
    error = PathError(FolderOf(target), "cannot create a temporary file: " + SystemReason(GetLastError()));
    return false;
  }
  RemoveOnInterrupt(InterruptSlot::kTemporary, temporary);
  // The handle becomes a C stream; closing the stream closes the handle.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_WRONLY);
  std::FILE* out = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
  if (out == nullptr) {
    // The C runtime reports through errno and the Windows calls through GetLastError, so the
    // messages in this function take their reason from whichever one failed.
    error = PathError(temporary, std::strerror(errno));
    if (fd >= 0) {
      _close(fd);
    } else {
      CloseHandle(handle);
    }
    DeleteFileW(temporary.c_str());
    ForgetOnInterrupt(InterruptSlot::kTemporary);
    return false;
  }
  bool ok = writeContents(out, error);
  if (ok && std::fflush(out) != 0) {
    error = PathError(temporary, std::strerror(errno));
    ok = false;
  }
  // The stream owns the handle by now, but it stays valid until fclose. The flush must therefore
  // come before the close, and after fflush has handed the stream's buffer to the system.
  if (ok && !FlushFileBuffers(handle)) {
    error = PathError(temporary, SystemReason(GetLastError()));
    ok = false;
  }
  // Runs even when an earlier step failed, so that the handle is released before the file is
  // deleted; its own error counts only if there was none before.
  if (std::fclose(out) != 0 && ok) {
    error = PathError(temporary, std::strerror(errno));
    ok = false;
  }
  // The last point at which the write can be called off: the new file is closed, and target has
  // not been touched.
  if (ok && beforeRename) ok = beforeRename(error);
  if (ok &&
      !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = PathError(target, SystemReason(GetLastError()));
    ok = false;
  }
  if (!ok) DeleteFileW(temporary.c_str());
  // The slot stays registered until the file has been moved or deleted, so an interrupt during
  // either step still finds it.
  ForgetOnInterrupt(InterruptSlot::kTemporary);
  return ok;
}

}  // namespace pakforge
