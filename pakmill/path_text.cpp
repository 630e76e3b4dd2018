/*
 * Builds and takes apart paths in memory, without asking the file system whether anything exists.
 * MakeDataDirectory reserves room so that NumberedFileName can later append its name, and
 * DirectoryComponents starts where RootLength says the root ends. Functions that fill a buffer
 * report a result that does not fit by returning false.
 */
#include "pakmill/path_text.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace pakmill {

bool MakeDataDirectory(Platform& platform, const char* argument, char (&out)[kMaxPath]) {
  if (!platform.MakeAbsolute(argument, out, kMaxPath)) return false;
  size_t length = std::strlen(out);
  const char separator = platform.Style().separator;
  if (length == 0 || out[length - 1] != separator) {
    // The separator and the terminator both need a place: a length of 258 still fits in 260, 259
    // does not.
    if (length + 1 >= kMaxPath) return false;
    out[length++] = separator;
    out[length] = '\0';
  }
  // At most 247 characters pass, since 247 + 12 = 259 leaves one for the terminator.
  return length + kNumberedSuffixLength < kMaxPath;
}

bool NumberedFileName(const char* dataDirectory, uint32_t index, char* out, size_t capacity) {
  const int length = std::snprintf(out, capacity, "%s%08x.dat", dataDirectory, index);
  // snprintf returns the length it wanted to write, without the terminator, so a result equal to
  // capacity already means a cut-off name.
  if (length < 0 || static_cast<size_t>(length) >= capacity) {
    if (capacity > 0) out[0] = '\0';
    return false;
  }
  return true;
}

size_t RootLength(std::string_view path, PathStyle style) {
  const char separator = style.separator;
  if (!style.windowsRoots) return !path.empty() && path[0] == separator ? 1 : 0;
  if (path.size() >= 3 && path[1] == ':' && path[2] == separator) return 3;
  if (path.size() >= 2 && path[0] == separator && path[1] == separator) {
    // \\server\share\: the root ends after the share's name.
    const size_t afterServer = path.find(separator, 2);
    if (afterServer == std::string_view::npos) return path.size();
    const size_t afterShare = path.find(separator, afterServer + 1);
    return afterShare == std::string_view::npos ? path.size() : afterShare + 1;
  }
  return !path.empty() && path[0] == separator ? 1 : 0;
}

std::vector<std::string_view> DirectoryComponents(std::string_view path, PathStyle style) {
  std::vector<std::string_view> components;
  const size_t root = RootLength(path, style);
  const size_t lastSeparator = path.rfind(style.separator);
  // With no directory part the last separator lies inside the root, as in "/x" (0 < 1); without
  // this check the subtraction below would wrap around.
  if (lastSeparator == std::string_view::npos || lastSeparator < root) return components;
  std::string_view rest = path.substr(root, lastSeparator - root);
  while (!rest.empty()) {
    const size_t separator = rest.find(style.separator);
    const std::string_view name = rest.substr(0, separator);
    if (!name.empty()) components.push_back(name);
    if (separator == std::string_view::npos) break;
    rest.remove_prefix(separator + 1);
  }
  return components;
}

bool ResolvePosixPath(std::string_view workingDirectory, std::string_view path, char* out, size_t capacity) {
  std::string joined;
  if (path.empty() || path[0] != '/') {
    joined.assign(workingDirectory);
    joined.push_back('/');
  }
  joined.append(path);

  // These views point into joined, which must stay unchanged until resolved is built.
  std::vector<std::string_view> names;
  std::string_view rest = joined;
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }

  std::string resolved;
  for (const std::string_view name : names) {
    resolved.push_back('/');
    resolved.append(name);
  }
  // The test looks at path, not joined, so an empty path gives "/work" rather than "/work/".
  if (resolved.empty() || (!path.empty() && path.back() == '/')) resolved.push_back('/');
  if (resolved.size() >= capacity) return false;
  std::memcpy(out, resolved.c_str(), resolved.size() + 1);
  return true;
}

}  // namespace pakmill
