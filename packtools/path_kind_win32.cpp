// Windows: GetFileAttributesW on the wide path; for a reparse point, its tag
// through a handle opened on the point itself (FILE_FLAG_OPEN_REPARSE_POINT).
// The C++ library's symlink_status cannot serve here: mingw-w64's libstdc++
// follows links and junctions and never reports one.
#include "packtools/path_kind_win32.h"

#include <windows.h>

namespace packformat {
namespace {

// The reparse tag of path, or false when it cannot be read.
bool ReadReparseTag(const std::filesystem::path& path, DWORD& tag) {
  HANDLE handle =
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  FILE_ATTRIBUTE_TAG_INFO info{};
  const bool read = GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info) != 0;
  CloseHandle(handle);
  tag = info.ReparseTag;
  return read;
}

class Win32PathKinds final : public PathKinds {
 public:
  PathKind KindOf(const std::filesystem::path& path) const override {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD code = GetLastError();
      return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_DIRECTORY
                 ? PathKind::kMissing
                 : PathKind::kUnreadable;
    }
    DWORD tag = 0;
    // A reparse point whose tag cannot be read counts as a link: refused.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !ReadReparseTag(path, tag))
      return PathKind::kLink;
    return KindFromAttributes(attributes, tag);
  }
};

}  // namespace

PathKind KindFromAttributes(uint32_t attributes, uint32_t reparseTag) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    if (IsReparseTagNameSurrogate(reparseTag)) return PathKind::kLink;
    if (reparseTag == static_cast<uint32_t>(IO_REPARSE_TAG_AF_UNIX)) return PathKind::kOther;
  }
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return PathKind::kOther;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::kFolder : PathKind::kRegularFile;
}

const PathKinds& SystemPathKinds() {
  static const Win32PathKinds kinds;
  return kinds;
}

}  // namespace packformat
