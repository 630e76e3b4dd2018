// The tool's paths as text: the data directory with its trailing separator,
// numbered data file names, and the root and directory parts of a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "pakmill/platform.h"

namespace pakmill {

// Characters that "%08x.dat" adds to the data directory.
inline constexpr size_t kNumberedSuffixLength = 12;

// Makes argument absolute and ends it with the platform's separator. False when
// that, or a numbered data file name inside it, would not fit kMaxPath.
bool MakeDataDirectory(Platform& platform, const char* argument, char (&out)[kMaxPath]);

// Writes dataDirectory followed by index as eight lower-case hex digits and
// ".dat" into out. False, with out empty, when that does not fit capacity.
bool NumberedFileName(const char* dataDirectory, uint32_t index, char* out, size_t capacity);

// Length of the root that path starts with: "/" on POSIX; "X:\",
// "\\server\share\" or a lone "\" on Windows. 0 for a relative path.
size_t RootLength(std::string_view path, PathStyle style);

// The directory names between the root and the last separator, in order;
// empty names (doubled separators) are left out.
std::vector<std::string_view> DirectoryComponents(std::string_view path, PathStyle style);

// The absolute form of a POSIX path, worked out on the text alone: a relative
// path is joined to workingDirectory, then ".", ".." and doubled separators are
// resolved. A trailing separator is kept. False when the result does not fit
// capacity (terminator included).
bool ResolvePosixPath(std::string_view workingDirectory, std::string_view path, char* out, size_t capacity);

}  // namespace pakmill
