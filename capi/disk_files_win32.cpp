// Windows: the UTF-8 path becomes UTF-16 and goes to the wide calls, so any
// user's folder opens whatever the system's code page is.
#include <windows.h>

#include <string>

#include "capi/disk_files.h"

namespace duskrun {
namespace {

// The UTF-16 form of a UTF-8 path; false when the UTF-8 is malformed.
bool WidePath(const char* path, std::wstring& wide) {
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  if (length <= 0) return false;
  wide.resize(static_cast<size_t>(length));
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.data(), length) != length)
    return false;
  wide.pop_back();  // the terminating NUL the count included
  return true;
}

bool IsMissingCode(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME ||
         code == ERROR_DIRECTORY;
}

}  // namespace

DiskKind DiskKindOf(const char* path, uint64_t* size) {
  std::wstring wide;
  if (!WidePath(path, wide)) return DiskKind::kMissing;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
    return IsMissingCode(GetLastError()) ? DiskKind::kMissing : DiskKind::kUnreadable;
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return DiskKind::kFolder;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) return DiskKind::kUnreadable;
  *size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  return DiskKind::kFile;
}

DiskOpen OpenDiskFile(const char* path) {
  DiskOpen result;
  uint64_t size = 0;
  result.kind = DiskKindOf(path, &size);
  if (result.kind != DiskKind::kFile) return result;
  std::wstring wide;
  WidePath(path, wide);
  result.stream = _wfopen(wide.c_str(), L"rb");
  if (result.stream == nullptr) result.kind = DiskKind::kUnreadable;
  return result;
}

}  // namespace duskrun
