// Checks of where a command will write, made before its work: a names file
// after a long recovery, or an extract of gigabytes, should fail at once when
// the place cannot take it.
#pragma once

#include <filesystem>
#include <string>

namespace pakforge {

// folder, or the nearest of its parents that exists, is a folder in which a
// file can be made (a probe file is made and removed). False with
// "<path>: <reason>".
bool CheckWritableFolder(const std::filesystem::path& folder, std::string& error);

// file is missing or a regular file, and its folder passes CheckWritableFolder.
bool CheckOutputFile(const std::filesystem::path& file, std::string& error);

}  // namespace pakforge
