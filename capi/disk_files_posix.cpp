// POSIX: the path's bytes go to the system unchanged.
#include <sys/stat.h>

#include <cerrno>

#include "capi/disk_files.h"

namespace duskrun {
namespace {

DiskKind KindOfStat(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return DiskKind::kFolder;
  return S_ISREG(info.st_mode) ? DiskKind::kFile : DiskKind::kUnreadable;
}

}  // namespace

DiskOpen OpenDiskFile(const char* path) {
  DiskOpen result;
  std::FILE* stream = std::fopen(path, "rb");
  if (stream == nullptr) {
    result.kind = errno == ENOENT || errno == ENOTDIR ? DiskKind::kMissing : DiskKind::kUnreadable;
    return result;
  }
  // A folder opens as a stream on POSIX; it is not a file to read.
  struct stat info {};
  result.kind = fstat(fileno(stream), &info) == 0 ? KindOfStat(info) : DiskKind::kUnreadable;
  if (result.kind == DiskKind::kFile) {
    result.stream = stream;
  } else {
    std::fclose(stream);
  }
  return result;
}

DiskKind DiskKindOf(const char* path, uint64_t* size) {
  struct stat info {};
  if (stat(path, &info) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? DiskKind::kMissing : DiskKind::kUnreadable;
  }
  *size = static_cast<uint64_t>(info.st_size);
  return KindOfStat(info);
}

}  // namespace duskrun
