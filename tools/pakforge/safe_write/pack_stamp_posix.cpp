/*
 * Fills a pack's stamp from one stat call, which follows a symbolic link to the file it names.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "tools/pakforge/safe_write/pack_stamp.h"

namespace pakforge {

bool ReadStamp(const std::filesystem::path& path, FileStamp& stamp, std::string& reason) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  constexpr int64_t kNanoseconds = 1'000'000'000;
  // Seconds and nanoseconds are joined into one count, so 2 s and 5 ns give 2000000005; writes
  // within the same second can still differ.
  stamp = {.device = static_cast<uint64_t>(status.st_dev),
           .file = static_cast<uint64_t>(status.st_ino),
           .length = static_cast<uint64_t>(status.st_size),
           .changed = int64_t{status.st_ctim.tv_sec} * kNanoseconds + status.st_ctim.tv_nsec,
           .modified = int64_t{status.st_mtim.tv_sec} * kNanoseconds + status.st_mtim.tv_nsec};
  return true;
}

}  // namespace pakforge
