/*
 * Tests a destination by trying it. CheckOutputFile first turns away anything that exists and is
 * not a regular file, then leaves the folder to CheckWritableFolder.
 */
#include "tools/pakforge/safe_write/output_check.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

#include "tools/pakforge/safe_write/replace_file.h"

namespace pakforge {

namespace fs = std::filesystem;

bool CheckWritableFolder(const fs::path& folder, std::string& error) {
  fs::path at = folder.empty() ? fs::path(".") : folder;
  std::error_code ec;
  // With only out present, out/a/b climbs to out; a relative path of which nothing exists ends at
  // ".". Links are not followed here, so a dangling one stops the climb and is refused below.
  while (!fs::exists(fs::symlink_status(at, ec)) && at.has_relative_path() && at != at.parent_path()) {
    at = at.parent_path().empty() ? fs::path(".") : at.parent_path();
  }
  if (!fs::is_directory(at, ec)) {
    error = PathError(at, "exists and is not a folder");
    return false;
  }
  // The random number makes it unlikely that the probe meets an existing file, which opening would
  // empty.
  const fs::path probe = at / (".pakforge-probe-" + std::to_string(std::random_device{}()));
  errno = 0;
  std::ofstream file(probe, std::ios::binary | std::ios::trunc);
  if (!file) {
    error =
        PathError(at, std::string("cannot write there: ") + (errno != 0 ? std::strerror(errno) : "refused"));
    return false;
  }
  file.close();
  fs::remove(probe, ec);
  return true;
}

bool CheckOutputFile(const fs::path& file, std::string& error) {
  std::error_code ec;
  // The link itself is examined, so a link to a regular file is refused too.
  const fs::file_status status = fs::symlink_status(file, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    error = PathError(file, "exists and is not a regular file; refusing to replace it");
    return false;
  }
  return CheckWritableFolder(file.parent_path(), error);
}

}  // namespace pakforge
