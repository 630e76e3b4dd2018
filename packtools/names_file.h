// Reading a names file: one path per line, in whatever encoding the modder's
// editor saved it. The bytes are decoded once into the Windows-1252 names
// packs hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace packformat {

// A line longer than this is no path: the file is not a names file.
inline constexpr size_t kLongestNamesLine = 4096;

// The paths of a names file, as ParseNameList gives them. The file is UTF-16
// (LE or BE) when it begins with that byte order mark, UTF-8 when it begins
// with the UTF-8 mark or is well-formed UTF-8, and otherwise Windows-1252, as
// older editors save it. Fails, with an error that names the line and ends
// "save it as UTF-8", on a NUL or other control byte, a line longer than
// kLongestNamesLine, malformed UTF-16 or UTF-8 after its mark; and, naming the
// line, on a name Windows-1252 cannot hold.
bool DecodeNamesFile(std::span<const uint8_t> bytes, std::vector<std::string>& paths, std::string& error);

}  // namespace packformat
