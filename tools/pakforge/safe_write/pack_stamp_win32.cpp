/*
 * Fills a pack's stamp from an open handle, combining the file's identity, length and write time
 * with its separately queried change time.
 */
#include <windows.h>

#include "tools/pakforge/safe_write/pack_stamp.h"
#include "tools/pakforge/safe_write/system_message_win32.h"

namespace pakforge {

bool ReadStamp(const std::filesystem::path& path, FileStamp& stamp, std::string& reason) {
  // Asking for attributes only and sharing everything lets the stamp be read while others have the
  // pack open.
  HANDLE handle =
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    reason = SystemMessage(GetLastError());
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  const bool ok = GetFileInformationByHandle(handle, &info) != 0;
  const bool times = GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) != 0;
  if (!ok) reason = SystemMessage(GetLastError());
  CloseHandle(handle);
  if (!ok) return false;
  // Each high half is widened before the shift: high 1 and low 5 give 4294967301. Without the
  // change time, changed is 0 and the other fields decide.
  stamp = {
      .device = info.dwVolumeSerialNumber,
      .file = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
      .length = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
      .changed = times ? basic.ChangeTime.QuadPart : 0,
      .modified = (int64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime};
  return true;
}

}  // namespace pakforge
