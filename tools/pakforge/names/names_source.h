// Where pakforge takes names from: a tree on disk or a names file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pakforge {

// The paths of a tree (every file and directory below it) or the lines of a
// names file (DecodeNamesFile), as the Windows-1252 bytes names are hashed as.
// Fails, naming the file and the line, when the file is no names file or a
// line has no Windows-1252 form.
bool ReadNameSource(const std::filesystem::path& source, std::vector<std::string>& paths, std::string& error);

// Writes paths (Windows-1252) as a names file in UTF-8, one path per line.
std::string NamesFileText(const std::vector<std::string>& paths);

}  // namespace pakforge
