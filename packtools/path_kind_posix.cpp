// POSIX: lstat, which reports a symbolic link as itself.
#include <sys/stat.h>

#include <cerrno>

#include "packtools/path_kind.h"

namespace packformat {
namespace {

class PosixPathKinds final : public PathKinds {
 public:
  PathKind KindOf(const std::filesystem::path& path) const override {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      // A regular file used as a folder gives ENOTDIR, so file.txt/below is missing. Other
      // failures, such as EACCES, are unreadable.
      return errno == ENOENT || errno == ENOTDIR ? PathKind::kMissing : PathKind::kUnreadable;
    }
    if (S_ISLNK(status.st_mode)) return PathKind::kLink;
    if (S_ISDIR(status.st_mode)) return PathKind::kFolder;
    if (S_ISREG(status.st_mode)) return PathKind::kRegularFile;
    return PathKind::kOther;
  }
};

}  // namespace

const PathKinds& SystemPathKinds() {
  // Made on the first call and kept until exit, so callers may hold the reference.
  static const PosixPathKinds kinds;
  return kinds;
}

}  // namespace packformat
