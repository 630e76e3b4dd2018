/*
 * Answers platform calls from public fields that a test sets beforehand and can read afterwards.
 * Directory calls pass through Resolve, so relative paths follow the current workingDirectory,
 * which SetWorkingDirectory moves; mapping looks its path up exactly as given.
 */
#include "pakmill/platform_fake.h"

#include <cstring>

#include "pakmill/path_text.h"

namespace pakmill {

std::string FakePlatform::Resolve(const char* path) const {
  if (style.windowsRoots) {
    // Windows paths in the tests are already absolute; joining is enough.
    if (RootLength(path, style) > 0) return path;
    return workingDirectory +
           (workingDirectory.back() == style.separator ? "" : std::string(1, style.separator)) + path;
  }
  char resolved[kWorkingDirectoryCapacity];
  // An empty string marks a path too long for the buffer; MakeAbsolute turns it into false.
  if (!ResolvePosixPath(workingDirectory, path, resolved, sizeof resolved)) return {};
  return resolved;
}

bool FakePlatform::MakeAbsolute(const char* path, char* out, size_t capacity) {
  const std::string resolved = Resolve(path);
  if (resolved.empty() || resolved.size() >= capacity) return false;
  std::memcpy(out, resolved.c_str(), resolved.size() + 1);
  return true;
}

bool FakePlatform::CreateOneDirectory(const char* path) {
  // Logged before the outcome is known, so failed attempts appear too.
  log.push_back(std::string("mkdir ") + path);
  const std::string target = Resolve(path);
  // insert reports false for a directory that is already there, which makes a second mkdir fail.
  return files.count(target) == 0 && directories.insert(target).second;
}

bool FakePlatform::GetWorkingDirectory(char* out, size_t capacity) {
  if (!workingDirectoryReadable || workingDirectory.size() >= capacity) return false;
  std::memcpy(out, workingDirectory.c_str(), workingDirectory.size() + 1);
  return true;
}

bool FakePlatform::SetWorkingDirectory(const char* path) {
  log.push_back(std::string("chdir ") + path);
  std::string target = Resolve(path);
  // A root keeps its separator; other directories are stored without one.
  if (target.size() > RootLength(target, style) && target.back() == style.separator) target.pop_back();
  // A root counts as existing without being listed; "/work/" was trimmed to "/work" above and is
  // looked up in that form.
  if (target.size() != RootLength(target, style) && directories.count(target) == 0) return false;
  workingDirectory = target;
  return true;
}

MapStatus FakePlatform::MapReadOnly(const char* path, MappedFile& mapped) {
  const auto found = mappable.find(path);
  if (found != mappable.end()) {
    mapped = MappedFile::Borrowing(found->second);
    return MapStatus::kMapped;
  }
  return unmappable.count(path) != 0 ? MapStatus::kCannotMap : MapStatus::kCannotOpen;
}

}  // namespace pakmill
